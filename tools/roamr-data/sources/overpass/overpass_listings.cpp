#include "roamr-data/sources/overpass/overpass_listings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "roamr-data/base/markup_text.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/compose/osm_place.h"
#include "roamr-data/compose/osm_place_set.h"
#include "roamr-data/compose/osm_state_boundary.h"
#include "roamr-data/compose/osm_subjects.h"
#include "roamr-data/files/listing_file_writer.h"
#include "roamr-data/json/json_stream.h"

namespace wayfarlex::data {
namespace {

const Json& memberOf(const Json& object, std::string_view key) {
  static const Json kNone;
  if (!object.is_object()) return kNone;
  const auto it = object.find(key);
  return it == object.end() ? kNone : *it;
}

// A fault of the file: it stops the build after the whole file has been read for others.
struct ElementFault {
  std::string reason;
};

// {"lat": ..., "lon": ...}, as nodes, centers and geometry give positions.
std::optional<GeoPoint> pointOf(const Json& object) {
  const Json& lat = memberOf(object, "lat");
  const Json& lon = memberOf(object, "lon");
  if (!lat.is_number() || !lon.is_number()) return std::nullopt;
  const GeoPoint point{lon.get<double>(), lat.get<double>()};
  // Written as not greater rather than less, so that NaN is out too.
  if (!(std::abs(point.lon) <= 180.0) || !(std::abs(point.lat) <= 90.0)) {
    throw ElementFault{"longitude " + numberText(point.lon) + ", latitude " +
                       numberText(point.lat) +
                       " is no place on the earth: longitude -180 to 180, latitude -90 to 90"};
  }
  return point;
}

// The positions of a "geometry" list; a null stands for a node outside the query's box.
std::vector<GeoPoint> pointsOf(const Json& geometry) {
  std::vector<GeoPoint> points;
  if (!geometry.is_array()) return points;
  points.reserve(geometry.size());
  for (const Json& position : geometry) {
    if (const std::optional<GeoPoint> point = pointOf(position)) points.push_back(*point);
  }
  return points;
}

bool samePoint(GeoPoint a, GeoPoint b) { return a.lon == b.lon && a.lat == b.lat; }

bool isClosed(const std::vector<GeoPoint>& points) {
  return points.size() >= 4 && samePoint(points.front(), points.back());
}

// The closed rings that the member ways of a multipolygon make, joined end to end; a chain
// that does not close is no ring.
void addRings(std::vector<std::vector<GeoPoint>> pieces, bool hole,
              std::vector<OutlineRing>& rings) {
  while (!pieces.empty()) {
    std::vector<GeoPoint> ring = std::move(pieces.back());
    pieces.pop_back();
    while (!ring.empty() && !isClosed(ring)) {
      const auto next = std::find_if(pieces.begin(), pieces.end(), [&](const auto& piece) {
        return samePoint(piece.front(), ring.back()) || samePoint(piece.back(), ring.back());
      });
      if (next == pieces.end()) break;
      if (!samePoint(next->front(), ring.back())) std::reverse(next->begin(), next->end());
      ring.insert(ring.end(), next->begin() + 1, next->end());
      pieces.erase(next);
    }
    if (isClosed(ring)) rings.push_back({std::move(ring), hole});
  }
}

std::optional<Outline> relationOutline(const Json& members) {
  std::vector<std::vector<GeoPoint>> outer;
  std::vector<std::vector<GeoPoint>> inner;
  if (!members.is_array()) return std::nullopt;
  for (const Json& member : members) {
    if (memberOf(member, "type") != "way") continue;
    std::vector<GeoPoint> points = pointsOf(memberOf(member, "geometry"));
    if (points.size() < 2) continue;
    (memberOf(member, "role") == "inner" ? inner : outer).push_back(std::move(points));
  }
  std::vector<OutlineRing> rings;
  addRings(std::move(outer), false, rings);
  if (rings.empty()) return std::nullopt;
  addRings(std::move(inner), true, rings);
  return Outline(rings);
}

OsmTagLookup lookupIn(const Json& tags) {
  return [&tags](std::string_view key) -> std::optional<std::string_view> {
    const Json& value = memberOf(tags, key);
    if (!value.is_string()) return std::nullopt;
    return std::string_view(value.get_ref<const std::string&>());
  };
}

bool hasCandidateTag(const Json& tags) {
  if (!tags.is_object()) return false;
  const auto items = tags.items();
  return std::any_of(items.begin(), items.end(), [](const auto& item) {
    return item.value().is_string() &&
           isOsmCandidateTag(item.key(), item.value().template get_ref<const std::string&>());
  });
}

// A tagged way that gives only its nodes' ids: placed once every node of the result is known.
struct WayByNodes {
  Json tags;
  std::vector<int64_t> nodes;
  int64_t id = 0;
};

class OverpassBuild {
 public:
  OverpassBuild(const std::filesystem::path& input, std::ostream& err)
      : input_(input.string()), err_(err) {}

