/*
 * Builds a PlaceRecord from an object's tags and has composeListing() turn it into a listing.
 * RecordReader does each lookup through text(), which gives an empty string for a missing tag and
 * a blank one alike, so the code after it needs only one test. The record asks for kMend, so odd
 * characters in tags are mended, not refused.
 */
#include "roamr-data/compose/osm_place.h"

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/blank_trim.h"

namespace wayfarlex::data {
namespace {

bool isBlankText(std::string_view text) { return trimBlanks(text, " \t\r\n").empty(); }

class RecordReader {
 public:
  explicit RecordReader(const OsmTagLookup& tags) : tags_(tags) {}

  // Blanks are trimmed for the test only; a value that has text is returned just as the tag holds
  // it.
  std::string text(std::string_view key) const {
    const std::optional<std::string_view> value = tags_(key);
    if (!value || isBlankText(*value)) return {};
    return std::string(*value);
  }

  // The order of the keys is their rank: "contact:phone" is used only when "phone" is missing or
  // blank.
  std::string firstText(std::initializer_list<std::string_view> keys) const {
    for (const std::string_view key : keys) {
      if (std::string value = text(key); !value.empty()) return value;
    }
    return {};
  }

  PlaceRecord record() const {
    PlaceRecord record;
    record.faults = FaultRule::kMend;
    record.written = UsTextSource::kOsmTag;
    const std::vector<std::string_view> subjects = osmSubjects(tags_);
    // Subjects beyond the record's slots are dropped, so the order osmSubjects() gives decides
    // which stay.
    for (size_t i = 0; i < subjects.size() && i < record.subjects.size(); ++i) {
      record.subjects[i] = subjects[i];
    }
    record.name = text("name");
    record.street = text("addr:street");
    // A house number without a street is dropped; "12" and "Main Street" become "12 Main Street".
    if (std::string number = text("addr:housenumber"); !number.empty() && !record.street.empty()) {
      record.street = number + " " + record.street;
    }
    record.city = text("addr:city");
    record.state = text("addr:state");
    record.zip = text("addr:postcode");
    record.phone = firstText({"phone", "contact:phone"});
    describe(record.paragraphs);
    return record;
  }

 private:
  // The place's own words first, then when it opens, what it costs and where to read more.
  void describe(std::vector<std::string>& paragraphs) const {
    if (std::string description = text("description"); !description.empty()) {
      paragraphs.push_back(std::move(description));
    }
    if (const std::string hours = text("opening_hours"); !hours.empty()) {
      paragraphs.push_back("Open " + hours + ".");
    }
    // Only the exact values "yes" and "no" have sentences of their own; another is quoted, so "5
    // USD" gives "Admission: 5 USD."
    if (const std::string fee = text("fee"); fee == "yes") {
      paragraphs.emplace_back("There is an admission fee.");
    } else if (fee == "no") {
      paragraphs.emplace_back("Admission is free.");
    } else if (!fee.empty()) {
      paragraphs.push_back("Admission: " + fee + ".");
    }
    if (const std::string web = firstText({"website", "contact:website", "url"}); !web.empty()) {
      // No full stop, unlike the other paragraphs: it would read as part of the address.
      paragraphs.push_back("More at " + web);
    }
  }

  // A reference, so the lookup has to outlive the reader; osmRecord() uses the reader only within
  // one expression.
  const OsmTagLookup& tags_;
};

}  // namespace

PlaceRecord osmRecord(const OsmTagLookup& tags) { return RecordReader(tags).record(); }

ComposedListing osmListing(const OsmTagLookup& tags, ImportSummary& summary) {
  return composeListing(osmRecord(tags), summary);
}

}  // namespace wayfarlex::data
