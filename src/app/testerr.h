#pragma once

#include "app/app.h"

namespace wayfarlex {

// The shared error routine: hides the forms, sounds the siren, and shows the printer-problem box
// for the printer errors 24, 25 and 27 (then returns) or the fatal error screen (never returns).
void TESTERR(App& app, int errorNumber);

}  // namespace wayfarlex
