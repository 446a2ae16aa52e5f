#include "roamr-data/base/geography_entry.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/system/blank_trim.h"
#include "roamr-data/base/ascii_case.h"
#include "roamr-data/base/tool_message.h"

namespace wayfarlex::data {
namespace {

// The candidates a message names before it only counts the rest.
constexpr size_t kMostNamed = 10;

// How many leading characters the two texts share, in any case.
size_t sharedStart(std::string_view a, std::string_view b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && lowerAscii(a[n]) == lowerAscii(b[n])) ++n;
  return n;
}

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string listOf(const std::vector<const GeographyRow*>& rows) {
  std::string text;
  for (size_t i = 0; i < rows.size() && i < kMostNamed; ++i) {
    text += (i == 0 ? "" : ", ") + quoted(rows[i]->text);
  }
  if (rows.size() > kMostNamed) {
    text += ", ... (" + groupedNumber(static_cast<int64_t>(rows.size() - kMostNamed)) + " more)";
  }
  return text;
}

// "CALIFORNIA" of "CA CALIFORNIA (state)".
std::string_view stateName(const GeographyRow& row) {
  constexpr std::string_view kMark = " (state)";
  std::string_view name = row.text.substr(row.stateCode.size() + 1);
  if (name.ends_with(kMark)) name.remove_suffix(kMark.size());
  return name;
}

// The state a code or a name gives, in any case: CA, ca, california, "New Mexico"; the list
// writes DC as D.C., and people write it out as well.
const GeographyRow* stateNamed(std::string_view typed) {
  typed = trimBlanks(typed);
  if (sameInAnyCase(typed, "District of Columbia")) typed = "DC";
  for (const GeographyRow& row : geographyTable()) {
    if (row.kind != GeographyKind::kState) continue;
    if (sameInAnyCase(typed, row.stateCode) || sameInAnyCase(typed, stateName(row))) return &row;
  }
  return nullptr;
}

}  // namespace

EntryLookup lookUpGeographyEntry(std::string_view typed) {
  const auto& table = geographyTable();
  for (const GeographyRow& row : table) {
    if (sameInAnyCase(typed, row.text)) return {&row, {}};
  }
  if (const GeographyRow* state = stateNamed(typed)) return {state, {}};
  std::vector<const GeographyRow*> starting;
  for (const GeographyRow& row : table) {
    const size_t shared = sharedStart(typed, row.text);
    if (shared == typed.size() && shared == row.text.size()) return {&row, {}};
    if (shared == typed.size()) starting.push_back(&row);
  }
  if (starting.size() == 1) return {starting.front(), {}};
  if (!typed.empty() && starting.size() > 1) {
    return {nullptr, "--in=" + std::string(typed) + " could be any of " +
                         groupedNumber(static_cast<int64_t>(starting.size())) +
                         " entries: " + listOf(starting)};
  }
  // None begins so: the entries that share the longest start with it are the likeliest meant.
  size_t longest = 0;
  for (const GeographyRow& row : table) longest = std::max(longest, sharedStart(typed, row.text));
  std::vector<const GeographyRow*> nearest;
  for (const GeographyRow& row : table) {
    if (longest > 0 && sharedStart(typed, row.text) == longest) nearest.push_back(&row);
  }
  std::string problem = "--in=" + std::string(typed) + " is no geography entry";
  if (!nearest.empty()) problem += "; the nearest: " + listOf(nearest);
  return {nullptr, problem + " (roamr-data find --list-entries lists them all)"};
}

}  // namespace wayfarlex::data
