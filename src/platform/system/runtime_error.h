#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace wayfarlex {

// Error numbers of the run time. Numbers above 255 belong to the forms layer.
namespace err {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kOutOfStringSpace = 14;
constexpr int kDeviceTimeout = 24;
constexpr int kDeviceFault = 25;
constexpr int kOutOfPaper = 27;
constexpr int kBadFileNameOrNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEndOfFile = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kDeviceUnavailable = 68;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kDiskMediaError = 72;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
constexpr int kInvalidPropertyValue = 380;
constexpr int kObjectUnloaded = 364;
constexpr int kMethodNotApplicable = 421;
}  // namespace err

// The run time's message text for an error number ("Unprintable error" for unknown numbers).
std::string_view runtimeErrorMessage(int number);

// A run-time error, as the program's error traps see it.
class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int number)
      : std::runtime_error(std::string(runtimeErrorMessage(number))), number_(number) {}
  // With what the user needs to know to mend it ("ROAMR.PRN is a symbolic link").
  RuntimeError(int number, std::string reason)
      : std::runtime_error(std::string(runtimeErrorMessage(number))),
        number_(number),
        reason_(std::move(reason)) {}
  int number() const { return number_; }
  const std::string& reason() const { return reason_; }

 private:
  int number_;
  std::string reason_;
};

// Thrown to end the program: unwinds to main, which closes files and restores the terminal.
// `message` is written to stderr once the terminal is restored (empty for a normal end).
struct ProgramEnd {
  int status = 0;
  std::string message;
};

}  // namespace wayfarlex
