/*
 * Finds a state code from text or from a point. stateFromText settles two-letter codes itself and
 * passes longer text to stateFromName, which searches the geography table. For a point,
 * stateHolding takes the first of the given boundaries that holds it, and OutlineStates asks a
 * locator that it keeps between calls.
 */
#include "roamr-data/compose/state_rule.h"

#include <algorithm>
#include <cctype>

#include "listing/geography_table.h"
#include "platform/system/blank_trim.h"
#include "roamr-data/base/ascii_case.h"
#include "roamr-data/base/vocabulary.h"

namespace wayfarlex::data {
namespace {

// "AK ALASKA (state)" is Alaska's row.
std::optional<std::string> stateFromName(std::string_view name) {
  constexpr std::string_view kStateMark = " (state)";
  const std::string wanted = inAsciiCapitals(name);
  // The table calls it "D.C.".
  if (wanted == "DISTRICT OF COLUMBIA") return "DC";
  for (const GeographyRow& row : geographyTable()) {
    // The size test keeps the length below from wrapping round zero. "AK ALASKA (state)" has 17
    // characters; less 3 for the code and its blank and 8 for the mark, the 6 of "ALASKA" are
    // left.
    if (row.kind != GeographyKind::kState || row.text.size() < 3 + kStateMark.size()) continue;
    if (row.text.substr(3, row.text.size() - 3 - kStateMark.size()) == wanted) {
      return std::string(row.stateCode);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> stateFromText(std::string_view text) {
  std::string code = inAsciiCapitals(trimBlanks(text));
  if (code.size() == 5 && code.starts_with("US-")) code.erase(0, 3);
  // Two letters are never tried as a name: "us-nm" has become "NM" by now, and an unknown pair
  // gives kOutsideStates.
  if (code.size() == 2 && std::isalpha(static_cast<unsigned char>(code[0])) &&
      std::isalpha(static_cast<unsigned char>(code[1]))) {
    return isStateCode(code) ? code : std::string(kOutsideStates);
  }
  return stateFromName(trimBlanks(text));
}

std::optional<std::string> stateHolding(GeoPoint point, const StateBoundaries& boundaries) {
  const auto state = std::find_if(boundaries.begin(), boundaries.end(),
                                  [&](const auto& entry) { return entry.second.contains(point); });
  if (state == boundaries.end()) return std::nullopt;
  return state->first;
}

std::optional<std::string> OutlineStates::stateAt(GeoPoint point) {
  if (!locator_) locator_.emplace();
  const std::string_view state = locator_->stateNear(point.lat, point.lon);
  if (state.empty()) return std::nullopt;
  return std::string(state);
}

}  // namespace wayfarlex::data
