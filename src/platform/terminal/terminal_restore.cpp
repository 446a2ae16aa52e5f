#include "platform/terminal/terminal_restore.h"

#include <curses.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iterator>
#include <vector>

namespace wayfarlex {
namespace {

// Every signal whose default action ends the process, apart from the quit signals (and the
// real-time ones, added at run time): the faults, and the ones another program may send.
constexpr int kEndingSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,    SIGABRT,   SIGSYS,
                                  SIGTRAP, SIGXCPU, SIGXFSZ, SIGUSR1,   SIGUSR2,   SIGALRM,
                                  SIGPIPE, SIGPROF, SIGPWR,  SIGVTALRM, SIGSTKFLT, SIGIO};
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The signals the crash handler takes: the list above and SIGRTMIN to SIGRTMAX.
std::vector<int> endingSignals() {
  std::vector<int> signals(std::begin(kEndingSignals), std::end(kEndingSignals));
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) signals.push_back(signal);
  return signals;
}

// What the crash handler reads. It is filled in before the handlers go in, but for the reset
// sequence, whose length is set after its bytes: the handler writes all of it or nothing.
struct CrashState {
  int ttyFd = -1;
  int outputFd = -1;
  termios modes{};
  bool haveModes = false;
  char reset[512]{};
  size_t resetLength = 0;
};
CrashState crashState;
volatile std::sig_atomic_t quitSignal = 0;
std::atomic<bool> cursesRunning{false};
struct sigaction previousCrashActions[NSIG];
struct sigaction previousQuitActions[std::size(kQuitSignals)];
std::terminate_handler previousTerminate = nullptr;

// A fault, or a signal that would end the program: give the terminal back, then end as the
// signal's default action does, with its status.
extern "C" void onCrash(int signal) {
  // Only async-signal-safe calls here: the heap and curses may be what crashed.
  if (crashState.resetLength > 0) {
    ssize_t ignored = write(crashState.outputFd, crashState.reset, crashState.resetLength);
    (void)ignored;
  }
  if (crashState.haveModes) tcsetattr(crashState.ttyFd, TCSANOW, &crashState.modes);
  // SA_RESETHAND has put the default action back: it runs when this handler returns.
  raise(signal);
}

extern "C" void onQuit(int signal) { quitSignal = signal; }

void endCurses() {
  if (cursesRunning.exchange(false) && !isendwin()) endwin();
}

extern "C" void onExit() { endCurses(); }

[[noreturn]] void onTerminate() {
  endCurses();
  // The default handler names the exception, which is only readable once curses has ended.
  if (previousTerminate != nullptr) previousTerminate();
  std::abort();
}

// Terminfo strings may carry padding such as "$<5>", which is for tputs, not for the terminal.
void appendWithoutPadding(std::string& out, std::string_view cap) {
  for (size_t i = 0; i < cap.size(); ++i) {
    if (cap[i] == '$' && i + 1 < cap.size() && cap[i + 1] == '<') {
      size_t close = cap.find('>', i);
      if (close != std::string_view::npos) {
        i = close;
        continue;
      }
    }
    out += cap[i];
  }
}

const char* terminfoString(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr marks a name that is not a string capability with (char*)-1.
  if (value == nullptr ||
      value == reinterpret_cast<const char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return nullptr;
  }
  return value;
}

std::string resetSequenceFromTerminfo() {
  // Every mouse protocol ncurses might have turned on; terminals ignore the ones they lack.
  std::string out = "\033[?1006l\033[?1015l\033[?1005l\033[?1003l\033[?1002l\033[?1000l";
  struct Cap {
    const char* name;
    const char* fallback;
  };
  const Cap caps[] = {{"sgr0", "\033[0m"}, {"cnorm", "\033[?25h"}, {"rmkx", ""}, {"rmcup", ""}};
  for (const Cap& cap : caps) {
    const char* value = terminfoString(cap.name);
    appendWithoutPadding(out, value != nullptr ? value : cap.fallback);
  }
  return out;
}

}  // namespace

TerminfoProbe probeLoadedTerminfo() {
  TerminfoProbe probe;
  probe.canAddress = terminfoString("cup") != nullptr;
  probe.resetSequence = resetSequenceFromTerminfo();
  return probe;
}

TerminalRestore::TerminalRestore(int ttyFd, int outputFd) {
  crashState.ttyFd = ttyFd;
  crashState.outputFd = outputFd;
  crashState.haveModes = tcgetattr(ttyFd, &crashState.modes) == 0;
  crashState.resetLength = 0;
  quitSignal = 0;

  struct sigaction crash {};
  crash.sa_handler = onCrash;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (const int signal : endingSignals()) {
    sigaction(signal, &crash, &previousCrashActions[signal]);
  }
  // SA_RESTART keeps file and printer I/O going; the input wait uses poll(), which a signal
  // interrupts anyway.
  struct sigaction quit {};
  quit.sa_handler = onQuit;
  sigemptyset(&quit.sa_mask);
  quit.sa_flags = SA_RESTART;
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
    sigaction(kQuitSignals[i], &quit, &previousQuitActions[i]);
  }
  previousTerminate = std::set_terminate(onTerminate);
  static const bool exitHookInstalled = std::atexit(onExit) == 0;
  (void)exitHookInstalled;
}

TerminalRestore::~TerminalRestore() {
  cursesRunning = false;
  std::set_terminate(previousTerminate);
  for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
    sigaction(kQuitSignals[i], &previousQuitActions[i], nullptr);
  }
  for (const int signal : endingSignals()) {
    sigaction(signal, &previousCrashActions[signal], nullptr);
  }
  crashState.resetLength = 0;
  crashState.haveModes = false;
}

void TerminalRestore::setResetSequence(std::string_view resetSequence) {
  crashState.resetLength = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  const size_t length = std::min(resetSequence.size(), sizeof crashState.reset);
  std::memcpy(crashState.reset, resetSequence.data(), length);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  crashState.resetLength = length;
}

void TerminalRestore::setCursesRunning(bool running) { cursesRunning = running; }

int TerminalRestore::takeQuitSignal() {
  int signal = quitSignal;
  if (signal != 0) quitSignal = 0;
  return signal;
}

}  // namespace wayfarlex
