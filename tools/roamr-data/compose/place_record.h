#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "roamr-data/compose/osm_geometry.h"
#include "roamr-data/compose/zip_and_phone.h"

namespace wayfarlex::data {

// What a source's faults do: a table that people write by hand refuses the row with the field
// that is wrong, so that it can be mended; tags and registers mend what they can, leave the
// rest blank or out, and count it.
enum class FaultRule { kRefuse, kMend };

// One place as every reader hands it to the composer: its text in UTF-8 as the source holds it
// (any case, blanks and line breaks as written), its coordinates in signed degrees.
struct PlaceRecord {
  FaultRule faults = FaultRule::kRefuse;
  UsTextSource written = UsTextSource::kTable;  // how the ZIP and phone were written
  std::array<std::string, 3> subjects;          // in slot order; a tag's table decides them
  std::string name;
  std::string street;
  std::string city;
  std::string state;  // a code or a name; empty when the source names none
  std::string zip;
  std::string areaCode;
  std::string phone;
  // A table's description cells, each from its own line (desc1 in the first), and then free
  // text, each paragraph wrapped onto the lines after them.
  std::vector<std::string> descLines;
  std::vector<std::string> paragraphs;
  std::optional<GeoPoint> point;  // empty when the source places it later (an outline)
};

}  // namespace wayfarlex::data
