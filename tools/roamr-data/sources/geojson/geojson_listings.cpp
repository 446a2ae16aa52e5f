#include "roamr-data/sources/geojson/geojson_listings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "roamr-data/base/ascii_case.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/markup_text.h"
#include "roamr-data/base/other_tags.h"
#include "roamr-data/base/problem_log.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/text_decoding.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/csv_listing.h"
#include "roamr-data/compose/listing_sink.h"
#include "roamr-data/compose/osm_import_tally.h"
#include "roamr-data/compose/osm_place.h"
#include "roamr-data/compose/osm_place_set.h"
#include "roamr-data/compose/osm_state_boundary.h"
#include "roamr-data/compose/osm_subjects.h"
#include "roamr-data/json/json_pieces.h"

namespace wayfarlex::data {
namespace {

using simdjson::dom::array;
using simdjson::dom::element;
using simdjson::dom::object;

// Thrown for a position of the geometry that is no place on the earth, with the reason.
struct OutOfRange {
  std::string reason;
};

std::optional<GeoPoint> pointOf(element position) {
  array numbers;
  if (position.get(numbers) != simdjson::SUCCESS || numbers.size() < 2) return std::nullopt;
  auto at = numbers.begin();
  double lon = 0;
  double lat = 0;
  if ((*at).get(lon) != simdjson::SUCCESS || (*++at).get(lat) != simdjson::SUCCESS) {
    return std::nullopt;
  }
  if (std::optional<std::string> off = offTheEarth(lon, lat)) throw OutOfRange{std::move(*off)};
  return GeoPoint{lon, lat};
}

// The rings of a Polygon's coordinates, the first the outer one.
void addPolygon(element polygon, std::vector<OutlineRing>& rings) {
  array ringList;
  if (polygon.get(ringList) != simdjson::SUCCESS) return;
  bool first = true;
  for (const element ringValue : ringList) {
    OutlineRing ring;
    ring.hole = !first;
    first = false;
    array positions;
    if (ringValue.get(positions) != simdjson::SUCCESS) continue;
    for (const element position : positions) {
      if (const std::optional<GeoPoint> point = pointOf(position)) ring.points.push_back(*point);
    }
    if (ring.points.size() >= 4) rings.push_back(std::move(ring));
  }
}

// Where a feature's geometry puts its place: a Point where it is, a line at its middle
// position, an area as import-osm places it (with its outline).
struct FeaturePlace {
  GeoPoint point;
  std::optional<Outline> outline;
  bool isPoint = false;
};

std::optional<FeaturePlace> placeOf(std::optional<element> geometry) {
  if (!geometry) return std::nullopt;
  const std::optional<std::string_view> type = textOf(memberOf(*geometry, "type"));
  const std::optional<element> coordinates = memberOf(*geometry, "coordinates");
  if (!type || !coordinates) return std::nullopt;
  if (*type == "Point") {
    const std::optional<GeoPoint> point = pointOf(*coordinates);
    if (!point) return std::nullopt;
    return FeaturePlace{*point, std::nullopt, true};
  }
  array positions;
  if (*type == "LineString") {
    if (coordinates->get(positions) != simdjson::SUCCESS || positions.size() == 0) {
      return std::nullopt;
    }
    auto middle = positions.begin();
    for (size_t i = 0; i < positions.size() / 2; ++i) ++middle;
    const std::optional<GeoPoint> point = pointOf(*middle);
    if (!point) return std::nullopt;
    return FeaturePlace{*point, std::nullopt, false};
  }
  std::vector<OutlineRing> rings;
  if (*type == "Polygon") {
    addPolygon(*coordinates, rings);
  } else if (*type == "MultiPolygon" && coordinates->get(positions) == simdjson::SUCCESS) {
    for (const element polygon : positions) addPolygon(polygon, rings);
  }
  if (rings.empty()) return std::nullopt;
  Outline outline(rings);
  const GeoPoint point = outline.placePoint();
  return FeaturePlace{point, std::move(outline), false};
}

// An object's members, their keys in lower case: keys match in any case, as a CSV's headers
// do ("Name" is name). Of two keys the same but for case, the first is found.
struct Member {
  std::string key;
  element value;
};

void gather(object members, std::vector<Member>& into) {
  into.clear();
  for (const auto field : members) into.push_back({inLowerCase(field.key), field.value});
}

const Member* find(const std::vector<Member>& members, std::string_view key) {
  const auto it = std::find_if(members.begin(), members.end(),
                               [&](const Member& member) { return member.key == key; });
  return it == members.end() ? nullptr : &*it;
}

// A feature that find wrote, or a GIS tool with the listing's columns: its properties name
// subject1 and name, in any case or by their other names, as CSV headers do.
bool isListingFeature(const std::vector<Member>& properties) {
  bool subject = false;
  bool name = false;
  for (const Member& member : properties) {
    const std::optional<size_t> fieldSlot = listingFieldNamed(member.key);
    subject = subject || fieldSlot == slot::kSubject1;
    name = name || fieldSlot == slot::kName;
  }
  return subject && name;
}

class GeoJsonBuild {
 public:
  GeoJsonBuild(const std::filesystem::path& input, ListingSink& sink, ImportSummary& summary,
               std::ostream& err)
      : input_(input), sink_(sink), summary_(summary), problems_(err) {
    std::vector<FieldProblem> unused;
    std::vector<std::string> ignored;
    columns_ = CsvColumns::fromHeader(header_, unused, ignored);
  }

