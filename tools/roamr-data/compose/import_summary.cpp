/*
 * Keeps the counts of an import and prints them. Counters are arrays indexed by the LeftOut and
 * Change enums, and the text tables below are read with the same index. Summaries can be added
 * together, so a place's counts may be held apart and merged later.
 */
#include "roamr-data/compose/import_summary.h"

#include <numeric>
#include <string_view>

#include "roamr-data/base/tool_message.h"

namespace wayfarlex::data {
namespace {

// One text for each LeftOut value, in the enum's order, worded to follow "left out N". A reason
// put in the middle of the enum needs its text at the same place, or later counts print under the
// wrong words.
constexpr std::array<std::string_view, kLeftOutReasons> kLeftOutText = {
    "malformed",
    "without coordinates",
    "at 0,0",
    "with bad or out-of-range coordinates",
    "with no subject in the table (not open to visitors, say)",
    "without a name",
    "outside the 50 states and DC",
    "in no state: none named, and no state boundary or outline holds them",
    "without their nodes or outline in the file",
    "with an outline that is open, crosses itself or has no area",
    "already read from an earlier file or row",
};

// In the order of Change, under the same rule; the words follow "changed N".
constexpr std::array<std::string_view, kChangeKinds> kChangeText = {
    "characters given their plain reading (an en dash as -)",
    "characters with no code page 850 reading replaced by ?",
    "line breaks and tabs taken as blanks or new description lines",
    "names shortened (the whole in the description)",
    "streets shortened (the whole in the description)",
    "cities shortened (the whole in the description)",
    "descriptions cut after the twelfth line",
    "phones in no US form left blank",
    "ZIP codes in no US form left blank",
    "phone extensions dropped",
    "ZIP codes given back their leading zeros",
    "states taken from the place's state boundary",
    "states taken from the Census outline that holds the place",
    "physical addresses used rather than the mailing address",
    "tag values over 1024 bytes cut",
};

}  // namespace

int64_t ImportSummary::leftOut() const {
  // The int64_t start value sets the type of the running sum; a plain 0 would add up in int.
  return std::accumulate(leftOut_.begin(), leftOut_.end(), int64_t{0});
}

void ImportSummary::add(const ImportSummary& other) {
  read_ += other.read_;
  written_ += other.written_;
  joined_ += other.joined_;
  for (size_t i = 0; i < kLeftOutReasons; ++i) leftOut_[i] += other.leftOut_[i];
  for (size_t i = 0; i < kChangeKinds; ++i) changes_[i] += other.changes_[i];
}

// The totals are always printed, the detail lines only for counts above zero. The changes need not
// add up to the listings written, as one listing can have several.
void ImportSummary::print(std::ostream& err, std::string_view file) const {
  err << kTool << file << ": read " << groupedNumber(read_) << ", written "
      << groupedNumber(written_) << ", joined " << groupedNumber(joined_) << ", left out "
      << groupedNumber(leftOut()) << '\n';
  for (size_t i = 0; i < kLeftOutReasons; ++i) {
    if (leftOut_[i] > 0)
      err << "  left out " << groupedNumber(leftOut_[i]) << ' ' << kLeftOutText[i] << '\n';
  }
  for (size_t i = 0; i < kChangeKinds; ++i) {
    if (changes_[i] > 0)
      err << "  changed " << groupedNumber(changes_[i]) << ' ' << kChangeText[i] << '\n';
  }
}

}  // namespace wayfarlex::data