  void element(Json& element) {
    ++elements_;
    try {
      read(element);
    } catch (const ElementFault& fault) {
      if (faults_++ == 0) {
        err_ << kTool << input_ << ":element " << elements_ << ": " << fault.reason << '\n';
      }
    }
  }

  size_t elements() const { return elements_; }

  int finish(const std::filesystem::path& output, OsmImportTally* tallyOut) {
    if (faults_ > 0) {
      err_ << kTool << input_ << ": " << faults_ << " element" << (faults_ == 1 ? "" : "s")
           << " off the earth; " << output.string() << " not written\n";
      return 1;
    }
    placeWaysByNodes();
    std::vector<OsmPlace> places = finishedPlaces(places_, tally_);
    ListingFileWriter out(output);
    std::array<uint8_t, kBlockSize> bytes{};
    for (const OsmPlace& place : places) {
      if (!encodeListingFields(bytes, place.fields)) {
        throw std::logic_error("a place's fields do not fit a listing");
      }
      out.write(bytes);
    }
    tally_.written = static_cast<int64_t>(places.size());
    err_ << kTool << input_ << ": " << tally_.nodes << " nodes, " << tally_.ways << " ways, "
         << tally_.relations << " relations\n";
    printOsmSummary(tally_, err_);
    if (tallyOut != nullptr) *tallyOut = tally_;
    return out.commit(err_) ? 0 : 1;
  }

 private:
  void read(const Json& element) {
    const Json& type = memberOf(element, "type");
    const Json& idValue = memberOf(element, "id");
    const int64_t id = idValue.is_number_integer() ? idValue.get<int64_t>() : 0;
    const Json& tags = memberOf(element, "tags");
    if (type == "node") {
      ++tally_.nodes;
      const std::optional<GeoPoint> point = pointOf(element);
      if (point) nodes_[id] = *point;
      if (point && hasCandidateTag(tags)) add(tags, *point, std::nullopt, OsmObjectKind::kNode, id);
      return;
    }
    const bool way = type == "way";
    if (way) {
      ++tally_.ways;
    } else if (type == "relation") {
      ++tally_.relations;
    } else {
      return;
    }
    std::optional<std::string> state =
        tags.is_object() ? stateOfBoundary(lookupIn(tags)) : std::nullopt;
    if (!state && !hasCandidateTag(tags)) return;
    std::optional<Outline> outline;
    std::optional<GeoPoint> point;
    if (way) {
      const std::vector<GeoPoint> points = pointsOf(memberOf(element, "geometry"));
      if (isClosed(points)) {
        outline.emplace(std::vector<OutlineRing>{{points, false}});
      } else if (!points.empty()) {
        point = points[points.size() / 2];
      }
    } else {
      outline = relationOutline(memberOf(element, "members"));
    }
    if (state) {
      if (outline) places_.addState(std::move(*state), std::move(*outline));
      return;
    }
    if (outline) point = outline->placePoint();
    if (!point) point = pointOf(memberOf(element, "center"));
    if (point) {
      add(tags, *point, std::move(outline), way ? OsmObjectKind::kWay : OsmObjectKind::kRelation,
          id);
    } else if (way && memberOf(element, "nodes").is_array()) {
      WayByNodes pending{tags, {}, id};
      for (const Json& node : memberOf(element, "nodes")) {
        if (node.is_number_integer()) pending.nodes.push_back(node.get<int64_t>());
      }
      waysByNodes_.push_back(std::move(pending));
    } else {
      // Weighed by the table first, so that a place it leaves out is counted for its reason.
      if (osmPlaceFrom(lookupIn(tags), {}, way ? OsmObjectKind::kWay : OsmObjectKind::kRelation, id,
                       tally_)) {
        ++tally_.noOutline;
      }
    }
  }

