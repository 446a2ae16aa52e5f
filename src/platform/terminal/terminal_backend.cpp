#include "platform/terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen/colour_map.h"
#include "platform/system/code_page.h"
#include "platform/terminal/frame_placement.h"
#include "platform/terminal/input_parser.h"
#include "platform/terminal/terminal_restore.h"

namespace wayfarlex {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A quit signal must end a wait promptly, so no single read blocks longer than this.
constexpr milliseconds kWaitSlice{50};
// The key poll of a long scan reads the terminal no more often than this.
constexpr milliseconds kPollInterval{2};
// A read that ends in ESC has already waited this long for the rest of a key sequence.
constexpr int kEscDelayMs = 25;
// Reads taken in one go, so a flood of input cannot hold the program up.
constexpr int kMaxReadsAtOnce = 256;

bool isUtf8Locale() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

// Only the character type is taken from the environment: numbers and the rest must read as the
// DOS program wrote them, whatever the user's locale.
void chooseUtf8Locale() {
  std::setlocale(LC_CTYPE, "");
  if (isUtf8Locale()) return;
  if (std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && isUtf8Locale()) return;
  throw TerminalUnavailable("the locale is not UTF-8 and C.UTF-8 is not available");
}

std::optional<InputToken> tokenForKeyCode(int code) {
  using S = NamedKey;
  auto plain = [](NamedKey k) { return InputToken::namedKey(k); };
  auto shifted = [](NamedKey k) { return InputToken::namedKey(k, mods::kShift); };
  switch (code) {
    case KEY_UP:
      return plain(S::kUp);
    case KEY_DOWN:
      return plain(S::kDown);
    case KEY_LEFT:
      return plain(S::kLeft);
    case KEY_RIGHT:
      return plain(S::kRight);
    case KEY_HOME:
    case KEY_A1:
      return plain(S::kHome);
    case KEY_END:
    case KEY_C1:
      return plain(S::kEnd);
    case KEY_PPAGE:
    case KEY_A3:
      return plain(S::kPgUp);
    case KEY_NPAGE:
    case KEY_C3:
      return plain(S::kPgDn);
    case KEY_IC:
      return plain(S::kIns);
    case KEY_DC:
      return plain(S::kDel);
    case KEY_BACKSPACE:
      return plain(S::kBackspace);
    case KEY_BTAB:
      return plain(S::kBackTab);
    case KEY_ENTER:
      return plain(S::kKeypadEnter);
    case KEY_SR:
      return shifted(S::kUp);
    case KEY_SF:
      return shifted(S::kDown);
    case KEY_SLEFT:
      return shifted(S::kLeft);
    case KEY_SRIGHT:
      return shifted(S::kRight);
    case KEY_SHOME:
      return shifted(S::kHome);
    case KEY_SEND:
      return shifted(S::kEnd);
    case KEY_SPREVIOUS:
      return shifted(S::kPgUp);
    case KEY_SNEXT:
      return shifted(S::kPgDn);
    case KEY_SIC:
      return shifted(S::kIns);
    case KEY_SDC:
      return shifted(S::kDel);
    default:
      break;
  }
  if (code >= KEY_F(1) && code <= KEY_F(63)) {
    // Terminfo numbers modified function keys in blocks of twelve.
    constexpr uint8_t kBlockModifiers[] = {0,           mods::kShift,
                                           mods::kCtrl, mods::kCtrl | mods::kShift,
                                           mods::kAlt,  mods::kAlt | mods::kShift};
    int index = code - KEY_F(1);
    auto key = static_cast<NamedKey>(static_cast<int>(S::kF1) + index % 12);
    return InputToken::namedKey(key, kBlockModifiers[index / 12]);
  }
  if (code > KEY_MAX) {
    if (const char* name = keyname(code)) return tokenForKeyName(name);
  }
  return std::nullopt;
}

// Mouse events in frame cells: `origin` is where the frame stands in the window.
void appendMouseEvents(const MEVENT& ev, FrameOrigin origin, std::deque<Event>& out) {
  struct ButtonBits {
    MouseButton button;
    mmask_t pressed, released, clicked;
  };
  const ButtonBits buttons[] = {
      {MouseButton::kLeft, BUTTON1_PRESSED, BUTTON1_RELEASED,
       BUTTON1_CLICKED | BUTTON1_DOUBLE_CLICKED | BUTTON1_TRIPLE_CLICKED},
      {MouseButton::kMiddle, BUTTON2_PRESSED, BUTTON2_RELEASED,
       BUTTON2_CLICKED | BUTTON2_DOUBLE_CLICKED | BUTTON2_TRIPLE_CLICKED},
      {MouseButton::kRight, BUTTON3_PRESSED, BUTTON3_RELEASED,
       BUTTON3_CLICKED | BUTTON3_DOUBLE_CLICKED | BUTTON3_TRIPLE_CLICKED},
  };
  auto push = [&](MouseButton button, MouseAction action) {
    out.push_back(MouseEvent{ev.y - origin.row, ev.x - origin.col, button, action});
  };
  bool any = false;
  for (const ButtonBits& b : buttons) {
    if (ev.bstate & (b.pressed | b.clicked)) push(b.button, MouseAction::kPress);
    if (ev.bstate & (b.released | b.clicked)) push(b.button, MouseAction::kRelease);
    any = any || (ev.bstate & (b.pressed | b.released | b.clicked));
  }
  if (ev.bstate & BUTTON4_PRESSED) push(MouseButton::kNone, MouseAction::kWheelUp);
  if (ev.bstate & BUTTON5_PRESSED) push(MouseButton::kNone, MouseAction::kWheelDown);
  any = any || (ev.bstate & (BUTTON4_PRESSED | BUTTON5_PRESSED));
  if (!any && (ev.bstate & REPORT_MOUSE_POSITION)) push(MouseButton::kNone, MouseAction::kMove);
}

class TerminalBackend final : public Backend {
 public:
  // The terminfo entry is loaded once, by newterm, and the checks read it there; a terminal
  // they refuse is given back untouched.
  explicit TerminalBackend(const std::string& term) : restore_(STDIN_FILENO, STDOUT_FILENO) {
    screen_ = newterm(term.c_str(), stdout, stdin);
    if (screen_ == nullptr) {
      throw TerminalUnavailable("unknown terminal type '" + term + "' (no terminfo entry)");
    }
    const TerminfoProbe probe = probeLoadedTerminfo();
    if (!probe.canAddress) {
      // The modes back as they were, and nothing written: endwin would move the cursor.
      reset_shell_mode();
      delscreen(screen_);
      throw TerminalUnavailable("terminal type '" + term + "' cannot place the cursor");
    }
    restore_.setResetSequence(probe.resetSequence);
    restore_.setCursesRunning(true);
    raw();
    noecho();
    nonl();
    // Keys come from a pad: reading from stdscr would refresh it, and a key poll must never
    // put a half-drawn screen on the terminal.
    input_ = newpad(1, 1);
    keypad(input_, TRUE);
    if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);
    int colours = 0, pairs = 0;
    // With NO_COLOR the terminal's colours are left as they are, and the screen has the look
    // it has on a terminal without colour.
    if (has_colors() && !coloursRefused(std::getenv("NO_COLOR"))) {
      start_color();
      // Pair 0 is the terminal's default colours unless pinned: the scheme needs white on black.
      assume_default_colors(COLOR_WHITE, COLOR_BLACK);
      colours = COLORS;
      pairs = COLOR_PAIRS;
    }
    colourMap_.emplace(colours, pairs, term);
    for (const ColourPairInit& init : colourMap_->pairInits()) {
      const auto index = static_cast<size_t>(init.pair);
      if (index >= pairsToSet_.size()) pairsToSet_.resize(index + 1);
      pairsToSet_[index] = init;
    }
    mousemask(ALL_MOUSE_EVENTS | REPORT_MOUSE_POSITION, nullptr);
    mouseinterval(0);
    curs_set(0);
    leaveok(stdscr, TRUE);
  }

