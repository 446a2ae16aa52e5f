/*
 * Declares the table through which the printer code reaches libcups. The types come from decltype,
 * which does not evaluate its operand, so naming a function here creates no link-time need for the
 * library.
 */
#pragma once

#include <cups/cups.h>

#include <memory>
#include <string>

namespace wayfarlex {

// The libcups functions the CUPS printer calls, looked up in the loaded library; cups.h gives
// only their types.
struct CupsLibrary {
  // The leading :: picks the global libcups function, not the member of the same name being
  // declared.
  decltype(&::cupsCancelDestJob) cupsCancelDestJob = nullptr;
  decltype(&::cupsCopyDestInfo) cupsCopyDestInfo = nullptr;
  decltype(&::cupsCreateDestJob) cupsCreateDestJob = nullptr;
  decltype(&::cupsDoRequest) cupsDoRequest = nullptr;
  decltype(&::cupsEncryption) cupsEncryption = nullptr;
  decltype(&::cupsFinishDestDocument) cupsFinishDestDocument = nullptr;
  decltype(&::cupsFreeDestInfo) cupsFreeDestInfo = nullptr;
  decltype(&::cupsFreeDests) cupsFreeDests = nullptr;
  decltype(&::cupsGetNamedDest) cupsGetNamedDest = nullptr;
  decltype(&::cupsGetOption) cupsGetOption = nullptr;
  // Holds the outcome of the latest request, so read it before making another.
  decltype(&::cupsLastError) cupsLastError = nullptr;
  decltype(&::cupsServer) cupsServer = nullptr;
  decltype(&::cupsStartDestDocument) cupsStartDestDocument = nullptr;
  decltype(&::cupsWriteRequestData) cupsWriteRequestData = nullptr;
  decltype(&::httpClose) httpClose = nullptr;
  decltype(&::httpConnect2) httpConnect2 = nullptr;
  decltype(&::httpError) httpError = nullptr;
  decltype(&::httpSetTimeout) httpSetTimeout = nullptr;
  decltype(&::ippAddInteger) ippAddInteger = nullptr;
  decltype(&::ippAddString) ippAddString = nullptr;
  decltype(&::ippAddStrings) ippAddStrings = nullptr;
  decltype(&::ippDelete) ippDelete = nullptr;
  // The attribute found belongs to its message, so the answer must outlive its use.
  decltype(&::ippFindAttribute) ippFindAttribute = nullptr;
  decltype(&::ippGetBoolean) ippGetBoolean = nullptr;
  decltype(&::ippGetCount) ippGetCount = nullptr;
  decltype(&::ippGetInteger) ippGetInteger = nullptr;
  decltype(&::ippGetString) ippGetString = nullptr;
  // cupsDoRequest frees the request it is given; only the answer is left for ippDelete.
  decltype(&::ippNewRequest) ippNewRequest = nullptr;
  decltype(&::ippPort) ippPort = nullptr;
};

// libcups from `file`, nullptr when it cannot be loaded or lacks one of the functions.
std::shared_ptr<const CupsLibrary> loadCupsLibrary(const std::string& file);

}  // namespace wayfarlex
