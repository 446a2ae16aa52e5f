#include "roamr-data/compose/osm_place.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

#include "listing/geography_table.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/imls_text.h"
#include "roamr-data/compose/text_fitting.h"
#include "roamr-data/compose/zip_and_phone.h"

namespace wayfarlex::data {
namespace {

std::string upper(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return out;
}

std::string_view trimmed(std::string_view text) {
  const size_t start = text.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

// "AK ALASKA (state)" is Alaska's row.
std::optional<std::string> stateFromName(std::string_view name) {
  constexpr std::string_view kStateMark = " (state)";
  const std::string wanted = upper(name);
  // The table calls it "D.C.".
  if (wanted == "DISTRICT OF COLUMBIA") return "DC";
  for (const GeographyRow& row : geographyTable()) {
    if (row.kind != GeographyKind::kState || row.text.size() < 3 + kStateMark.size()) continue;
    if (row.text.substr(3, row.text.size() - 3 - kStateMark.size()) == wanted) {
      return std::string(row.stateCode);
    }
  }
  return std::nullopt;
}

// Fills a listing's fields from the tags, writing the description lines in order.
class ListingWriter {
 public:
  ListingWriter(const OsmTagLookup& tags, OsmFieldTally& tally) : tags_(tags), tally_(tally) {}

  // A tag's text as the listing can hold it: no control codes, blanks run together.
  std::string text(std::string_view key) {
    const std::optional<std::string_view> value = tags_(key);
    if (!value) return {};
    int replaced = 0;
    std::string out = utf8ValueToCp850(*value, replaced);
    tally_.replacedCharacters += replaced;
    return out;
  }

  std::string firstText(std::initializer_list<std::string_view> keys) {
    for (const std::string_view key : keys) {
      if (std::string value = text(key); !value.empty()) return value;
    }
    return {};
  }

  OsmListing make() {
    OsmListing result;
    ListingFields& listing = result.fields;
    const std::vector<std::string_view> subjects = osmSubjects(tags_);
    if (subjects.empty()) {
      result.leftOut = OsmLeftOut::kNoSubject;
      return result;
    }
    std::string name = text("name");
    if (name.empty()) {
      result.leftOut = OsmLeftOut::kUnnamed;
      return result;
    }
    if (const std::optional<std::string_view> state = tags_("addr:state")) {
      const std::optional<std::string> code = stateFromAddress(*state);
      if (code && *code == kOutsideStates) {
        result.leftOut = OsmLeftOut::kOutsideStates;
        return result;
      }
      if (code) listing[slot::kState] = *code;
    }
    for (size_t i = 0; i < subjects.size(); ++i) listing[slot::kSubject1 + i] = subjects[i];
    fitText(listing, slot::kName, std::move(name), tally_.shortenedNames);
    std::string street = text("addr:street");
    if (std::string number = text("addr:housenumber"); !number.empty() && !street.empty()) {
      street = number + " " + street;
    }
    fitText(listing, slot::kStreet, std::move(street), tally_.shortenedStreets);
    fitText(listing, slot::kCity, text("addr:city"), tally_.shortenedCities);
    if (const std::string postcode = text("addr:postcode"); !postcode.empty()) {
      const std::optional<std::string> zip = normalizedZip(postcode, UsTextSource::kOsmTag);
      listing[slot::kZip] = zip.value_or("");
      tally_.zipsBad += zip ? 0 : 1;
    }
    if (const std::string phone = firstText({"phone", "contact:phone"}); !phone.empty()) {
      const std::optional<PhoneNumber> number = normalizedPhone(phone, UsTextSource::kOsmTag);
      if (number) {
        listing[slot::kAreaCode] = number->areaCode;
        listing[slot::kPhone] = number->number;
      } else {
        ++tally_.phonesBad;
      }
    }
    describe(listing);
    return result;
  }

 private:
  // The place's own words first, then when it opens, what it costs and where to read more.
  void describe(ListingFields& listing) {
    addLines(listing, text("description"));
    if (const std::string hours = text("opening_hours"); !hours.empty()) {
      addLines(listing, "Open " + hours + ".");
    }
    if (const std::string fee = text("fee"); fee == "yes") {
      addLines(listing, "There is an admission fee.");
    } else if (fee == "no") {
      addLines(listing, "Admission is free.");
    } else if (!fee.empty()) {
      addLines(listing, "Admission: " + fee + ".");
    }
    if (const std::string web = firstText({"website", "contact:website", "url"}); !web.empty()) {
      addLines(listing, "More at " + web);
    }
  }

  // The viewer and the report put a blank line after the second line, so a paragraph that would
  // run across it starts on the third line instead; the first paragraph is cut there at the end
  // of a sentence, when one ends within the two lines.
  void addLines(ListingFields& listing, std::string_view paragraph) {
    std::vector<std::string> lines = wrapLines(paragraph, field::kDescLineWidth);
    if (descLinesUsed_ < kLinesBeforeBreak && descLinesUsed_ + lines.size() > kLinesBeforeBreak) {
      if (descLinesUsed_ > 0) {
        descLinesUsed_ = kLinesBeforeBreak;
      } else if (const size_t cut = sentenceCut(paragraph); cut != 0) {
        place(listing, wrapLines(paragraph.substr(0, cut), field::kDescLineWidth));
        descLinesUsed_ = kLinesBeforeBreak;
        lines = wrapLines(paragraph.substr(cut), field::kDescLineWidth);
      }
    }
    place(listing, std::move(lines));
  }

  void place(ListingFields& listing, std::vector<std::string> lines) {
    for (std::string& line : lines) {
      if (descLinesUsed_ == field::kDescLineCount) return;
      listing[slot::kDesc1 + descLinesUsed_++] = std::move(line);
    }
  }

  // Where the last sentence that ends within the first two lines ends (after its "."), or 0.
  static size_t sentenceCut(std::string_view paragraph) {
    size_t best = 0;
    for (size_t at = paragraph.find_first_of(".!?"); at != std::string_view::npos;
         at = paragraph.find_first_of(".!?", at + 1)) {
      if (at + 1 >= paragraph.size() || paragraph[at + 1] != ' ') continue;
      if (wrapLines(paragraph.substr(0, at + 1), field::kDescLineWidth).size() >
          kLinesBeforeBreak) {
        break;
      }
      best = at + 1;
    }
    return best;
  }

  static constexpr size_t kLinesBeforeBreak = 2;

  // Text too long for its field is cut at a word, and the whole of it goes into the next
  // description lines.
  void fitText(ListingFields& listing, size_t fieldSlot, std::string text, int64_t& shortened) {
    const std::optional<std::string> whole = fitField(listing, fieldSlot, std::move(text));
    if (!whole) return;
    ++shortened;
    addLines(listing, *whole);
  }

  const OsmTagLookup& tags_;
  OsmFieldTally& tally_;
  size_t descLinesUsed_ = 0;
};

}  // namespace

std::optional<std::string> stateFromAddress(std::string_view text) {
  std::string code = upper(trimmed(text));
  if (code.size() == 5 && code.starts_with("US-")) code.erase(0, 3);
  if (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
      std::isalpha(static_cast<unsigned char>(code[1]))) {
    return isStateCode(code) ? code : std::string(kOutsideStates);
  }
  return stateFromName(trimmed(text));
}

OsmListing osmListing(const OsmTagLookup& tags, OsmFieldTally& tally) {
  return ListingWriter(tags, tally).make();
}

}  // namespace wayfarlex::data
