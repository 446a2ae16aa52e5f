/*
 * Maps run-time error numbers to their message texts through a fixed table. RuntimeError calls
 * this while it is being constructed, so an unknown number gets a general text instead of a
 * failure.
 */
#include "platform/system/runtime_error.h"

#include <array>
#include <utility>

namespace wayfarlex {

std::string_view runtimeErrorMessage(int number) {
  // The count must match the rows. One row too many does not compile, but one too few leaves an
  // entry with number 0 and an empty text. The texts are literals, so the returned view stays
  // valid for the whole run.
  static constexpr std::array<std::pair<int, std::string_view>, 27> kMessages = {{
      {err::kIllegalFunctionCall, "Illegal function call"},
      {err::kOverflow, "Overflow"},
      {err::kOutOfMemory, "Out of memory"},
      {err::kSubscriptOutOfRange, "Subscript out of range"},
      {err::kOutOfStringSpace, "Out of string space"},
      {err::kDeviceTimeout, "Device timeout"},
      {err::kDeviceFault, "Device fault"},
      {err::kOutOfPaper, "Out of paper"},
      {err::kBadFileNameOrNumber, "Bad file name or number"},
      {err::kFileNotFound, "File not found"},
      {err::kBadFileMode, "Bad file mode"},
      {err::kFileAlreadyOpen, "File already open"},
      {err::kDeviceIoError, "Device I/O error"},
      {err::kDiskFull, "Disk full"},
      {err::kInputPastEndOfFile, "Input past end of file"},
      {err::kBadRecordNumber, "Bad record number"},
      {err::kBadFileName, "Bad file name"},
      {err::kTooManyFiles, "Too many files"},
      {err::kDeviceUnavailable, "Device unavailable"},
      {err::kPermissionDenied, "Permission denied"},
      {err::kDiskNotReady, "Disk not ready"},
      {err::kDiskMediaError, "Disk-media error"},
      {err::kPathFileAccessError, "Path/File access error"},
      {err::kPathNotFound, "Path not found"},
      {err::kObjectUnloaded, "Object was unloaded"},
      {err::kInvalidPropertyValue, "Invalid property value"},
      {err::kMethodNotApplicable, "Method not applicable for this object"},
  }};
  // The rows are searched one by one, so their order does not matter: 63 finds "Bad record
  // number", while 58 matches none and falls through.
  for (const auto& [n, text] : kMessages) {
    if (n == number) return text;
  }
  return "Unprintable error";
}

}  // namespace wayfarlex