  void feature(element feature) {
    const size_t number = ++features_;
    object properties;
    if (const std::optional<element> value = memberOf(feature, "properties");
        !value || value->get(properties) != simdjson::SUCCESS) {
      problem(number, "feature", "not a GeoJSON feature with properties");
      return;
    }
    std::optional<FeaturePlace> place;
    try {
      place = placeOf(memberOf(feature, "geometry"));
    } catch (const OutOfRange& out) {
      problem(number, "geometry", out.reason);
      return;
    }
    gather(properties, properties_);
    if (isListingFeature(properties_)) {
      listingFeature(place, number);
      return;
    }
    object tags;
    if (const Member* member = find(properties_, "tags");
        member != nullptr && member->value.get(tags) == simdjson::SUCCESS) {
      gather(tags, properties_);
    }
    osmFeature(place, number);
  }

  size_t features() const { return features_; }

  // False, with the problems on `err`, when a listing feature is at fault.
  bool finish(std::string_view output) {
    if (problems_.refuse(input_.string(), output)) return false;
    for (OsmPlace& place : finishedPlaces(osmPlaces_, tally_, summary_)) {
      sink_.add(std::move(place.fields), place.point);
    }
    sink_.addStateBoundaries(osmPlaces_.takeStates());
    return true;
  }

 private:
  void problem(size_t number, std::string_view column, const std::string& reason) {
    problems_.report(std::string(kTool) + input_.string() + ":feature " + std::to_string(number) +
                     ":" + printableText(column) + ": " + reason);
  }

  // Checked as a CSV row of the same fields, the coordinates from the geometry.
  void listingFeature(const std::optional<FeaturePlace>& place, size_t number) {
    if (!place || !place->isPoint) {
      problem(number, "geometry", "a listing needs a Point");
      return;
    }
    // The properties by the field they name, as CSV headers name them; the geometry gives the
    // coordinates.
    row_.assign(header_.size(), std::string());
    row_[slot::kLatitude] = numberText(place->point.lat);
    row_[slot::kLongitude] = numberText(place->point.lon);
    for (const Member& member : properties_) {
      const std::optional<size_t> fieldSlot = listingFieldNamed(member.key);
      if (!fieldSlot || *fieldSlot == slot::kLatitude || *fieldSlot == slot::kLongitude ||
          member.value.is_null()) {
        continue;
      }
      std::string_view text;
      if (member.value.get(text) != simdjson::SUCCESS) {
        problem(number, member.key, "not text");
        return;
      }
      row_[*fieldSlot].assign(text);
    }
    summary_.countRead();
    ListingFields fields;
    GeoPoint point;
    const std::vector<FieldProblem> faults =
        listingFromCsvRow(row_, *columns_, decoder_, summary_, fields, point);
    for (const FieldProblem& fault : faults) problem(number, fault.column, fault.reason);
    // Into the sink as it is read, so that memory does not grow with the file; after the first
    // fault nothing will be written, and the rest is only read for its faults.
    if (faults.empty() && problems_.count() == 0) sink_.add(std::move(fields), point);
  }

