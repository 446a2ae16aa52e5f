#include "roamr-data/commands/check_command.h"

#include <array>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "listing/listing_index.h"
#include "listing/listing_scanner.h"
#include "listing/state_locator.h"
#include "platform/system/code_page.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/listing_decoding.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/description_break.h"
#include "roamr-data/files/listing_file_writer.h"

namespace wayfarlex::data {
namespace {

std::string inQuotes(const std::string& cp850) { return "\"" + cp850ToUtf8(cp850) + "\""; }

class ListingChecker {
 public:
  ListingChecker(const std::filesystem::path& file, std::ostream& out, const StateLocator& states)
      : file_(file), out_(out), states_(states) {}

  void check(int32_t number, ListingBytes listing) {
    decodeListing(listing, fields_, bad_);
    const auto& slots = allFields();
    std::array<bool, kFieldCount> isBad{};
    for (const BadBytes& bad : bad_) {
      isBad[bad.fieldSlot] = true;
      const bool one = bad.count == 1;
      const char* what =
          bad.fault == ByteFault::kNoCharacter
              ? (one ? " byte below the scramble offset" : " bytes below the scramble offset")
              : (one ? " byte that decodes to a control code"
                     : " bytes that decode to control codes");
      report(number, bad.fieldSlot,
             groupedNumber(bad.count) + what + ", the first at position " +
                 std::to_string(bad.firstPosition) + " of " +
                 std::to_string(slots[bad.fieldSlot].width));
    }
    for (size_t i = slot::kSubject1; i <= slot::kSubject3; ++i) {
      if (!isBad[i] && !fields_[i].empty() && !isSubjectName(fields_[i])) {
        report(number, i, "unknown subject " + inQuotes(fields_[i]));
      }
    }
    const bool latitudeRead =
        checkCoordinate(number, slot::kLatitude, isBad[slot::kLatitude], isLatitude);
    const bool longitudeRead =
        checkCoordinate(number, slot::kLongitude, isBad[slot::kLongitude], isLongitude);
    if (latitudeRead && longitudeRead && !isBad[slot::kState]) warnOfPointOutsideState(number);
    warnOfSentenceAcrossBreak(file_, number, fields_, out_);
    const std::string& name = fields_[slot::kName];
    if (!isBad[slot::kName] && toCapitals(name) != name) {
      if (smallNames_++ == 0) {
        firstSmallName_ = number;
        firstSmallText_ = name;
      }
    }
  }

  int64_t problems() const { return problems_; }
  int64_t outsideState() const { return outsideState_; }

  // Names kept in small letters (a file from elsewhere, or of an older build): the name search
  // finds them whatever their case, so this is a warning, once for the file.
  void warnOfSmallNames() const {
    if (smallNames_ == 0) return;
    out_ << kTool << file_.string() << ": warning: " << listingCount(smallNames_)
         << (smallNames_ == 1 ? " has its name" : " have names") << " not in capitals, the first "
         << "listing " << firstSmallName_ << " " << inQuotes(firstSmallText_)
         << "; the name search finds them in any case, and build stores names in capitals\n";
  }

 private:
  // Returns whether the coordinate is a clean number in range.
  bool checkCoordinate(int32_t number, size_t fieldSlot, bool bad, bool (*inRange)(double)) {
    if (bad) {
      return false;
    }
    const std::string& text = fields_[fieldSlot];
    const std::optional<double> value = readStoredCoordinate(text);
    if (!value) {
      report(number, fieldSlot, "unreadable coordinate " + inQuotes(text));
    } else if (!inRange(*value)) {
      report(number, fieldSlot, "coordinate " + inQuotes(text) + " out of range");
    } else {
      return true;
    }
    return false;
  }

