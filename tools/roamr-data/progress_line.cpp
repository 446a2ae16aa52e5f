/*
 * Keeps one line on the terminal up to date by drawing it over itself. draw() notes the time and
 * writes what text() composes, and lookAtClock() calls it once kInterval has passed since then, or
 * at once when no line stands. clear() wipes the line to make room for other messages.
 */
#include "roamr-data/progress_line.h"

#include <unistd.h>

#include <cmath>

namespace wayfarlex::data {
namespace {

// 1234567 as "1,234,567".
std::string grouped(int64_t number) {
  std::string digits = std::to_string(number < 0 ? -number : number);
  // From the right, so that the places still to come do not shift: 1234567 gets a comma at 4, then
  // at 1.
  for (auto at = static_cast<ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<size_t>(at), ",");
  }
  return number < 0 ? "-" + digits : digits;
}

}  // namespace

bool progressWanted(bool quiet) { return !quiet && ::isatty(STDERR_FILENO) == 1; }

// Each of clock_, started_ and lastDrawn_ is set from the one before, so they must be declared in
// that order.
ProgressLine::ProgressLine(std::ostream& terminal, bool shown, std::string subject, uint64_t total,
                           std::string verb, Clock clock)
    : terminal_(terminal),
      shown_(shown),
      subject_(std::move(subject)),
      total_(total),
      verb_(std::move(verb)),
      clock_(std::move(clock)),
      started_(clock_()),
      lastDrawn_(started_) {
  if (shown_) draw();
}

ProgressLine::~ProgressLine() { clear(); }

// started_ and places_ are kept, so the rate goes on covering the whole run and not just the new
// subject.
void ProgressLine::restart(std::string subject, uint64_t total) {
  subject_ = std::move(subject);
  total_ = total;
  done_ = 0;
  if (shown_) draw();
}

std::string ProgressLine::text(uint64_t done, int64_t places, double seconds) const {
  std::string line = "roamr-data: " + subject_ + ": ";
  if (total_ > 0) {
    // Rounded down, so 999 of 1000 shows 99%; held at 100 when more is done than the total
    // foretold.
    const uint64_t share = done >= total_ ? 100 : done * 100 / total_;
    line += std::to_string(share) + "% " + verb_ + ", ";
  }
  line += grouped(places) + (places == 1 ? " listing" : " listings");
  if (seconds >= 1) {
    line += ", " + grouped(std::llround(static_cast<double>(places) / seconds)) + " a second";
  }
  return line;
}

void ProgressLine::lookAtClock() {
  if (!drawn_ || clock_() - lastDrawn_ >= kInterval) draw();
}

void ProgressLine::draw() {
  const auto now = clock_();
  lastDrawn_ = now;
  const double seconds = std::chrono::duration<double>(now - started_).count();
  // Back to the start of the line, the text, and the rest of the old text wiped.
  terminal_ << '\r' << text(done_, places_, seconds) << "\x1B[K" << std::flush;
  drawn_ = true;
}

void ProgressLine::clear() {
  if (!drawn_) return;
  terminal_ << "\r\x1B[K" << std::flush;
  drawn_ = false;
  sinceLook_ = kLookEvery - 1;  // the next advance() draws it again at once
}

}  // namespace wayfarlex::data
