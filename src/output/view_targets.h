#pragma once

#include "shell/app.h"

namespace wayfarlex {

// Where the view choice leads: the screen viewer and the printed report. Until they exist both
// come back to the search-type menu.
void showScreenViewer(App& app);
void runPrintedReport(App& app);

}  // namespace wayfarlex
