/*
 * Sends the screen choice to Options; the report choice does nothing.
 */
#include "output/view_targets.h"

#include "shell/options.h"

namespace wayfarlex {

void showScreenViewer(App& app) { app.show<Options>(); }

void runPrintedReport(App&) {}

}  // namespace wayfarlex