  ~TerminalBackend() override {
    mousemask(0, nullptr);
    if (!isendwin()) endwin();
    restore_.setCursesRunning(false);
    delwin(input_);
    delscreen(screen_);
  }

  TerminalSize size() const override { return {getmaxx(stdscr), getmaxy(stdscr)}; }

  void present(const CellGrid& frame, const CursorState& cursor) override {
    TerminalSize now = size();
    if (!now.fits()) {
      showTooSmall(now);
      return;
    }
    // A larger window shows the frame in its middle.
    origin_ = centredOrigin(now, frame.rows(), frame.cols());
    CellGrid placed = placeFrame(frame, now, origin_);
    bool full = fullRedraw_ || !shown_ || shown_->rows() != placed.rows() ||
                shown_->cols() != placed.cols();
    if (full) werase(stdscr);
    if (fullRedraw_) clearok(curscr, TRUE);
    for (int row = 0; row < placed.rows(); ++row) {
      if (full || !std::equal(placed.rowData(row), placed.rowData(row) + placed.cols(),
                              shown_->rowData(row))) {
        drawRow(placed, row, placed.cols());
      }
    }
    shown_ = std::move(placed);
    fullRedraw_ = false;
    tooSmallShown_.reset();
    bool showCursor = cursor.visible && frame.contains(cursor.row, cursor.col);
    setCursorVisible(showCursor);
    if (showCursor) wmove(stdscr, origin_.row + cursor.row, origin_.col + cursor.col);
    wnoutrefresh(stdscr);
    doupdate();
  }

