#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace wayfarlex::data {

// Whether a long command shows its progress line: only on a terminal (a log or a pipe would fill
// with rewritten lines), and not when told to be quiet.
bool progressWanted(bool quiet);

// One line on standard error that tells how far a long command has come, rewritten in place:
//   roamr-data: big.csv: 42% read, 210,000 listings, 35,000 a second
// It is drawn when the command starts and then at most five times a second, so a quick command
// shows it once and a long one never costs more than the counting. clear() takes it off the
// screen before a message is written under it; the destructor clears it for good.
class ProgressLine {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // `subject` names the file the line is about; `total` is what `done` reaches at the end (bytes
  // of input, or listings), 0 when unknown (standard input): the share is then left out. Draws
  // nothing when `shown` is false.
  ProgressLine(std::ostream& terminal, bool shown, std::string subject, uint64_t total,
               std::string verb = "read", Clock clock = std::chrono::steady_clock::now);
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;
  ~ProgressLine();

  // The work done so far and the places found. Cheap: the clock is read only now and then.
  void advance(uint64_t done, int64_t places) {
    done_ = done;
    places_ = places;
    if (shown_ && ++sinceLook_ >= kLookEvery) {
      sinceLook_ = 0;
      lookAtClock();
    }
  }
  // Removes the line, if drawn, so that what is written next starts a clean line; the next
  // advance() draws it again.
  void clear();
  // A new subject (the next input file) and its total.
  void restart(std::string subject, uint64_t total);

  // The text of the line for the given figures, without the terminal controls.
  std::string text(uint64_t done, int64_t places, double seconds) const;

  // The terminal's width, for lines that would wrap (a wrapped line is not rewritten in place);
  // 0 leaves them whole. Asked of standard error's terminal at the start.
  void setColumns(size_t columns) { columns_ = columns; }

 private:
  static constexpr int kLookEvery = 256;
  static constexpr std::chrono::milliseconds kInterval{200};

  void lookAtClock();
  void draw();

  std::ostream& terminal_;
  bool shown_;
  std::string subject_;
  uint64_t total_;
  std::string verb_;
  Clock clock_;
  std::chrono::steady_clock::time_point started_;
  std::chrono::steady_clock::time_point lastDrawn_;
  uint64_t done_ = 0;
  int64_t places_ = 0;
  int sinceLook_ = 0;
  bool drawn_ = false;
  size_t columns_ = 0;
};

}  // namespace wayfarlex::data
