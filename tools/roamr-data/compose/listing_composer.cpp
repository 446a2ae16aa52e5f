/*
 * Builds a listing's fields from a PlaceRecord, whatever source it came from. A Composer takes the
 * record through subjects, name, coordinates, state, the other short fields and at last the
 * description, converting each text and counting the changes in the summary. The record's
 * FaultRule steers every step: a refusing source gets faults with reasons and composing goes on,
 * while a mending source has text corrected or blanked, or the place left out, which ends the run.
 * Coordinates are checked here but written by placeListing.
 */
#include "roamr-data/compose/listing_composer.h"

#include <utility>

#include "platform/system/blank_trim.h"
#include "platform/system/code_page.h"
#include "roamr-data/base/ascii_case.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/description_layout.h"
#include "roamr-data/compose/listing_text.h"
#include "roamr-data/compose/state_rule.h"
#include "roamr-data/compose/text_fitting.h"

namespace wayfarlex::data {
namespace {

// Text of the input in a message: printable, whatever it holds.
std::string inQuotes(std::string_view text) { return "\"" + printableText(text) + "\""; }

std::string subjectList() {
  std::string out;
  for (const std::string_view name : subjectNames()) {
    out += (out.empty() ? "" : ", ") + std::string(name);
  }
  return out;
}

size_t fieldWidth(size_t fieldSlot) { return static_cast<size_t>(allFields()[fieldSlot].width); }

bool isLineBreak(char c) { return c == '\n' || c == '\r'; }

// The parts of a text that line breaks separate; empty parts (a blank line) dropped.
std::vector<std::string_view> paragraphsOf(std::string_view text) {
  // The parts are views into `text`, which must outlive them. A run of break characters is skipped
  // as one, so "A\r\n\r\nB" gives A and B.
  std::vector<std::string_view> parts;
  while (!text.empty()) {
    size_t end = 0;
    while (end < text.size() && !isLineBreak(text[end])) ++end;
    if (end > 0) parts.push_back(text.substr(0, end));
    while (end < text.size() && isLineBreak(text[end])) ++end;
    text.remove_prefix(end);
  }
  return parts;
}

// Serves one record and one call of run(), which moves the result out. The record and the summary
// are held by reference and must outlive it.
class Composer {
 public:
  Composer(const PlaceRecord& record, ImportSummary& summary)
      : record_(record), summary_(summary) {}

  ComposedListing run() {
    subjects();
    if (result_.leftOut) return std::move(result_);
    // A name refused for its characters comes back empty too. Comparing the fault counts keeps it
    // from being reported a second time as missing.
    const size_t faultsBefore = result_.faults.size();
    std::string name = toCapitals(text(slot::kName, record_.name));
    if (trimBlanks(name).empty() && result_.faults.size() == faultsBefore) {
      leave(LeftOut::kUnnamed, "no name: every listing needs one");
    }
    if (result_.leftOut) return std::move(result_);
    coordinates();
    if (result_.leftOut) return std::move(result_);
    state();
    if (result_.leftOut) return std::move(result_);
    // Fitting waits until the place is known to be kept, so a place left out counts no shortened
    // fields. The order of these calls is also the order in which the whole texts appear in the
    // description.
    fit(slot::kName, std::move(name), Change::kShortenedName);
    fit(slot::kStreet, text(slot::kStreet, record_.street), Change::kShortenedStreet);
    fit(slot::kCity, text(slot::kCity, record_.city), Change::kShortenedCity);
    zip();
    phone();
    // Must come last, as it lays out the whole texts that the fit() calls have put by.
    describe();
    return std::move(result_);
  }

 private:
  bool refuses() const { return record_.faults == FaultRule::kRefuse; }

  void fault(size_t fieldSlot, std::string reason, bool wholeFile = false) {
    result_.faults.push_back({fieldSlot, std::move(reason), wholeFile});
  }

  // A refusing source is told the reason; a mending one leaves the place out.
  void leave(LeftOut reason, std::string refusal, size_t fieldSlot = slot::kName) {
    // Does not stop the caller by itself: run() tests leftOut after each step that can set it.
    // With a refusing source leftOut stays unset, so the remaining fields are examined too.
    if (refuses()) {
      fault(fieldSlot, std::move(refusal));
    } else {
      result_.leftOut = reason;
    }
  }

