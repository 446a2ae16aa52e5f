/*
 * Sorts an error by its number: a printer error gives control back to the caller, another ends in
 * a throw.
 */
#include "app/testerr.h"

#include "app/fatal_error_screen.h"
#include "app/printer_problem_box.h"

namespace wayfarlex {

void TESTERR(App& app, int errorNumber) {
  app.runtime.screenHide();
  playSiren(app.speaker);
  if (isPrinterProblem(errorNumber)) {
    showSharedPrinterProblemBox(app);
    return;
  }
  showFatalErrorScreen(app, FatalErrorScreen{errorNumber});
}

}  // namespace wayfarlex