  // A listing whose point lies outside its state by more than the outlines' tolerance: a
  // warning only, as the program finds a listing by its state field whatever its point. A state
  // that is none of the 51 has no outline to be outside of.
  void warnOfPointOutsideState(int32_t number) {
    const std::string& state = fields_[slot::kState];
    const double lat = *readStoredCoordinate(fields_[slot::kLatitude]);
    const double lon = -*readStoredCoordinate(fields_[slot::kLongitude]);  // west positive
    const std::optional<double> miles = states_.milesFromState(state, lat, lon);
    if (!miles || *miles <= kStateToleranceMiles) return;
    const std::string_view holder = states_.stateAt(lat, lon);
    char distance[32];
    std::snprintf(distance, sizeof distance, *miles < 10 ? "%.1f" : "%.0f", *miles);
    out_ << kTool << file_.string() << ": listing " << number
         << ": warning: " << cp850ToUtf8(fields_[slot::kName]) << ": state " << state << ", but "
         << degreesText(lat) << ',' << degreesText(lon) << " lies "
         << (holder.empty() ? std::string("in no state") : "in " + std::string(holder)) << ", "
         << distance << " miles from " << state << '\n';
    ++outsideState_;
  }

  void report(int32_t number, size_t fieldSlot, const std::string& reason) {
    out_ << kTool << file_.string() << ": listing " << number << ": " << allFields()[fieldSlot].name
         << ": " << reason << '\n';
    ++problems_;
  }

