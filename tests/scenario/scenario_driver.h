#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/app.h"
#include "app/run_program.h"
#include "program/form_catalog.h"
#include "testing/headless_backend.h"
#include "testing/recording_speaker.h"
#include "testing/test_printer.h"

namespace wayfarlex::testing {

// Runs the whole program on the headless backend, on a thread of its own, and lets a test drive
// it like a user: keys and clicks in, screen, shared state and tones out. Every action waits
// until the program is idle again (waiting for input, or ended).
class Scenario {
 public:
  explicit Scenario(TerminalSize size = {});
  // The program prints on `printer` (a real one) instead of the test printer.
  explicit Scenario(Printer& printer, TerminalSize size = {});
  ~Scenario();
  Scenario(const Scenario&) = delete;
  Scenario& operator=(const Scenario&) = delete;

  // The folder in which the program looks for its data file (call before start).
  void setDataDirectory(const std::filesystem::path& directory) {
    app_->files.setDirectory(directory);
  }
  // Starts the program on the title form, or with `start` showing the first form.
  void start(std::function<void(App&)> start = {});

  void press(const Key& key);
  void type(std::string_view text);
  void alt(char letter);
  // A left click (press and release) at a 0-based screen cell.
  void click(int row, int col);
  void mouse(const MouseEvent& event);
  void resize(TerminalSize size);
  // Waits for the program to be idle; false after `timeout`.
  bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

  // ---- What the user sees (0-based rows and columns) ----
  CellGrid screen() const { return backend_.frame(); }
  std::string text(int row, int col, int width) const;
  std::string row(int row) const { return text(row, 0, kScreenCols); }
  uint8_t attr(int row, int col) const;
  int fg(int row, int col) const { return attrForeground(attr(row, col)); }
  int bg(int row, int col) const { return attrBackground(attr(row, col)); }
  // True when some row shows `needle`.
  bool shows(std::string_view needle) const;

  // ---- The program's insides, read while it is idle ----
  App& app() { return *app_; }
  SharedState& state() { return app_->state; }
  RecordingSpeaker& speaker() { return speaker_; }
  TestPrinter& printer() { return printer_; }
  HeadlessBackend& backend() { return backend_; }
  bool ended() const { return backend_.finished(); }
  // The exit status once the program has ended.
  std::optional<int> exitStatus() const;
  const std::string& endMessage() const { return result_.message; }
  // What the program leaves for standard error after the message.
  const std::vector<std::string>& endNotes() const { return result_.notes; }

 private:
  HeadlessBackend backend_;
  RecordingSpeaker speaker_;
  TestPrinter printer_;
  std::unique_ptr<App> app_;
  std::thread thread_;
  ProgramResult result_;
};

}  // namespace wayfarlex::testing
