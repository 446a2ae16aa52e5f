/*
 * Loads libcups at run time and looks up by name each function the printer code calls, so the
 * program can start on a machine without the library. The result is a complete read-only table or
 * nullptr, which the printer turns into a device fault and the default-destination query into an
 * empty answer.
 */
#include "platform/devices/cups_library.h"

#include "platform/devices/shared_library.h"

namespace wayfarlex {

std::shared_ptr<const CupsLibrary> loadCupsLibrary(const std::string& file) {
  const std::optional<SharedLibrary> library = SharedLibrary::open(file);
  if (!library) return nullptr;
  // Created non-const so that the lookups can fill it; callers receive it as const and share it,
  // also with a lookup thread that may outlast them.
  auto cups = std::make_shared<CupsLibrary>();
  // Every field of the table needs its line here: one declared in the header alone would still
  // compile, stay null and crash when called. The first name not found ends the chain; without
  // httpConnect2, the 16th of 29, the 13 after it are not tried.
  const bool complete = library->bind(cups->cupsCancelDestJob, "cupsCancelDestJob") &&
                        library->bind(cups->cupsCopyDestInfo, "cupsCopyDestInfo") &&
                        library->bind(cups->cupsCreateDestJob, "cupsCreateDestJob") &&
                        library->bind(cups->cupsDoRequest, "cupsDoRequest") &&
                        library->bind(cups->cupsEncryption, "cupsEncryption") &&
                        library->bind(cups->cupsFinishDestDocument, "cupsFinishDestDocument") &&
                        library->bind(cups->cupsFreeDestInfo, "cupsFreeDestInfo") &&
                        library->bind(cups->cupsFreeDests, "cupsFreeDests") &&
                        library->bind(cups->cupsGetNamedDest, "cupsGetNamedDest") &&
                        library->bind(cups->cupsGetOption, "cupsGetOption") &&
                        library->bind(cups->cupsLastError, "cupsLastError") &&
                        library->bind(cups->cupsServer, "cupsServer") &&
                        library->bind(cups->cupsStartDestDocument, "cupsStartDestDocument") &&
                        library->bind(cups->cupsWriteRequestData, "cupsWriteRequestData") &&
                        library->bind(cups->httpClose, "httpClose") &&
                        library->bind(cups->httpConnect2, "httpConnect2") &&
                        library->bind(cups->httpError, "httpError") &&
                        library->bind(cups->httpSetTimeout, "httpSetTimeout") &&
                        library->bind(cups->ippAddInteger, "ippAddInteger") &&
                        library->bind(cups->ippAddString, "ippAddString") &&
                        library->bind(cups->ippAddStrings, "ippAddStrings") &&
                        library->bind(cups->ippDelete, "ippDelete") &&
                        library->bind(cups->ippFindAttribute, "ippFindAttribute") &&
                        library->bind(cups->ippGetBoolean, "ippGetBoolean") &&
                        library->bind(cups->ippGetCount, "ippGetCount") &&
                        library->bind(cups->ippGetInteger, "ippGetInteger") &&
                        library->bind(cups->ippGetString, "ippGetString") &&
                        library->bind(cups->ippNewRequest, "ippNewRequest") &&
                        library->bind(cups->ippPort, "ippPort");
  if (!complete) return nullptr;
  return cups;
}

}  // namespace wayfarlex
