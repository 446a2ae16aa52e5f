#include "roamr-data/base/progress_line.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cmath>

#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"

namespace wayfarlex::data {
namespace {

// The first `columns` characters of UTF-8 text.
std::string firstColumns(const std::string& text, size_t columns) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (characters++ == columns) return text.substr(0, i);
  }
  return text;
}

size_t terminalColumns() {
  winsize size{};
  return ::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

}  // namespace

bool progressWanted(bool quiet) { return !quiet && ::isatty(STDERR_FILENO) == 1; }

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
  if (!shown_) return;
  columns_ = terminalColumns();
  draw();
}

ProgressLine::~ProgressLine() { clear(); }

void ProgressLine::restart(std::string subject, uint64_t total) {
  subject_ = std::move(subject);
  total_ = total;
  done_ = 0;
  if (shown_) draw();
}

std::string ProgressLine::text(uint64_t done, int64_t places, double seconds) const {
  // A name given on the command line may hold anything: it is shown as printable text.
  std::string line = "roamr-data: " + printableText(subject_) + ": ";
  if (total_ > 0) {
    const uint64_t share = done >= total_ ? 100 : done * 100 / total_;
    line += std::to_string(share) + "% " + verb_ + ", ";
  }
  line += groupedNumber(places) + (places == 1 ? " listing" : " listings");
  if (seconds >= 1) {
    line += ", " + groupedNumber(std::llround(static_cast<double>(places) / seconds)) + " a second";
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
  // The last column stays free, so the cursor never wraps to the next line.
  std::string line = text(done_, places_, seconds);
  if (columns_ > 1) line = firstColumns(line, columns_ - 1);
  terminal_ << '\r' << line << "\x1B[K" << std::flush;
  drawn_ = true;
}

void ProgressLine::clear() {
  if (!drawn_) return;
  terminal_ << "\r\x1B[K" << std::flush;
  drawn_ = false;
  sinceLook_ = kLookEvery - 1;  // the next advance() draws it again at once
}

}  // namespace wayfarlex::data
