#pragma once

#include <memory>
#include <stdexcept>

#include "platform/forms/backend.h"

namespace wayfarlex {

// The terminal cannot run the program; what() is one line for the user. Nothing has been
// written to the terminal when this is thrown.
class TerminalUnavailable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Starts curses on standard input and output. Destroying the backend gives the terminal back
// exactly as it was; a crash, exit() or an uncaught exception on the way restore it too.
std::unique_ptr<Backend> openTerminalBackend();

}  // namespace wayfarlex
