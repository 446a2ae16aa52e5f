/*
 * Turns the typed words of a find into the criteria a search takes, or into a sentence saying what
 * is wrong with them. findCriteriaFor first refuses words that do not go together, then follows
 * one of two routes: setName for a name search, or setGeography, which ends in setSubjects. A
 * point adds to the second route a box for the search and the exact point and radius for the
 * distance test. criteriaWords goes the other way and describes finished criteria in words.
 */
#include "roamr-data/commands/find_criteria.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string_view>

#include "listing/subject_vocabulary.h"
#include "platform/system/code_page.h"
#include "query/criteria_rules.h"
#include "query/great_circle.h"
#include "query/name_match.h"
#include "roamr-data/base/ascii_case.h"
#include "roamr-data/base/geography_entry.h"
#include "roamr-data/base/markup_text.h"
#include "roamr-data/base/text_conversion.h"

namespace wayfarlex::data {
namespace {

// The whole text must be one finite number. from_chars skips no leading space and takes no plus
// sign, so " 5" and "+5" fail, "5x" fails by its leftover, and "inf" is parsed but then refused.
std::optional<double> parseDouble(std::string_view text) {
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string subjectNames() {
  std::string names;
  for (const std::string_view name : kSubjectNames) names += std::string(name) + ", ";
  return names + "all";
}

// The three subject lists as the criteria form leaves them: the subjects in order, "not used"
// after them, and only the first "all subjects" kept, the other lists then "not used".
std::string setSubjects(const std::vector<std::string>& typed, Criteria& criteria) {
  if (typed.size() > 3) return "at most three --subject";
  // The starting state is that of no subject typed; the first typed one overwrites "all subjects".
  std::array<std::string, 3> lists = {std::string(kAllSubjects), std::string(kNotUsed),
                                      std::string(kNotUsed)};
  for (size_t k = 0; k < typed.size(); ++k) {
    const std::string& word = typed[k];
    if (sameInAnyCase(word, "all") || sameInAnyCase(word, kAllSubjects)) {
      lists[k] = kAllSubjects;
      continue;
    }
    bool known = false;
    for (const std::string_view name : kSubjectNames) {
      if (sameInAnyCase(word, name)) {
        // The vocabulary's own spelling is stored, so "museum" becomes "MUSEUM".
        lists[k] = name;
        known = true;
      }
    }
    if (!known) return "--subject=" + word + " is no subject; the subjects: " + subjectNames();
  }
  // Run after the lists are filled, since an "all" typed in a later place affects the earlier ones
  // too.
  keepOneAllSubjects(lists);
  criteria.Subject1 = lists[0];
  criteria.Subject2 = lists[1];
  criteria.Subject3 = lists[2];
  return {};
}

std::string setGeography(const FindAsked& asked, Criteria& criteria) {
  criteria.SearchType = SearchKind::kGeography;
  // The first row of the table stands for the whole country, the choice when --in is absent.
  const GeographyRow* row = &geographyTable().front();
  if (asked.in) {
    const EntryLookup lookup = lookUpGeographyEntry(*asked.in);
    if (lookup.row == nullptr) return lookup.problem;
    row = lookup.row;
  }
  criteria.GeoChoice = row->text;
  criteria.CenterLat = row->latitude;
  criteria.CenterLon = row->longitude;
  // Set for states and the country as well, though --range may change it for a city alone.
  criteria.RangeCode = Range::kMedium;
  if (asked.range) {
    if (row->kind != GeographyKind::kCity) {
      return "--range is for a city, and \"" + std::string(row->text) + "\" is none";
    }
    const std::optional<Range> range = rangeOfMiles(*asked.range);
    if (!range) return "--range=" + *asked.range + " is not 10, 50 or 100";
    criteria.RangeCode = *range;
  }
  // Other kinds leave the text blank, which criteriaWords relies on to leave out the range.
  if (row->kind == GeographyKind::kCity) criteria.RangeText = rangeText(criteria.RangeCode);
  return setSubjects(asked.subjects, criteria);
}

// The typed name in code page 850, as the name entry's text box would hold it.
std::string setName(const std::string& typed, Criteria& criteria) {
  std::string cp850;
  size_t characters = 0;
  for (std::string_view rest = typed; !rest.empty(); ++characters) {
    const Utf8Step step = decodeUtf8(rest);
    // A length of 0 marks malformed text; going on would remove nothing from the rest and loop
    // forever.
    if (step.length == 0) return "--name is not UTF-8 text";
    const std::optional<uint8_t> byte = typedCharToCp850(step.cp);
    if (!byte) return "--name holds " + codePointName(step.cp) + ", which code page 850 has not";
    cp850 += static_cast<char>(*byte);
    rest.remove_prefix(step.length);
  }
  // Counts characters rather than UTF-8 bytes: an é takes two bytes as typed but adds one here.
  if (characters > kLongestTypedName) {
    return "--name is " + std::to_string(characters) + " characters long; the name entry takes " +
           std::to_string(kLongestTypedName);
  }
  criteria.SearchType = SearchKind::kName;
  criteria.SearchName = nameSearchText(cp850);
  criteria.NameShown = criteria.SearchName;
  // Tests the converted search text, not the typed one, as that is what the search would use.
  if (criteria.SearchName.empty()) return "--name is empty";
  return {};
}

std::optional<NearPoint> nearPointFor(const std::string& near, const std::string& radius) {
  // Splits at the first comma; a second one stays in the longitude's text and makes parseDouble
  // refuse it. "37.81,-122.29" with a radius of "25" gives the point 37.81, -122.29 and 25 miles.
  const size_t comma = near.find(',');
  if (comma == std::string::npos) return std::nullopt;
  const std::optional<double> lat = parseDouble(std::string_view(near).substr(0, comma));
  const std::optional<double> lon = parseDouble(std::string_view(near).substr(comma + 1));
  const std::optional<double> miles = parseDouble(radius);
  // The limits themselves pass, so 90, 180 and a radius of 0 are accepted.
  if (!lat || !lon || !miles || std::abs(*lat) > 90 || std::abs(*lon) > 180 || *miles < 0) {
    return std::nullopt;
  }
  return NearPoint{*lat, *lon, *miles};
}

}  // namespace

FindCriteria findCriteriaFor(const FindAsked& asked) {
  FindCriteria found;
  if (asked.name && (asked.in || asked.range || asked.near || !asked.subjects.empty())) {
    found.problem = "--name searches names alone: no --in, --range, --near or --subject with it";
  } else if (asked.near && (asked.in || asked.range)) {
    found.problem = "--near searches round a point of its own: no --in or --range with it";
  } else if (asked.near.has_value() != asked.radius.has_value()) {
    // Also catches --radius beside --name, which the first test lets by. Past this point a present
    // `near` guarantees a present `radius`, so both can be dereferenced below.
    found.problem = "--near and --radius go together";
  } else if (asked.name) {
    found.problem = setName(*asked.name, found.criteria);
  } else {
    // With --near there is no --in, so this sets the whole country and the subjects, and the box
    // then narrows the search.
    found.problem = setGeography(asked, found.criteria);
    if (found.problem.empty() && asked.near) {
      found.near = nearPointFor(*asked.near, *asked.radius);
      if (!found.near) {
        found.problem = "--near=" + *asked.near + " --radius=" + *asked.radius +
                        " is not LATITUDE,LONGITUDE in signed degrees and MILES";
      } else {
        // Only the listings in the box round the point have their distance worked out.
        found.criteria.NearBox =
            boxAround(found.near->latitude, found.near->longitude, found.near->radiusMiles);
      }
    }
  }
  return found;
}

std::string criteriaWords(const FindCriteria& found) {
  const Criteria& c = found.criteria;
  // The name is kept in code page 850 and has to be converted back for UTF-8 output.
  if (c.SearchType == SearchKind::kName) return "names with \"" + cp850ToUtf8(c.NameShown) + "\"";
  std::string subjects;
  for (const std::string* subject : {&c.Subject1, &c.Subject2, &c.Subject3}) {
    // Unused lists are skipped, so one subject gives "MUSEUM" and not a trail of "not used".
    if (subject->empty() || *subject == kNotUsed) continue;
    subjects += (subjects.empty() ? "" : ", ") + *subject;
  }
  std::string where;
  if (found.near) {
    where = "within " + numberText(found.near->radiusMiles) + " miles of " +
            numberText(found.near->latitude) + "," + numberText(found.near->longitude);
  } else {
    where = c.GeoChoice;
    // A state or the country leaves the range blank.
    if (c.RangeText.find_first_not_of(' ') != std::string::npos) where += ", " + c.RangeText;
  }
  return subjects.empty() ? where : where + ", " + subjects;
}

}  // namespace wayfarlex::data
