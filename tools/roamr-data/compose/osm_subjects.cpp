/*
 * Turns a place's tags into subjects by walking one fixed table from top to bottom. osmSubjects
 * tests each row through rowMatches, which asks for the main tag, then the second tag if the row
 * has one, then whether visitors may enter. The order of the rows decides which subjects win when
 * a place matches more than the limit allows. isOsmCandidateTag looks at the main tags alone.
 */
#include "roamr-data/compose/osm_subjects.h"

#include <algorithm>

namespace wayfarlex::data {
namespace {

constexpr size_t kMostSubjects = 3;

// Rows with a second tag come before the row of their main tag alone, so that a museum of art
// is ART before it is only a MUSEUM.
const std::vector<OsmSubjectRow>& rows() {
  // Built at the first call and kept until the program ends, so the span and the subject views
  // handed out stay valid.
  static const std::vector<OsmSubjectRow> table = {
      {"tourism", "museum", "museum", "art", false, {"ART", "MUSEUM"}},
      {"tourism", "museum", "museum", "history", false, {"HISTORY", "MUSEUM"}},
      {"tourism", "museum", "museum", "local", false, {"HISTORY", "MUSEUM"}},
      {"tourism", "museum", "museum", "science", false, {"SCIENCE", "MUSEUM"}},
      {"tourism", "museum", "museum", "technology", false, {"SCIENCE", "MUSEUM"}},
      {"tourism", "museum", "museum", "railway", false, {"RAILROAD", "MUSEUM"}},
      {"tourism", "museum", "museum", "aviation", false, {"AVIATION", "MUSEUM"}},
      {"tourism", "museum", "museum", "maritime", false, {"MARITIME", "MUSEUM"}},
      {"tourism", "museum", "museum", "transport", false, {"AUTOMOBILES", "MUSEUM"}},
      {"tourism", "museum", "", "", false, {"MUSEUM"}},
      {"tourism", "gallery", "", "", false, {"ART"}},
      {"tourism", "zoo", "", "", false, {"ZOO"}},
      {"tourism", "aquarium", "", "", false, {"AQUARIUM"}},
      {"tourism", "theme_park", "", "", false, {"AMUSEMENT PARK"}},
      {"leisure", "water_park", "", "", false, {"AMUSEMENT PARK"}},
      {"amenity", "planetarium", "", "", false, {"ASTRONOMY", "SCIENCE"}},
      {"man_made", "observatory", "", "", true, {"ASTRONOMY", "SCIENCE"}},
      {"leisure", "garden", "garden:type", "botanical", false, {"BOTANIC GARDEN"}},
      {"natural", "cave_entrance", "", "", true, {"CAVE", "NATURE"}},
      {"historic", "ship", "", "", true, {"MARITIME", "HISTORY"}},
      {"man_made", "lighthouse", "", "", true, {"MARITIME", "HISTORY"}},
      {"railway", "preserved", "", "", false, {"RAILROAD", "HISTORY"}},
      {"historic", kAnyValue, "", "", true, {"HISTORY"}},
      {"boundary", "national_park", "", "", false, {"PARK", "NATURE"}},
      {"boundary",
       "protected_area",
       "protection_title",
       "National Park",
       false,
       {"PARK", "NATURE"}},
      {"boundary", "protected_area", "protection_title", "State Park", false, {"PARK"}},
      {"boundary", "protected_area", "protection_title", "County Park", false, {"PARK"}},
      {"boundary",
       "protected_area",
       "protection_title",
       "National Wildlife Refuge",
       false,
       {"WILDLIFE REFUGE", "NATURE"}},
      {"leisure", "park", "park:type", "state_park", false, {"PARK"}},
      {"leisure", "park", "park:type", "county_park", false, {"PARK"}},
      {"leisure", "nature_reserve", "", "", false, {"NATURE"}},
  };
  return table;
}

// A missing tag matches nothing, not even kAnyValue.
bool valueMatches(std::optional<std::string_view> have, std::string_view want) {
  return have && (want == kAnyValue || *have == want);
}

bool rowMatches(const OsmSubjectRow& row, const OsmTagLookup& tags) {
  if (!valueMatches(tags(row.key), row.value)) return false;
  if (!row.alsoKey.empty() && !valueMatches(tags(row.alsoKey), row.alsoValue)) return false;
  // Only rows marked for visitors ask this: a museum with access=private keeps its subject, a
  // lighthouse with it gets none from its row.
  return !row.visitors || isOpenToVisitors(tags);
}

}  // namespace

std::span<const OsmSubjectRow> osmSubjectRows() { return rows(); }

bool isOsmCandidateTag(std::string_view key, std::string_view value) {
  // The second tag and the visitors mark are ignored here, so leisure=park is a candidate although
  // osmSubjects gives it nothing without a fitting park:type.
  return std::any_of(rows().begin(), rows().end(), [&](const OsmSubjectRow& row) {
    return row.key == key && (row.value == kAnyValue || row.value == value);
  });
}

bool isOpenToVisitors(const OsmTagLookup& tags) {
  // A refusal is tested before the signs of welcome below, so access=private wins over a fee or
  // opening hours.
  if (const auto access = tags("access"); access && (*access == "no" || *access == "private")) {
    return false;
  }
  // The mere presence of these tags counts, whatever their value: fee=no is enough.
  if (tags("tourism") || tags("opening_hours") || tags("fee")) return true;
  const auto access = tags("access");
  return access && (*access == "yes" || *access == "permissive");
}

std::vector<std::string_view> osmSubjects(const OsmTagLookup& tags) {
  std::vector<std::string_view> subjects;
  for (const OsmSubjectRow& row : rows()) {
    if (!rowMatches(row, tags)) continue;
    for (const std::string_view subject : row.subjects) {
      // With tourism=museum, museum=art and historic=building, the first row gives ART and MUSEUM,
      // the plain museum row repeats MUSEUM, which is skipped, and the historic row adds HISTORY
      // as the third and last.
      if (subjects.size() < kMostSubjects &&
          std::find(subjects.begin(), subjects.end(), subject) == subjects.end()) {
        subjects.push_back(subject);
      }
    }
  }
  return subjects;
}

}  // namespace wayfarlex::data