  std::optional<Event> waitEvent(milliseconds timeout) override {
    std::optional<Clock::time_point> end;
    if (timeout != kForever) end = Clock::now() + timeout;
    for (bool first = true;; first = false) {
      if (int signal = restore_.takeQuitSignal()) return SignalEvent{signal};
      if (hungUp_) return SignalEvent{SIGHUP};
      Clock::time_point now = Clock::now();
      parser_.tick(now);
      takeKeys();
      if (!queue_.empty()) return popEvent();
      // Even a zero timeout looks at the terminal once.
      if (!first && end && now >= *end) return std::nullopt;
      Clock::duration wait = kWaitSlice;
      if (end) wait = std::min(wait, *end - now);
      if (auto deadline = parser_.deadline()) wait = std::min(wait, *deadline - now);
      auto waitMs = std::chrono::ceil<milliseconds>(std::max(wait, Clock::duration::zero()));
      readInput(static_cast<int>(waitMs.count()));
      lastRead_ = Clock::now();
    }
  }

  std::optional<Event> pollEvent() override {
    if (int signal = restore_.takeQuitSignal()) return SignalEvent{signal};
    if (hungUp_) return SignalEvent{SIGHUP};
    Clock::time_point now = Clock::now();
    if (now - lastRead_ >= kPollInterval) {
      readInput(0);
      lastRead_ = now;
    }
    parser_.tick(Clock::now());
    takeKeys();
    if (queue_.empty()) return std::nullopt;
    return popEvent();
  }

  // Keys read with an earlier poll and not yet handed out.
  bool eventsQueued() const override { return !queue_.empty(); }

  void bell() override { beep(); }

