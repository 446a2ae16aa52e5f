#include "search/geography_kind.h"

#include "selection/geography_table.h"

namespace wayfarlex {

namespace {

bool endsWithState(std::string_view text) {
  constexpr std::string_view kState = "(state)";
  return text.size() >= kState.size() && text.substr(text.size() - kState.size()) == kState;
}

}  // namespace

std::string geographyKind(std::string_view geoChoice) {
  if (geoChoice == "all of U.S.A." || geoChoice == "U.S.A. (all)") return "USA";
  if (endsWithState(geoChoice)) return "STATE";
  return "CITY";
}

std::string stateCodeFor(std::string_view geoChoice) {
  // The state entries are the geography table's state rows.
  for (const GeographyRow& row : geographyTable()) {
    if (endsWithState(row.text) && row.text == geoChoice) return std::string(row.text.substr(0, 2));
  }
  return "xx";
}

}  // namespace wayfarlex
