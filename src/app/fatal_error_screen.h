#pragma once

#include <array>
#include <string_view>

#include "app/app.h"
#include "platform/forms/form.h"

namespace wayfarlex {

// Advice line 3: the shared routine and the searches speak of all the data files, the printed
// report of both files.
inline constexpr std::string_view kAdviceAllFiles =
    "   certain that all the data files are in the same disk subdirectory area.";
inline constexpr std::string_view kAdviceBothFiles =
    "   certain that both files are in the same disk subdirectory area.";

// The 18 advice lines under the red box, with the given line 3.
std::array<std::string_view, 18> fatalAdviceLines(std::string_view line3 = kAdviceAllFiles);

struct FatalErrorScreen {
  int errorNumber = 0;
  std::string_view adviceLine3 = kAdviceAllFiles;
  // The searches end without closing files a second time: they closed theirs already.
  bool closeFilesAtEnd = true;
};

// Draws the fatal error screen on the direct text screen with the error number, RecNum and
// ErrorLocation, waits for a key, and ends the program with status 1.
[[noreturn]] void showFatalErrorScreen(App& app, const FatalErrorScreen& screen);

// The screen viewer's copy, printed onto its own form (which must be on screen): a frame round
// the form's client area, the red box with the same three facts, the advice without its empty
// lines (the client area is two rows short of the full screen), and "PRESS A KEY". After the
// key the form is cleared and the program ends with status 1.
[[noreturn]] void showFatalErrorScreenOnForm(App& app, Form& form, int errorNumber);

}  // namespace wayfarlex
