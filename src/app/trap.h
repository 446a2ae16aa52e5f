#pragma once

#include <functional>
#include <string_view>

#include "app/app.h"

namespace wayfarlex {

// The handler convention: record where the program is, run the handler's statements, and on a
// run-time error skip the rest of them and call TESTERR.
void trapped(App& app, std::string_view location, const std::function<void()>& body);

}  // namespace wayfarlex
