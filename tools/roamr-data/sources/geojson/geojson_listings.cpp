#include "roamr-data/sources/geojson/geojson_listings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/base/other_tags.h"
#include "roamr-data/base/problem_log.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/text_decoding.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/csv_listing.h"
#include "roamr-data/compose/osm_place.h"
#include "roamr-data/compose/osm_place_set.h"
#include "roamr-data/compose/osm_state_boundary.h"
#include "roamr-data/compose/osm_subjects.h"
#include "roamr-data/files/listing_file_writer.h"
#include "roamr-data/json/json_stream.h"

namespace wayfarlex::data {
namespace {

// Thrown for a position of the geometry that is no place on the earth.
struct OutOfRange {
  GeoPoint point;
};

std::optional<GeoPoint> pointOf(const Json& position) {
  if (!position.is_array() || position.size() < 2 || !position[0].is_number() ||
      !position[1].is_number()) {
    return std::nullopt;
  }
  const GeoPoint point{position[0].get<double>(), position[1].get<double>()};
  // Written as not greater rather than less, so that NaN is out too.
  if (!(std::abs(point.lon) <= 180.0) || !(std::abs(point.lat) <= 90.0)) throw OutOfRange{point};
  return point;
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

const Json& memberOf(const Json& object, std::string_view key) {
  static const Json kNone;
  if (!object.is_object()) return kNone;
  const auto it = object.find(key);
  return it == object.end() ? kNone : *it;
}

std::optional<FeaturePlace> placeOf(const Json& geometry) {
  const Json& typeValue = memberOf(geometry, "type");
  if (!typeValue.is_string()) return std::nullopt;
  const std::string& type = typeValue.get_ref<const std::string&>();
  const Json& coordinates = memberOf(geometry, "coordinates");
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

std::string lowered(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

// The text of a property, nullopt for a number, a list or nothing.
std::optional<std::string_view> textOf(const Json& object, std::string_view key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return std::string_view(it->get_ref<const std::string&>());
}

// A feature that find wrote: its properties are the listing's fields.
bool isListingFeature(const Json& properties) {
  return properties.contains("subject1") && properties.contains("name");
}

class GeoJsonBuild {
 public:
  GeoJsonBuild(const std::filesystem::path& input, const std::filesystem::path& output,
               std::ostream& err)
      : input_(input), output_(output), err_(err), problems_(err) {
    std::vector<FieldProblem> unused;
    std::vector<std::string> ignored;
    columns_ = CsvColumns::fromHeader(header_, unused, ignored);
  }

  void feature(Json& feature) {
    const size_t number = ++features_;
    Json& properties =
        feature.is_object() && feature.contains("properties") ? feature["properties"] : feature;
    if (!feature.is_object() || !properties.is_object() || &properties == &feature) {
      problem(number, "feature", "not a GeoJSON feature with properties");
      return;
    }
    std::optional<FeaturePlace> place;
    try {
      place = placeOf(memberOf(feature, "geometry"));
    } catch (const OutOfRange& out) {
      problem(number, "geometry",
              "longitude " + numberText(out.point.lon) + ", latitude " + numberText(out.point.lat) +
                  " is no place on the earth: longitude -180 to 180, latitude -90 to 90");
      return;
    }
    lowerKeys(properties);
    if (isListingFeature(properties)) {
      listingFeature(properties, place, number);
    } else {
      Json& tags = properties.contains("tags") && properties["tags"].is_object()
                       ? properties["tags"]
                       : properties;
      lowerKeys(tags);
      addOtherTags(tags);
      osmFeature(tags, place, number);
    }
  }

  size_t features() const { return features_; }

  int finish(OsmImportTally* tallyOut) {
    if (problems_.count() > 0) {
      problems_.finish(std::string(kTool) + input_.string() + ": ");
      err_ << kTool << input_.string() << ": " << problems_.count() << " problem"
           << (problems_.count() == 1 ? "" : "s") << "; " << output_.string() << " not written\n";
      return 1;
    }
    std::vector<OsmPlace> places = finishedPlaces(osmPlaces_, tally_);
    for (const OsmPlace& place : places) write(place.fields);
    tally_.written = static_cast<int64_t>(places.size());
    if (tally_.written + tally_.leftOut() > 0) printOsmSummary(tally_, err_);
    if (tallyOut != nullptr) *tallyOut = tally_;
    return output().commit(err_) ? 0 : 1;
  }

 private:
  // Keys in any case, as a CSV's headers: "Name" is name. Of two keys the same but for case,
  // the first is kept.
  static void lowerKeys(Json& object) {
    const auto lowerKey = [](const auto& item) {
      return std::none_of(item.key().begin(), item.key().end(),
                          [](unsigned char c) { return c >= 'A' && c <= 'Z'; });
    };
    const auto items = object.items();
    if (std::all_of(items.begin(), items.end(), lowerKey)) return;
    Json result = Json::object();
    for (auto& [key, value] : object.items()) {
      std::string lower = lowered(key);
      if (!result.contains(lower)) result[lower] = std::move(value);
    }
    object = std::move(result);
  }

  // Opened with the first listing: a listing feature is written as it is read, so that memory
  // does not grow with the file.
  ListingFileWriter& output() {
    if (!out_) out_.emplace(output_);
    return *out_;
  }

  void write(const ListingFields& fields) {
    if (!encodeListingFields(bytes_, fields)) {
      throw std::logic_error("a feature's fields do not fit a listing");
    }
    output().write(bytes_);
  }

  // The tags a GIS export keeps in other_tags, each beside the columns it has of its own.
  static void addOtherTags(Json& tags) {
    const auto it = tags.find("other_tags");
    if (it == tags.end() || !it->is_string()) return;
    const std::optional<OtherTags> other = parseOtherTags(it->get_ref<const std::string&>());
    if (!other) return;
    for (const auto& [key, value] : *other) {
      if (std::string lower = lowered(key); !tags.contains(lower)) tags[lower] = value;
    }
  }

  void problem(size_t number, std::string_view column, const std::string& reason) {
    problems_.report(std::string(kTool) + input_.string() + ":feature " + std::to_string(number) +
                     ":" + printableText(column) + ": " + reason);
  }

  // Checked as a CSV row of the same fields, the coordinates from the geometry.
  void listingFeature(Json& properties, const std::optional<FeaturePlace>& place, size_t number) {
    if (!place || !place->isPoint) {
      problem(number, "geometry", "a listing needs a Point");
      return;
    }
    std::vector<std::string>& row = row_;
    row.resize(header_.size());
    for (size_t column = 0; column < header_.size(); ++column) {
      const std::string& name = header_[column];
      if (name == "latitude") {
        row[column] = numberText(place->point.lat);
      } else if (name == "longitude") {
        row[column] = numberText(place->point.lon);
      } else if (const auto it = properties.find(name); it == properties.end() || it->is_null()) {
        row[column].clear();
      } else if (it->is_string()) {
        row[column] = std::move(it->get_ref<std::string&>());
      } else {
        problem(number, name, "not text");
        return;
      }
    }
    ListingFields listing;
    const std::vector<FieldProblem> faults = listingFromCsvRow(row, *columns_, decoder_, listing);
    for (const FieldProblem& fault : faults) problem(number, fault.column, fault.reason);
    // After the first fault nothing will be kept; the rest is only read for its faults.
    if (faults.empty() && problems_.count() == 0) write(listing);
  }

  void osmFeature(const Json& tags, const std::optional<FeaturePlace>& place, size_t number) {
    const OsmTagLookup lookup = [&tags](std::string_view key) {
      return textOf(tags, lowered(key));
    };
    // A state's outline, kept for the places in it.
    if (std::optional<std::string> state = stateOfBoundary(lookup)) {
      if (place && place->outline) osmPlaces_.addState(std::move(*state), *place->outline);
      return;
    }
    const bool candidate = std::any_of(tags.items().begin(), tags.items().end(), [](auto item) {
      return item.value().is_string() &&
             isOsmCandidateTag(item.key(), item.value().template get_ref<const std::string&>());
    });
    if (!candidate) return;
    const OsmObjectKind kind = place && place->isPoint ? OsmObjectKind::kNode : OsmObjectKind::kWay;
    std::optional<OsmPlace> osmPlace = osmPlaceFrom(lookup, place ? place->point : GeoPoint{}, kind,
                                                    static_cast<int64_t>(number), tally_);
    if (!osmPlace) return;
    if (!place) {
      ++tally_.noOutline;
      return;
    }
    osmPlace->outline = place->outline;
    osmPlaces_.add(std::move(*osmPlace));
  }

 private:
  const std::filesystem::path& input_;
  const std::filesystem::path& output_;
  std::ostream& err_;
  ProblemLog problems_;
  const std::vector<std::string> header_ = csvHeader();
  std::optional<CsvColumns> columns_;
  std::vector<std::string> row_;  // a listing feature's fields, in the header's order
  TextDecoder decoder_{TextEncoding::kUtf8};
  std::optional<ListingFileWriter> out_;
  std::array<uint8_t, kBlockSize> bytes_{};
  OsmPlaceSet osmPlaces_;
  OsmImportTally tally_;
  size_t features_ = 0;
};

struct NotGeoJson {};

}  // namespace

int buildFromGeoJson(const std::filesystem::path& input, std::istream& in,
                     const std::filesystem::path& output, std::ostream& err,
                     OsmImportTally* tally) {
  const std::string name = input.string();
  try {
    GeoJsonBuild build(input, output, err);
    bool geoJson = false;
    const JsonStreamEnd end = streamJson(
        in, "features", [&](Json& feature) { build.feature(feature); },
        [&](Json& rest) {
          const Json& type = memberOf(rest, "type");
          if (type == "Feature") {
            build.feature(rest);
          } else if (type != "FeatureCollection") {
            throw NotGeoJson{};
          }
          geoJson = true;
        });
    if (end.tooDeep) {
      err << kTool << name << ":feature " << build.features() + 1 << ": " << end.problem << "; "
          << output.string() << " not written\n";
      return 1;
    }
    if (!end.ok) {
      err << kTool << name << ": not GeoJSON: " << printableText(end.problem, 200) << '\n';
      return 1;
    }
    if (!geoJson) throw NotGeoJson{};
    return build.finish(tally);
  } catch (const NotGeoJson&) {
    err << kTool << name << ": not GeoJSON: no FeatureCollection or Feature\n";
    return 1;
  } catch (const std::runtime_error& e) {
    err << kTool << e.what() << '\n';
    return 1;
  }
}

}  // namespace wayfarlex::data
