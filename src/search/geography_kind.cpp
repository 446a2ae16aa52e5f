#include "search/geography_kind.h"

#include "selection/geography_table.h"

namespace wayfarlex {

std::string geographyKind(std::string_view geoChoice) {
  if (geoChoice == "all of U.S.A." || geoChoice == "U.S.A. (all)") return "USA";
  if (isStateRow(geoChoice)) return "STATE";
  return "CITY";
}

std::string stateCodeFor(std::string_view geoChoice) {
  // The state entries are the geography table's state rows.
  for (const GeographyRow& row : geographyTable()) {
    if (isStateRow(row.text) && row.text == geoChoice) return std::string(row.text.substr(0, 2));
  }
  return "xx";
}

}  // namespace wayfarlex
