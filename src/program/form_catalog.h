#pragma once

#include "app/app.h"

namespace wayfarlex {

// Ties every form identifier to its form and every code module to its procedure. The one place
// in the program that knows them all; called once before the first form is shown.
void registerForms(App& app);

}  // namespace wayfarlex
