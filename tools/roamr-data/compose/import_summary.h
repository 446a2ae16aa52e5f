#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace wayfarlex::data {

// Why a place read from an input makes no listing.
enum class LeftOut {
  kMalformed,        // a row the reader could not take apart
  kNoCoordinates,    // no coordinates, or a way none of whose nodes the file holds
  kZeroCoordinates,  // at 0,0, where a register puts what it could not place
  kBadCoordinates,   // not a number, or out of range
  kNoSubject,        // nothing the subject table knows (not open to visitors, say)
  kUnnamed,
  kOutsideStates,  // a state named that is not one of the 50 and DC
  kNoState,        // no state named, and no boundary or outline holds its place
  kNoOutline,      // an area whose outline the file does not hold whole
  kBadOutline,     // a multipolygon whose outline is open, crosses itself or has no area
  kRepeated,       // the same object or record read before
};
inline constexpr size_t kLeftOutReasons = static_cast<size_t>(LeftOut::kRepeated) + 1;

// What the composer changed in the listings it made, by kind.
enum class Change {
  kTransliterated,  // characters given their plain reading (an en dash as -)
  kReplaced,        // characters with no reading, as '?'
  kLineBreaks,      // line breaks and tabs taken as blanks or new description lines
  kShortenedName,   // cut at a word, the whole in the description
  kShortenedStreet,
  kShortenedCity,
  kDescriptionCut,    // text past the twelfth description line
  kPhoneBlank,        // a phone in no US form, left blank
  kZipBlank,          // a ZIP code in no US form, left blank
  kExtensionDropped,  // the extension after a phone number
  kZipPadded,         // a ZIP whose leading zeros were lost
  kStateFromPlace,    // a state from the boundary (or the state) holding the place
  kStateFromOutline,  // in no boundary given: the state whose Census outline holds the place
  kPhysicalAddress,   // a register's physical address taken over its mailing address
  kTagValueCut,       // an OpenStreetMap value longer than the reader takes, cut
};
inline constexpr size_t kChangeKinds = static_cast<size_t>(Change::kTagValueCut) + 1;

// One import's counts, whatever its inputs, and the one summary they are shown in.
class ImportSummary {
 public:
  void countRead(int64_t n = 1) { read_ += n; }
  void countWritten(int64_t n = 1) { written_ += n; }
  void countJoined(int64_t n = 1) { joined_ += n; }
  void leaveOut(LeftOut reason, int64_t n = 1) { leftOut_[static_cast<size_t>(reason)] += n; }
  void change(Change kind, int64_t n = 1) { changes_[static_cast<size_t>(kind)] += n; }
  // Another summary's counts added to these: one place's, counted apart until it is known whether
  // it is kept, so that a place left out as read before adds no changes.
  void add(const ImportSummary& other);

  int64_t read() const { return read_; }
  int64_t written() const { return written_; }
  int64_t joined() const { return joined_; }
  int64_t leftOut(LeftOut reason) const { return leftOut_[static_cast<size_t>(reason)]; }
  int64_t leftOut() const;
  int64_t changed(Change kind) const { return changes_[static_cast<size_t>(kind)]; }

  // "roamr-data: FILE: read N, written N, joined N, left out N" for the data file being
  // written, then a line for each reason and for each kind of change that happened.
  void print(std::ostream& err, std::string_view file) const;

 private:
  int64_t read_ = 0;
  int64_t written_ = 0;
  int64_t joined_ = 0;
  std::array<int64_t, kLeftOutReasons> leftOut_{};
  std::array<int64_t, kChangeKinds> changes_{};
};

}  // namespace wayfarlex::data
