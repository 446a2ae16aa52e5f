#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace wayfarlex::data {

// The value of one OpenStreetMap tag of a place, nullopt when the place lacks it.
using OsmTagLookup = std::function<std::optional<std::string_view>(std::string_view key)>;

// A tag value a row asks for: kAnyValue matches any value the tag has.
inline constexpr std::string_view kAnyValue = "*";

// One row of the table from tags to subjects: the place has `key`=`value`, and `alsoKey`=
// `alsoValue` when `alsoKey` is set, and is open to visitors when `visitors` says so.
struct OsmSubjectRow {
  std::string_view key;
  std::string_view value;
  std::string_view alsoKey;
  std::string_view alsoValue;
  bool visitors = false;
  std::vector<std::string_view> subjects;
};

// The rows in the order their subjects are taken.
std::span<const OsmSubjectRow> osmSubjectRows();

// Whether a tag is the main tag of some row: a place that has one is weighed by the table, and
// one that the table then gives no subject is counted as left out for that reason.
bool isOsmCandidateTag(std::string_view key, std::string_view value);

// Open to visitors: a tourism tag, opening hours or a fee, or access=yes or permissive; never
// with access=no or private.
bool isOpenToVisitors(const OsmTagLookup& tags);

// The subjects of every row the place matches, in row order, each once, at most three.
std::vector<std::string_view> osmSubjects(const OsmTagLookup& tags);

}  // namespace wayfarlex::data
