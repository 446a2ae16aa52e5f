#pragma once

#include <string>
#include <string_view>

namespace wayfarlex {

// What terminfo says about the terminal curses has just loaded (newterm), read from the entry
// curses holds rather than from a second load of it.
struct TerminfoProbe {
  // Full-screen output needs cursor addressing.
  bool canAddress = false;
  // The bytes that take the terminal out of everything a curses session turns on: mouse
  // reporting, attributes, the hidden cursor, keypad mode and the alternate screen, ready for
  // a crash handler to write as they are.
  std::string resetSequence;
};
TerminfoProbe probeLoadedTerminfo();

// Keeps the terminal usable whatever ends the program while curses runs. A crash (SEGV, BUS,
// FPE, ILL, ABRT), and every other signal whose default action ends the process (USR1, ALRM,
// PIPE, XFSZ, the real-time signals, ...), writes the reset sequence and puts the saved modes
// back before the default action runs; exit() and std::terminate end curses first; SIGINT, SIGTERM,
// SIGHUP and SIGQUIT only leave a note for the event loop, which ends the program the normal way.
// SIGTSTP is left to curses, which ends itself before the stop and sets up and redraws on SIGCONT.
// Its state is process-wide, so only one may exist at a time.
class TerminalRestore {
 public:
  // Saves the modes of `ttyFd` now, before curses changes them.
  TerminalRestore(int ttyFd, int outputFd);
  // Puts back the signal handlers that were there before.
  ~TerminalRestore();
  TerminalRestore(const TerminalRestore&) = delete;
  TerminalRestore& operator=(const TerminalRestore&) = delete;

  // What a crash writes to the output before the modes go back; nothing until it is set.
  void setResetSequence(std::string_view resetSequence);
  // While set, exit() and std::terminate call endwin() if curses has not ended yet.
  void setCursesRunning(bool running);
  // The quit signal that came since the last call, or 0.
  int takeQuitSignal();
};

}  // namespace wayfarlex
