#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "app/form_catalog.h"
#include "app/form_id.h"
#include "app/screen_first_speaker.h"
#include "app/shared_state.h"
#include "platform/forms/runtime.h"
#include "platform/system/file_table.h"
#include "platform/system/printer.h"
#include "platform/system/runtime_error.h"
#include "platform/system/speaker.h"

namespace wayfarlex {

// What every form and code module works with: the forms run time, the shared state and the
// services of the machine. Passed by reference; there is one per run.
struct App {
  App(Backend& backend, Speaker& sound, Printer& reportPrinter)
      : runtime(backend),
        screenFirst_(sound, runtime),
        speaker(screenFirst_),
        printer(reportPrinter) {}

  Runtime runtime;
  SharedState state;

 private:
  ScreenFirstSpeaker screenFirst_;

 public:
  // Sounds over the screen as drawn so far.
  Speaker& speaker;
  Printer& printer;
  FileTable files;
  FormCatalog catalog;

  // Notes for standard error once the terminal is given back (a sidecar that was not used,
  // say), each said once however often it comes up.
  void noteOnce(const std::string& note) {
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(note);
  }
  std::vector<std::string> notes;

  // ---- Another form or module, by identifier ----
  // Loads the form if needed, brings it to the front and paints it.
  Form& show(FormId id) {
    Form& form = catalog.form(id).load(*this);
    runtime.showLoaded(form);
    return form;
  }
  // Hides the form if it is loaded; it stays loaded.
  void hide(FormId id) {
    if (Form* form = catalog.form(id).find(runtime)) runtime.hide(*form);
  }
  void unload(FormId id) { catalog.form(id).unload(runtime); }
  bool isLoaded(FormId id) const { return catalog.form(id).find(runtime) != nullptr; }
  // Runs a code module to its end; it shows the next form itself.
  void run(ModuleId id) { catalog.module(id)(*this); }

  // ---- A form's own class ----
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

template <class F>
F& FormCatalog::loadForm(App& app) {
  return app.runtime.load<F>(app);
}

}  // namespace wayfarlex
