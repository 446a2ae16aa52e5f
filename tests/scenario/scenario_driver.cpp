/*
 * Runs the program on its own thread while the test's thread feeds it through the headless
 * backend. Each action sends its event or new size and then waits in settle, so a test reads the
 * screen and state only while the program is idle. start comes before any action, and the
 * destructor ends and joins the thread.
 */
#include "scenario/scenario_driver.h"

#include <gtest/gtest.h>

namespace wayfarlex::testing {

// Only a reference to printer_ is passed on, before printer_ is constructed. It is first used to
// build app_, which is declared after printer_ and so is built later.
Scenario::Scenario(TerminalSize size) : Scenario(printer_, size) {}

Scenario::Scenario(Printer& printer, TerminalSize size)
    : backend_(size), app_(std::make_unique<App>(backend_, speaker_, printer)) {
  registerForms(*app_);
}

Scenario::~Scenario() {
  // A scenario that was never started has no thread to join.
  if (thread_.joinable()) {
    // Ends a program the test left running, as SIGTERM would.
    if (!backend_.finished()) backend_.push(SignalEvent{15});
    thread_.join();
  }
}

void Scenario::start(std::function<void(App&)> start) {
  thread_ = std::thread([this, start = std::move(start)] {
    // The result is stored before finish marks the end, so a test that sees ended() finds the
    // status and message in place.
    result_ = runProgram(*app_, start);
    backend_.finish();
  });
  EXPECT_TRUE(settle()) << "the program did not become idle after starting";
}

bool Scenario::settle(std::chrono::milliseconds timeout) { return backend_.waitIdle(timeout); }

void Scenario::press(const Key& key) {
  backend_.push(key);
  EXPECT_TRUE(settle()) << "the program did not become idle after a key";
}

void Scenario::type(std::string_view text) {
  for (char c : text) press(charKey(static_cast<uint8_t>(c)));
}

void Scenario::alt(char letter) { press(altKey(letter)); }

void Scenario::mouse(const MouseEvent& event) {
  backend_.push(event);
  EXPECT_TRUE(settle()) << "the program did not become idle after a mouse event";
}

void Scenario::click(int row, int col) {
  mouse(MouseEvent{row, col, MouseButton::kLeft, MouseAction::kPress});
  mouse(MouseEvent{row, col, MouseButton::kLeft, MouseAction::kRelease});
}

void Scenario::resize(TerminalSize size) {
  backend_.resize(size);
  EXPECT_TRUE(settle());
}

std::string Scenario::text(int row, int col, int width) const {
  return screen().text(row, col, width);
}

uint8_t Scenario::attr(int row, int col) const { return screen().at(row, col).attr; }

bool Scenario::shows(std::string_view needle) const {
  // One copy of the frame, so every row searched belongs to the same picture.
  CellGrid grid = screen();
  for (int r = 0; r < grid.rows(); ++r) {
    if (grid.text(r).find(needle) != std::string::npos) return true;
  }
  return false;
}

std::optional<int> Scenario::exitStatus() const {
  if (!backend_.finished()) return std::nullopt;
  return result_.status;
}

}  // namespace wayfarlex::testing