  // The tags of the properties (or of their "tags" member), with those a GIS export keeps in
  // other_tags, each after the columns it has of its own.
  void osmFeature(const std::optional<FeaturePlace>& place, size_t number) {
    tags_.clear();
    std::optional<OtherTags> other;
    for (const Member& member : properties_) {
      std::string_view text;
      if (member.value.get(text) != simdjson::SUCCESS) continue;
      if (member.key == "other_tags") {
        other = parseOtherTags(text);
      } else {
        tags_.emplace_back(member.key, text);
      }
    }
    if (other) {
      for (auto& [key, value] : *other) key = inLowerCase(key);
      for (const auto& [key, value] : *other) tags_.emplace_back(key, value);
    }
    const OsmTagLookup lookup = [this](std::string_view key) -> std::optional<std::string_view> {
      const std::string lower = inLowerCase(key);
      const auto it = std::find_if(tags_.begin(), tags_.end(),
                                   [&](const auto& tag) { return tag.first == lower; });
      if (it == tags_.end()) return std::nullopt;
      return it->second;
    };
    // A state's outline, kept for the places in it.
    if (std::optional<std::string> state = stateOfBoundary(lookup)) {
      if (place && place->outline) osmPlaces_.addState(std::move(*state), *place->outline);
      return;
    }
    const bool candidate = std::any_of(tags_.begin(), tags_.end(), [](const auto& tag) {
      return isOsmCandidateTag(tag.first, tag.second);
    });
    if (!candidate) return;
    const OsmObjectKind kind = place && place->isPoint ? OsmObjectKind::kNode : OsmObjectKind::kWay;
    std::optional<OsmPlace> osmPlace = osmPlaceFrom(lookup, place ? place->point : GeoPoint{}, kind,
                                                    static_cast<int64_t>(number), summary_);
    if (!osmPlace) return;
    if (!place) {
      summary_.leaveOut(LeftOut::kNoOutline);
      return;
    }
    osmPlace->outline = place->outline;
    osmPlaces_.add(std::move(*osmPlace));
  }

  const std::filesystem::path& input_;
  ListingSink& sink_;
  ImportSummary& summary_;
  ProblemLog problems_;
  const std::vector<std::string> header_ = csvHeader();
  std::optional<CsvColumns> columns_;
  std::vector<std::string> row_;  // a listing feature's fields, in the header's order
  std::vector<Member> properties_;
  std::vector<std::pair<std::string, std::string>> tags_;
  TextDecoder decoder_{TextEncoding::kUtf8};
  OsmPlaceSet osmPlaces_;
  OsmImportTally tally_;
  size_t features_ = 0;
};

struct NotGeoJson {};

}  // namespace

bool readGeoJson(const std::filesystem::path& input, std::istream& in, ListingSink& sink,
                 ImportSummary& summary, std::ostream& err, std::string_view output) {
  const std::string name = input.string();
  try {
    GeoJsonBuild build(input, sink, summary, err);
    JsonPieces pieces(in, "features");
    bool geoJson = false;
    for (;;) {
      element value;
      const JsonPieces::Piece piece = pieces.next(value);
      if (piece == JsonPieces::Piece::kEnd) break;
      if (piece == JsonPieces::Piece::kTooDeep) {
        err << kTool << name << ":feature " << build.features() + 1 << ": nested deeper than "
            << kMostItemDepth << " levels; " << output << " not written\n";
        return false;
      }
      if (piece == JsonPieces::Piece::kMalformed) {
        err << kTool << name << ": not GeoJSON: " << pieces.problem() << " (feature "
            << build.features() + 1 << ")\n";
        return false;
      }
      if (piece == JsonPieces::Piece::kItem) {
        build.feature(value);
        continue;
      }
      const std::optional<std::string_view> type = textOf(memberOf(value, "type"));
      if (type == "Feature") {
        build.feature(value);
      } else if (type != "FeatureCollection") {
        throw NotGeoJson{};
      }
      geoJson = true;
    }
    if (!geoJson) throw NotGeoJson{};
    return build.finish(output);
  } catch (const NotGeoJson&) {
    err << kTool << name << ": not GeoJSON: no FeatureCollection or Feature\n";
    return false;
  }
}

}  // namespace wayfarlex::data
