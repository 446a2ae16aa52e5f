#include "roamr-data/sources/geojson/geojson_listings.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roamr-data/base/markup_text.h"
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
#include "roamr-data/compose/osm_subjects.h"

namespace wayfarlex::data {
namespace {

using Json = nlohmann::json;

std::optional<GeoPoint> pointOf(const Json& position) {
  if (!position.is_array() || position.size() < 2 || !position[0].is_number() ||
      !position[1].is_number()) {
    return std::nullopt;
  }
  return GeoPoint{position[0].get<double>(), position[1].get<double>()};
}

// The rings of a Polygon's coordinates, the first the outer one.
void addPolygon(const Json& polygon, std::vector<OutlineRing>& rings) {
  if (!polygon.is_array()) return;
  for (size_t r = 0; r < polygon.size(); ++r) {
    OutlineRing ring;
    ring.hole = r > 0;
    if (!polygon[r].is_array()) continue;
    for (const Json& position : polygon[r]) {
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

std::optional<FeaturePlace> placeOf(const Json& geometry) {
  if (!geometry.is_object() || !geometry.contains("type") || !geometry["type"].is_string()) {
    return std::nullopt;
  }
  const std::string& type = geometry["type"].get_ref<const std::string&>();
  const Json& coordinates = geometry.value("coordinates", Json());
  if (type == "Point") {
    const std::optional<GeoPoint> point = pointOf(coordinates);
    if (!point) return std::nullopt;
    return FeaturePlace{*point, std::nullopt, true};
  }
  if (type == "LineString") {
    if (!coordinates.is_array() || coordinates.empty()) return std::nullopt;
    const std::optional<GeoPoint> point = pointOf(coordinates[coordinates.size() / 2]);
    if (!point) return std::nullopt;
    return FeaturePlace{*point, std::nullopt, false};
  }
  std::vector<OutlineRing> rings;
  if (type == "Polygon") {
    addPolygon(coordinates, rings);
  } else if (type == "MultiPolygon" && coordinates.is_array()) {
    for (const Json& polygon : coordinates) addPolygon(polygon, rings);
  }
  if (rings.empty()) return std::nullopt;
  Outline outline(rings);
  const GeoPoint point = outline.placePoint();
  return FeaturePlace{point, std::move(outline), false};
}

// The text of a property, nullopt for a number, a list or nothing.
std::optional<std::string_view> textOf(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return std::string_view(it->get_ref<const std::string&>());
}

// A feature that find wrote: its properties are the listing's fields.
// A feature that find wrote, or a GIS tool with the listing's columns: its properties name
// subject1 and name, in any case or by their other names, as CSV headers do.
bool isListingFeature(const Json& properties) {
  bool subject = false;
  bool name = false;
  for (const auto& item : properties.items()) {
    const std::optional<size_t> fieldSlot = listingFieldNamed(item.key());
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
    columns_ = CsvColumns::fromHeader(csvHeader(), unused, ignored);
  }

  void feature(const Json& feature, size_t number) {
    if (!feature.is_object() || !feature.value("properties", Json::object()).is_object()) {
      problem(number, "feature", "not a GeoJSON feature with properties");
      return;
    }
    try {
      readFeature(feature, number);
    } catch (const Json::exception& e) {
      // The library's words without its "[json.exception.type_error.302] ".
      const std::string_view what = e.what();
      const size_t end = what.find("] ");
      problem(number, "feature",
              "not as GeoJSON has it: " +
                  printableText(end == std::string_view::npos ? what : what.substr(end + 2), 200));
    }
  }

  void readFeature(const Json& feature, size_t number) {
    const Json& properties = feature.value("properties", Json::object());
    const std::optional<FeaturePlace> place = placeOf(feature.value("geometry", Json()));
    if (isListingFeature(properties)) {
      listingFeature(properties, place, number);
    } else {
      const Json& tags = properties.contains("tags") && properties["tags"].is_object()
                             ? properties["tags"]
                             : properties;
      osmFeature(tags, place, number);
    }
  }

  // False, with the problems on `err`, when a listing feature is at fault.
  bool finish(std::string_view output) {
    if (problems_.refuse(input_.string(), output)) return false;
    for (Listing& listing : listings_) sink_.add(std::move(listing.fields), listing.point);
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
  void listingFeature(const Json& properties, const std::optional<FeaturePlace>& place,
                      size_t number) {
    if (!place || !place->isPoint) {
      problem(number, "geometry", "a listing needs a Point");
      return;
    }
    // The properties by the field they name; the geometry gives the coordinates.
    std::vector<std::string> row(kFieldCount);
    row[slot::kLatitude] = numberText(place->point.lat);
    row[slot::kLongitude] = numberText(place->point.lon);
    for (const auto& item : properties.items()) {
      const std::optional<size_t> fieldSlot = listingFieldNamed(item.key());
      if (!fieldSlot || *fieldSlot == slot::kLatitude || *fieldSlot == slot::kLongitude ||
          item.value().is_null()) {
        continue;
      }
      if (!item.value().is_string()) {
        problem(number, item.key(), "not text");
        return;
      }
      row[*fieldSlot] = item.value().get<std::string>();
    }
    summary_.countRead();
    Listing listing;
    const std::vector<FieldProblem> faults =
        listingFromCsvRow(row, *columns_, decoder_, summary_, listing.fields, listing.point);
    for (const FieldProblem& fault : faults) problem(number, fault.column, fault.reason);
    if (faults.empty()) listings_.push_back(std::move(listing));
  }

  void osmFeature(const Json& tags, const std::optional<FeaturePlace>& place, size_t number) {
    const OsmTagLookup lookup = [&tags](std::string_view key) { return textOf(tags, key); };
    if (stateBoundary(lookup)) {
      if (place && place->outline) {
        osmPlaces_.addState(std::string(lookup("ISO3166-2")->substr(3)), *place->outline);
      }
      return;
    }
    const bool candidate = std::any_of(tags.items().begin(), tags.items().end(), [](auto item) {
      return item.value().is_string() &&
             isOsmCandidateTag(item.key(), item.value().template get_ref<const std::string&>());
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

  // A state's boundary=administrative, admin_level=4 outline, kept for the places in it.
  bool stateBoundary(const OsmTagLookup& tags) {
    const auto boundary = tags("boundary");
    const auto level = tags("admin_level");
    const auto code = tags("ISO3166-2");
    if (!boundary || *boundary != "administrative" || !level || *level != "4" || !code) {
      return false;
    }
    return code->size() == 5 && code->starts_with("US-") && isStateCode(code->substr(3));
  }

  struct Listing {
    ListingFields fields;
    GeoPoint point;
  };

  const std::filesystem::path& input_;
  ListingSink& sink_;
  ImportSummary& summary_;
  ProblemLog problems_;
  std::optional<CsvColumns> columns_;
  TextDecoder decoder_{TextEncoding::kUtf8};
  std::vector<Listing> listings_;
  OsmPlaceSet osmPlaces_;
  OsmImportTally tally_;
};

}  // namespace

bool isGeoJsonPath(const std::filesystem::path& path) {
  std::string extension = path.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".geojson" || extension == ".json";
}

bool readGeoJson(const std::filesystem::path& input, std::istream& in, ListingSink& sink,
                 ImportSummary& summary, std::ostream& err, std::string_view output) {
  Json document;
  try {
    document = Json::parse(in);
  } catch (const Json::exception& e) {
    err << kTool << input.string() << ": not GeoJSON: " << printableText(e.what(), 200) << '\n';
    return false;
  }
  const Json* features = nullptr;
  Json single = Json::array();
  if (document.is_object() && textOf(document, "type") == "FeatureCollection" &&
      document.contains("features") && document["features"].is_array()) {
    features = &document["features"];
  } else if (document.is_object() && textOf(document, "type") == "Feature") {
    single.push_back(document);
    features = &single;
  } else {
    err << kTool << input.string() << ": not GeoJSON: no FeatureCollection or Feature\n";
    return false;
  }
  GeoJsonBuild build(input, sink, summary, err);
  size_t number = 0;
  for (const Json& feature : *features) build.feature(feature, ++number);
  return build.finish(output);
}

}  // namespace wayfarlex::data