  const std::filesystem::path& file_;
  std::ostream& out_;
  ListingFields fields_;
  const StateLocator& states_;
  std::vector<BadBytes> bad_;
  int64_t problems_ = 0;
  int64_t outsideState_ = 0;
  int64_t smallNames_ = 0;
  int32_t firstSmallName_ = 0;
  std::string firstSmallText_;
};

// Returns whether the program can use a file of this length: a short tail is only a warning,
// too few listings are a problem.
bool checkLength(const std::filesystem::path& path, uint64_t length, int32_t count,
                 std::ostream& out) {
  // A tail of half a record or more counts as a listing.
  constexpr uint64_t kShortestListing = (kBlockSize + 1) / 2;
  const uint64_t tail = length % kBlockSize;
  if (tail > 0 && tail < kShortestListing) {
    out << kTool << path.string() << ": warning: " << tail
        << " bytes after the last listing are too few for a listing and are ignored\n";
  } else if (tail > 0) {
    out << kTool << path.string() << ": warning: listing " << count << " is short, " << tail
        << " of " << kBlockSize << " bytes; the rest reads as blanks\n";
  }
  if (const std::optional<std::string> refusal = tooFewListings(path, count)) {
    out << kTool << *refusal << '\n';
    return false;
  }
  return true;
}

// The line on a sidecar that cannot be opened as one, with advice that works for what is there.
std::string troubleLine(const std::filesystem::path& dataFile) {
  const SidecarTrouble trouble = sidecarTrouble(dataFile);
  return std::string(kTool) + trouble.what +
         (trouble.replaceable ? "; renew it with: roamr-data index "
                              : "; remove it, then roamr-data index ") +
         dataFile.string() + "\n";
}

// One line on the sidecar beside the file, with the format version found. It never changes the
// exit status: without a matching sidecar the program reads the listings themselves, and finds
// the same.
void reportSidecar(const std::filesystem::path& dataFile, std::ostream& out) {
  const std::string sidecar = std::string(kTool) + sidecarPathFor(dataFile).string();
  const std::string renew = ", renew it with: roamr-data index " + dataFile.string() + "\n";
  uint32_t version = 0;
  const SidecarStatus status = sidecarStatus(dataFile, &version);
  const std::string found = "format version " + std::to_string(version);
  switch (status) {
    case SidecarStatus::kAbsent:
      out << sidecar << ": no sidecar; roamr-data index " << dataFile.string() << " writes one\n";
      return;
    case SidecarStatus::kMatches:
      out << sidecar << ": matches, " << found;
      if (version != kSidecarVersion) {
        out << ", without indexes: searches read its columns; roamr-data index "
            << dataFile.string() << " writes version " << kSidecarVersion;
      }
      out << '\n';
      return;
    case SidecarStatus::kStale:
      out << sidecar << ": stale, " << found << renew;
      return;
    case SidecarStatus::kOtherVersion:
      out << sidecar << ": of another " << found << renew;
      return;
    case SidecarStatus::kDamaged:
      out << sidecar << ": damaged" << renew;
      return;
    case SidecarStatus::kUnreadable:
    case SidecarStatus::kNotAFile:
      out << troubleLine(dataFile);
      return;
  }
}

// With --sidecar: the sidecar compared with the file entry by entry, the first difference named.
// Returns whether the sidecar is there and agrees.
bool compareSidecar(const RandomFile& file, const std::filesystem::path& dataFile,
                    std::ostream& out) {
  using Part = SidecarDifference::Part;
  const std::string sidecar = std::string(kTool) + sidecarPathFor(dataFile).string();
  const std::string renew = "; renew it with: roamr-data index " + dataFile.string() + "\n";
  // What cannot be opened is told as check tells it, not as a failure to read the data file.
  if (const SidecarTrouble trouble = sidecarTrouble(dataFile); !trouble.what.empty()) {
    out << troubleLine(dataFile);
    return false;
  }
  const std::optional<SidecarDifference> difference = firstSidecarDifference(file);
  if (!difference) {
    out << sidecar << ": matches " << dataFile.string() << " entry by entry";
    uint32_t version = 0;
    sidecarStatus(dataFile, &version);
    if (version != kSidecarVersion) {
      out << ", as format version " << version << " without indexes; roamr-data index "
          << dataFile.string() << " writes version " << kSidecarVersion;
    }
    out << '\n';
    return true;
  }
  out << sidecar;
  switch (difference->part) {
    case Part::kAbsent:
      out << ": no sidecar; roamr-data index " << dataFile.string() << " writes one\n";
      return false;
    case Part::kHeader:
      out << ": differs from " << dataFile.string() << " in its header, first in the "
          << difference->field;
      break;
    case Part::kEntry:
      out << ": differs from " << dataFile.string() << " first at listing " << difference->listing
          << ", in its subjects, state or coordinates";
      break;
    case Part::kName:
      out << ": differs from " << dataFile.string() << " first at listing " << difference->listing
          << ", in its name";
      break;
    case Part::kBlockCheck:
      out << ": the check of its block " << difference->block << " is wrong";
      break;
    case Part::kSection:
      out << ": differs from " << dataFile.string() << " in its " << difference->field << " index";
      break;
    case Part::kLength:
      out << ": is not as long as the sidecar of " << dataFile.string() << " would be";
      break;
  }
  out << renew;
  return false;
}

}  // namespace

int checkCommand(const std::filesystem::path& dataFile, std::ostream& out, bool entryByEntry) {
  int32_t number = 0;
  try {
    const RandomFile file = openDataFile(dataFile);
    // Read rather than mapped: a file cut short under the tool then fails at the first listing
    // it lacks, and no listing is reported or written from filler.
    ListingScanner scanner(file, kToolBlockListings);
    const StateLocator states;
    ListingChecker checker(dataFile, out, states);
    for (number = 1; number <= scanner.listingCount(); ++number) {
      checker.check(number, scanner.listing(number));
    }
    checker.warnOfSmallNames();
    const int32_t count = scanner.listingCount();
    const int64_t problems =
        checker.problems() + (checkLength(dataFile, file.lengthBytes(), count, out) ? 0 : 1);
    out << kTool << dataFile.string() << ": " << listingCount(count) << ", ";
    if (problems == 0) {
      out << "no problems\n";
    } else {
      out << groupedNumber(problems) << (problems == 1 ? " problem\n" : " problems\n");
    }
    if (checker.outsideState() > 0) {
      out << kTool << dataFile.string() << ": warning: the points of "
          << listingCount(checker.outsideState()) << " lie outside their state by more than "
          << kStateToleranceMiles << " miles\n";
    }
    if (!entryByEntry) {
      // Standard input has nothing beside it.
      if (dataFile != "-") reportSidecar(dataFile, out);
      return problems == 0 ? 0 : 1;
    }
    number = 0;
    try {
      const bool agrees = compareSidecar(file, dataFile, out);
      return problems == 0 && agrees ? 0 : 1;
    } catch (const std::system_error& error) {
      out << kTool << dataFile.string() << ": cannot compare the sidecar: " << error.what() << '\n';
      return 1;
    }
  } catch (const RuntimeError& e) {
    out << kTool << dataFile.string() << ": ";
    if (number > 0) {
      out << "listing " << number << ": ";
    }
    out << "cannot read: " << readFailureText(dataFile, e) << '\n';
    return 1;
  }
}

}  // namespace wayfarlex::data
