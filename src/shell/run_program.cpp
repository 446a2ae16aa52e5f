/*
 * Starts the program with the given function, or with Title1 if there is none, and turns the
 * ProgramEnd that ends it into a result.
 */
#include "shell/run_program.h"

#include "shell/title1.h"

namespace wayfarlex {

ProgramResult runProgram(App& app, const std::function<void(App&)>& start) {
  try {
    app.runtime.invoke([&] {
      if (start) {
        start(app);
      } else {
        app.show<Title1>();
      }
    });
    app.runtime.run();
  } catch (const ProgramEnd& end) {
    app.closeAllFiles();
    return ProgramResult{end.status, end.message};
  }
}

}  // namespace wayfarlex
