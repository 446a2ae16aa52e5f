/*
 * Runs the start step and then the event loop, and turns the ProgramEnd that stops them into the
 * program's result.
 */
#include "app/run_program.h"

namespace wayfarlex {

ProgramResult runProgram(App& app, const std::function<void(App&)>& start) {
  try {
    app.runtime.invoke([&] {
      if (start) {
        start(app);
      } else {
        app.show(FormId::kTitle1);
      }
    });
    app.runtime.run();
  } catch (const ProgramEnd& end) {
    app.closeAllFiles();
    return ProgramResult{end.status, end.message, app.notes};
  }
}

}  // namespace wayfarlex