  std::string text(size_t fieldSlot, std::string_view utf8) {
    ListingText converted = listingText(utf8, record_.faults);
    // Counted before the refusal is looked at, so a refused text still adds what was changed in
    // it.
    summary_.change(Change::kTransliterated, converted.transliterated);
    summary_.change(Change::kReplaced, converted.replaced);
    summary_.change(Change::kLineBreaks, converted.lineBreaks);
    if (!converted.refusal.empty()) {
      fault(fieldSlot, std::move(converted.refusal), converted.notUtf8);
      return {};
    }
    return std::move(converted.text);
  }

  void subjects() {
    ListingFields& fields = result_.fields;
    for (size_t i = 0; i < record_.subjects.size(); ++i) {
      const size_t fieldSlot = slot::kSubject1 + i;
      std::string subject = inAsciiCapitals(trimBlanks(text(fieldSlot, record_.subjects[i])));
      if (subject.empty()) {
        // Only the first subject is required; a later blank one leaves its field empty.
        if (i == 0) {
          leave(LeftOut::kNoSubject, "no subject: the first subject is required", fieldSlot);
        }
        continue;
      }
      // An unknown name in any of the subject fields counts, even when the first one is good.
      if (!isSubjectName(subject)) {
        leave(LeftOut::kNoSubject,
              "unknown subject " + inQuotes(record_.subjects[i]) + ": one of " + subjectList(),
              fieldSlot);
        continue;
      }
      fields[fieldSlot] = std::move(subject);
    }
  }

  void coordinates() {
    // A missing point is no fault here; the CSV reader, for one, reports it itself. A point at 0,0
    // leaves the place out only for a mending source: a refusing one keeps it.
    if (!record_.point) return;
    const GeoPoint point = *record_.point;
    if (!isLatitude(point.lat)) {
      leave(LeftOut::kBadCoordinates,
            "latitude " + messageNumberText(point.lat) + " out of range -90 to 90",
            slot::kLatitude);
    } else if (!isLongitude(point.lon)) {
      leave(LeftOut::kBadCoordinates,
            "longitude " + messageNumberText(point.lon) + " out of range -180 to 180",
            slot::kLongitude);
    } else if (point.lat == 0 && point.lon == 0 && !refuses()) {
      // Where a register puts a place it could not find.
      result_.leftOut = LeftOut::kZeroCoordinates;
    }
  }

  void state() {
    const std::string written(trimBlanks(record_.state));
    // A blank state is not a fault for either kind of source; the field stays empty.
    if (written.empty()) return;
    const std::optional<std::string> code = stateFromText(written);
    // The lookup has three outcomes: the code of a state or DC, kOutsideStates for a place known
    // to lie elsewhere, and nothing for a name it does not know.
    if (code && *code != kOutsideStates) {
      result_.fields[slot::kState] = *code;
      return;
    }
    const std::string refusal =
        "unknown state " + inQuotes(written) +
        ": the two-letter code or the name of one of the 50 states or DC, such as NM or New Mexico";
    if (refuses()) {
      fault(slot::kState, refusal);
    } else if (code) {
      result_.leftOut = LeftOut::kOutsideStates;
    }
    // A mended name the table does not know leaves the state to the place's boundary.
  }

  // Text too long for its field is cut at a word, and the whole of it goes into the description.
  void fit(size_t fieldSlot, std::string text, Change shortened) {
    // fitField returns the whole text only when it had to shorten it, so text that fits adds
    // neither a change nor a paragraph.
    if (std::optional<std::string> whole = fitField(result_.fields, fieldSlot, std::move(text))) {
      summary_.change(shortened);
      wholeTexts_.push_back(std::move(*whole));
    }
  }

  // Text of no known form: a table's that fits its field stays as written; longer text is
  // refused with the forms, and a mending source leaves it blank.
  void unknownForm(size_t fieldSlot, std::string written, std::string_view raw,
                   std::string_view forms, Change blank) {
    // A mending source never gets the odd text, even when it would fit the field.
    if (!refuses()) {
      summary_.change(blank);
      return;
    }
    // The width is compared with the converted text, as that is what is stored; the message quotes
    // the raw input.
    if (written.size() <= fieldWidth(fieldSlot)) {
      result_.fields[fieldSlot] = std::move(written);
      return;
    }
    fault(fieldSlot, "not of a known form: " + inQuotes(raw) + "; write " + std::string(forms));
  }

  void zip() {
    const std::string written = text(slot::kZip, record_.zip);
    if (trimBlanks(written).empty()) return;
    if (const std::optional<std::string> zip = normalizedZip(written, record_.written)) {
      // A result longer than what was written means zeros were put back: "2134" stored as "02134"
      // is 4 characters against 5.
      if (trimBlanks(written).size() < zip->size()) summary_.change(Change::kZipPadded);
      result_.fields[slot::kZip] = *zip;
      return;
    }
    unknownForm(slot::kZip, written, record_.zip, kZipForms, Change::kZipBlank);
  }