  void add(const Json& tags, GeoPoint point, std::optional<Outline> outline, OsmObjectKind kind,
           int64_t id) {
    std::optional<OsmPlace> place = osmPlaceFrom(lookupIn(tags), point, kind, id, tally_);
    if (!place) return;
    place->outline = std::move(outline);
    places_.add(std::move(*place));
  }

  // A closed way at its outline, an open one at its middle node, as import-osm places them.
  void placeWaysByNodes() {
    for (const WayByNodes& way : waysByNodes_) {
      std::vector<GeoPoint> points;
      points.reserve(way.nodes.size());
      for (const int64_t node : way.nodes) {
        if (const auto it = nodes_.find(node); it != nodes_.end()) points.push_back(it->second);
      }
      const bool closed = way.nodes.size() >= 4 && way.nodes.front() == way.nodes.back() &&
                          points.size() == way.nodes.size();
      if (closed) {
        Outline outline(std::vector<OutlineRing>{{points, false}});
        const GeoPoint point = outline.placePoint();
        add(way.tags, point, std::move(outline), OsmObjectKind::kWay, way.id);
      } else if (!points.empty()) {
        add(way.tags, points[points.size() / 2], std::nullopt, OsmObjectKind::kWay, way.id);
      } else if (osmPlaceFrom(lookupIn(way.tags), {}, OsmObjectKind::kWay, way.id, tally_)) {
        ++tally_.noOutline;
      }
    }
    waysByNodes_.clear();
  }

  std::string input_;
  std::ostream& err_;
  size_t elements_ = 0;
  size_t faults_ = 0;
  std::unordered_map<int64_t, GeoPoint> nodes_;  // every node's position, for the ways by nodes
  std::vector<WayByNodes> waysByNodes_;
  OsmPlaceSet places_;
  OsmImportTally tally_;
};

struct NotOverpass {};

}  // namespace

int buildFromOverpass(const std::filesystem::path& input, std::istream& in,
                      const std::filesystem::path& output, std::ostream& err,
                      OsmImportTally* tally) {
  const std::string name = input.string();
  try {
    OverpassBuild build(input, err);
    bool overpass = false;
    const JsonStreamEnd end = streamJson(
        in, "elements", [&](Json& element) { build.element(element); },
        [&](Json& rest) {
          if (!rest.is_object()) throw NotOverpass{};
          overpass = true;
        });
    if (end.tooDeep) {
      err << kTool << name << ":element " << build.elements() + 1 << ": " << end.problem << "; "
          << output.string() << " not written\n";
      return 1;
    }
    if (!end.ok) {
      err << kTool << name << ": not Overpass JSON: " << printableText(end.problem, 200) << '\n';
      return 1;
    }
    if (!overpass) throw NotOverpass{};
    return build.finish(output, tally);
  } catch (const NotOverpass&) {
    err << kTool << name << ": not Overpass JSON: no object with \"elements\"\n";
    return 1;
  } catch (const std::runtime_error& e) {
    err << kTool << e.what() << '\n';
    return 1;
  }
}

}  // namespace wayfarlex::data
