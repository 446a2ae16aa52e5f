#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/app.h"

namespace wayfarlex {

struct ProgramResult {
  int status = 0;
  std::string message;             // for stderr, once the terminal is restored
  std::vector<std::string> notes;  // the same, after the message
};

// Shows the first form (the title form, unless told otherwise) and delivers events until the
// program ends.
ProgramResult runProgram(App& app, const std::function<void(App&)>& start = {});

}  // namespace wayfarlex