  void phone() {
    ListingFields& fields = result_.fields;
    // The area code's own column is settled first, as the phone number below may carry one to
    // compare with it.
    if (const std::string written = text(slot::kAreaCode, record_.areaCode);
        !trimBlanks(written).empty()) {
      if (const std::optional<std::string> areaCode = normalizedAreaCode(written)) {
        fields[slot::kAreaCode] = *areaCode;
      } else {
        unknownForm(slot::kAreaCode, written, record_.areaCode, "3 digits, such as 505",
                    Change::kPhoneBlank);
      }
    }
    const std::string written = text(slot::kPhone, record_.phone);
    if (trimBlanks(written).empty()) return;
    const std::optional<PhoneNumber> phone = normalizedPhone(written, record_.written);
    if (!phone) {
      unknownForm(slot::kPhone, written, record_.phone, kPhoneForms, Change::kPhoneBlank);
      return;
    }
    if (phone->extensionDropped) summary_.change(Change::kExtensionDropped);
    fields[slot::kPhone] = phone->number;
    if (phone->areaCode.empty()) return;
    std::string& areaCode = fields[slot::kAreaCode];
    // The number's own area code fills an empty field, and for a mending source it replaces what
    // is there. A refusing source with 505 in the column and 575 in the number gets a fault, as
    // neither can be preferred.
    if (areaCode.empty() || !refuses()) {
      areaCode = phone->areaCode;
    } else if (areaCode != phone->areaCode) {
      fault(slot::kPhone, "area code " + phone->areaCode + " differs from area_code " + areaCode +
                              "; leave one of them out");
    }
  }

  // The whole of a shortened field first, then a table's description cells, then free text.
  void describe() {
    DescriptionLayout layout;
    for (const std::string& whole : wholeTexts_) layout.addParagraph(whole);
    // The last cell that holds text, where an overlong description is reported; desc1 when no cell
    // has any.
    size_t lastSlot = slot::kDesc1;
    for (size_t i = 0; i < record_.descLines.size(); ++i) {
      const std::string& cell = record_.descLines[i];
      // Cells beyond the last description line share its slot, so that a fault always names a real
      // field.
      const size_t fieldSlot = slot::kDesc1 + std::min<size_t>(i, field::kDescLineCount - 1);
      if (!cell.empty()) lastSlot = fieldSlot;
      if (cell.find_first_of("\r\n") == std::string::npos) {
        // addCell keeps a short or empty cell on a line of its own, so a table's layout survives.
        layout.addCell(text(fieldSlot, cell));
        continue;
      }
      // Split before conversion, so that each part starts a line of its own in the description.
      const std::vector<std::string_view> parts = paragraphsOf(cell);
      summary_.change(Change::kLineBreaks, static_cast<int64_t>(parts.size()) - 1);
      for (const std::string_view part : parts) layout.addParagraph(text(fieldSlot, part));
    }
    for (const std::string& paragraph : record_.paragraphs) {
      layout.addParagraph(text(slot::kDesc1, paragraph));
    }
    // Counted once for the listing, however many lines were lost.
    if (layout.linesLost() > 0) {
      if (refuses()) {
        fault(lastSlot, "too long: the description takes more than " +
                            std::to_string(field::kDescLineCount) + " lines of " +
                            std::to_string(field::kDescLineWidth) + " characters");
      } else {
        summary_.change(Change::kDescriptionCut);
      }
    }
    const std::vector<std::string> lines = layout.lines();
    // The layout holds no more than kDescLineCount lines, so the index stays within the
    // description fields.
    for (size_t i = 0; i < lines.size(); ++i) result_.fields[slot::kDesc1 + i] = lines[i];
  }

  const PlaceRecord& record_;
  ImportSummary& summary_;
  ComposedListing result_;
  // Filled by fit() and read by describe(), in the order name, street, city.
  std::vector<std::string> wholeTexts_;
};

}  // namespace

ComposedListing composeListing(const PlaceRecord& record, ImportSummary& summary) {
  return Composer(record, summary).run();
}

// Must be called for a composed listing to have its coordinates. The point has west negative and
// the stored text west positive, so a longitude of -105.94 is stored from 105.94.
void placeListing(ListingFields& fields, GeoPoint point) {
  fields[slot::kLatitude] = storedCoordinateText(point.lat);
  fields[slot::kLongitude] = storedCoordinateText(-point.lon);  // west positive
}

}  // namespace wayfarlex::data