 private:
  // The row goes into the window in one call: every glyph is one cell wide and printable, so
  // nothing needs the per-character handling of adding one at a time (and the cursor stays
  // put, the bottom-right cell too).
  void drawRow(const CellGrid& frame, int row, int cols) {
    const Cell* cells = frame.rowData(row);
    rowCells_.resize(static_cast<size_t>(cols));
    for (int col = 0; col < cols; ++col) {
      const CursesStyle& style = colourMap_->style(cells[col].attr);
      setPairOnce(style.pair);
      attr_t attrs = A_NORMAL;
      if (style.bold) attrs |= A_BOLD;
      if (style.blink) attrs |= A_BLINK;
      if (style.reverse) attrs |= A_REVERSE;
      wchar_t text[2] = {static_cast<wchar_t>(cp850ToUnicode(cells[col].ch)), 0};
      setcchar(&rowCells_[static_cast<size_t>(col)], text, attrs, style.pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, row, 0, rowCells_.data(), cols);
  }

  // A pair is set up the first time a cell takes it: a screen uses a few of the 255, and curses
  // keeps a search tree of the pairs set, which 255 of them make slow to start.
  void setPairOnce(short pair) {
    const auto index = static_cast<size_t>(pair);
    if (index >= pairsToSet_.size() || !pairsToSet_[index]) return;
    const ColourPairInit& init = *pairsToSet_[index];
    init_pair(init.pair, init.foreground, init.background);
    pairsToSet_[index].reset();
  }

  void showTooSmall(TerminalSize now) {
    if (tooSmallShown_ == now && !fullRedraw_) return;
    werase(stdscr);
    if (fullRedraw_) clearok(curscr, TRUE);
    const std::string lines[] = {
        "Wayfarlex needs 80x25, have " + std::to_string(now.cols) + "x" + std::to_string(now.rows),
        "Enlarge the window, or press Ctrl+C to quit",
    };
    int top = std::max(0, now.rows / 2 - 1);
    for (int i = 0; i < 2 && top + i < now.rows; ++i) {
      std::string text = lines[i].substr(0, static_cast<size_t>(std::max(0, now.cols)));
      int col = (now.cols - static_cast<int>(text.size())) / 2;
      mvwaddnstr(stdscr, top + i, col, text.c_str(), static_cast<int>(text.size()));
    }
    setCursorVisible(false);
    wnoutrefresh(stdscr);
    doupdate();
    tooSmallShown_ = now;
    shown_.reset();
    fullRedraw_ = false;
  }

  void setCursorVisible(bool visible) {
    if (visible == cursorVisible_) return;
    curs_set(visible ? 1 : 0);
    leaveok(stdscr, visible ? FALSE : TRUE);
    cursorVisible_ = visible;
  }

  // Waits up to `timeoutMs` for the first read, then takes what else is waiting.
  void readInput(int timeoutMs) {
    wtimeout(input_, timeoutMs);
    for (int i = 0; i < kMaxReadsAtOnce; ++i) {
      // Bytes, not wide characters: curses' own wide read swallows every byte after one that
      // is not UTF-8 until the terminal falls silent, so a paste lost all that followed.
      const int code = wgetch(input_);
      if (code == ERR) {
        // curses hands over a lone ESC only after its own escape delay, so anything that
        // belonged to it would be here already: a waiting ESC is the Esc key.
        if (i > 0) parser_.flush();
        if (i == 0) hungUp_ = terminalGone();
        break;
      }
      Clock::time_point at = Clock::now();
      if (code >= KEY_MIN) {
        handleKeyCode(code, at);
      } else {
        parser_.feedByte(static_cast<uint8_t>(code), at);
      }
      if (i == 0) wtimeout(input_, 0);
    }
    takeKeys();
  }

  // A terminal that went away without a hang-up signal (its window closed while the program
  // runs in a session of its own) reports a hang-up to poll and an end of file to every read,
  // at once and for ever. It ends the program as SIGHUP does, rather than being read in a loop.
  static bool terminalGone() {
    pollfd input{STDIN_FILENO, POLLIN, 0};
    return ::poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  }

  void handleKeyCode(int code, Clock::time_point at) {
    if (code == KEY_MOUSE || code == KEY_RESIZE) {
      // A waiting ESC belongs before this event.
      parser_.flush();
      takeKeys();
    }
    if (code == KEY_MOUSE) {
      std::vector<MEVENT> events;
      MEVENT ev;
      while (getmouse(&ev) == OK) events.push_back(ev);
      std::for_each(events.rbegin(), events.rend(),
                    [&](const MEVENT& e) { appendMouseEvents(e, origin_, queue_); });
    } else if (code == KEY_RESIZE) {
      fullRedraw_ = true;
      queue_.push_back(ResizeEvent{});
    } else if (auto token = tokenForKeyCode(code)) {
      parser_.feed(*token, at);
    }
  }

  void takeKeys() {
    while (auto key = parser_.nextKey()) queue_.push_back(*key);
  }

  Event popEvent() {
    Event event = queue_.front();
    queue_.pop_front();
    return event;
  }

  TerminalRestore restore_;
  SCREEN* screen_ = nullptr;
  WINDOW* input_ = nullptr;
  std::optional<ColourMap> colourMap_;
  std::vector<std::optional<ColourPairInit>> pairsToSet_;  // by pair, those not yet set up
  std::vector<cchar_t> rowCells_;                          // a row as drawRow hands it over
  InputParser parser_;
  std::deque<Event> queue_;
  std::optional<CellGrid> shown_;  // the window's cells as last drawn
  FrameOrigin origin_;
  std::optional<TerminalSize> tooSmallShown_;
  bool fullRedraw_ = true;
  bool cursorVisible_ = false;
  bool hungUp_ = false;
  Clock::time_point lastRead_{};
};

}  // namespace

std::unique_ptr<Backend> openTerminalBackend() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    throw TerminalUnavailable("standard input and output must be a terminal");
  }
  const char* termVar = std::getenv("TERM");
  if (termVar == nullptr || *termVar == '\0') {
    throw TerminalUnavailable("TERM is not set, so the terminal type is unknown");
  }
  std::string term = termVar;
  if (term == "dumb") {
    throw TerminalUnavailable("TERM=dumb cannot show a full-screen program");
  }
  chooseUtf8Locale();
  return std::make_unique<TerminalBackend>(term);
}

}  // namespace wayfarlex
