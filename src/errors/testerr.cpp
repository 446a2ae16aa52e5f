/*
 * Hides the forms and sounds the siren before either box appears; after the fatal one, control
 * does not return.
 */
#include "errors/testerr.h"

#include "errors/fatal_error_screen.h"
#include "errors/printer_problem_box.h"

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
