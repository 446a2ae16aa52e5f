#pragma once

#include "platform/file_table.h"
#include "platform/runtime.h"
#include "platform/runtime_error.h"
#include "platform/speaker.h"
#include "shell/shared_state.h"

namespace wayfarlex {

// What every form and code module works with: the forms run time, the shared state and the
// services of the machine. Passed by reference; there is one per run.
struct App {
  App(Backend& backend, Speaker& speaker) : runtime(backend), speaker(speaker) {}

  Runtime runtime;
  SharedState state;
  Speaker& speaker;
  FileTable files;

  template <class F>
  F& show() {
    return runtime.show<F>(*this);
  }
  template <class F>
  void unload() {
    runtime.unload<F>();
  }
  template <class F>
  F* find() const {
    return runtime.find<F>();
  }

  // The key trap that keeps Ctrl+S from pausing a scan or a report.
  static constexpr int kCtrlSTrap = 15;
  void captureCtrlS(bool on) {
    runtime.defineKeyTrap(kCtrlSTrap, mods::kCtrl, scanCodeForChar('S'));
    runtime.setKeyTrap(kCtrlSTrap, on);
  }

  void closeAllFiles() { files.closeAll(); }
  // Every eXit button: close all files and end the program at once.
  [[noreturn]] void endProgram(int status = 0) {
    closeAllFiles();
    throw ProgramEnd{status, {}};
  }
};

}  // namespace wayfarlex
