/*
 * Turns the JSON result of an Overpass query into places and state boundaries for a listing sink.
 * readOverpass pulls pieces from the stream and hands each item to OverpassBuild::add, which takes
 * nodes, ways and relations in whatever order they come. Ways that carry only node ids wait until
 * the whole input is read, since their nodes may follow them. Results gather in one place set and
 * reach the sink only in finish, which must therefore come last and sends nothing if an element
 * had a position off the earth.
 */
#include "roamr-data/sources/overpass/overpass_listings.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/markup_text.h"
#include "roamr-data/base/text_conversion.h"
#include "roamr-data/base/tool_message.h"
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

// A fault of the file: it stops the build after the whole file has been read for others.
struct ElementFault {
  std::string reason;
};

// {"lat": ..., "lon": ...}, as nodes, centers and geometry give positions.
std::optional<GeoPoint> pointOf(std::optional<element> value) {
  double lat = 0;
  double lon = 0;
  const std::optional<element> latValue = value ? memberOf(*value, "lat") : std::nullopt;
  const std::optional<element> lonValue = value ? memberOf(*value, "lon") : std::nullopt;
  // Both coordinates must be JSON numbers. A missing or non-numeric one gives no point, which
  // callers treat as "try another source", while a number off the earth throws and so marks the
  // whole element as faulty.
  if (!latValue || !lonValue || latValue->get(lat) != simdjson::SUCCESS ||
      lonValue->get(lon) != simdjson::SUCCESS) {
    return std::nullopt;
  }
  if (std::optional<std::string> off = offTheEarth(lon, lat)) throw ElementFault{std::move(*off)};
  return GeoPoint{lon, lat};
}

// The positions of a "geometry" list; a null stands for a node outside the query's box.
std::vector<GeoPoint> pointsOf(std::optional<element> geometry) {
  std::vector<GeoPoint> points;
  array positions;
  if (!geometry || geometry->get(positions) != simdjson::SUCCESS) return points;
  points.reserve(positions.size());
  for (const element position : positions) {
    if (const std::optional<GeoPoint> point = pointOf(position)) points.push_back(*point);
  }
  return points;
}

// Exact equality, without tolerance: ways join only where their shared end has the very same
// coordinates in both.
bool samePoint(GeoPoint a, GeoPoint b) { return a.lon == b.lon && a.lat == b.lat; }

// The first position is repeated at the end, so the smallest ring is a triangle of four: A, B, C,
// A. A line out and back (A, B, A) has equal ends but only three positions, and is refused.
bool isClosed(const std::vector<GeoPoint>& points) {
  return points.size() >= 4 && samePoint(points.front(), points.back());
}

// The closed rings that the member ways of a multipolygon make, joined end to end; a chain
// that does not close is no ring.
void addRings(std::vector<std::vector<GeoPoint>> pieces, bool hole,
              std::vector<OutlineRing>& rings) {
  // Each pass starts a chain from the last piece and extends it only at its back, which is enough
  // for a chain that closes. With A-B-C and A-D-C, the chain starts as A-D-C, the other piece
  // matches at its end C, is reversed to C-B-A and joined without its first point, giving
  // A-D-C-B-A. Pieces must not be empty, as front and back are read unchecked; relationOutline
  // keeps only those with two points or more.
  while (!pieces.empty()) {
    std::vector<GeoPoint> ring = std::move(pieces.back());
    pieces.pop_back();
    while (!ring.empty() && !isClosed(ring)) {
      const auto next = std::find_if(pieces.begin(), pieces.end(), [&](const auto& piece) {
        return samePoint(piece.front(), ring.back()) || samePoint(piece.back(), ring.back());
      });
      // Nothing continues the chain, so it is dropped by the check after the loop. Its pieces are
      // used up, and the outer loop goes on with those that remain.
      if (next == pieces.end()) break;
      if (!samePoint(next->front(), ring.back())) std::reverse(next->begin(), next->end());
      ring.insert(ring.end(), next->begin() + 1, next->end());
      pieces.erase(next);
    }
    if (isClosed(ring)) rings.push_back({std::move(ring), hole});
  }
}

// Member ways are sorted by role: "inner" makes holes, and every other role, even a missing one,
// counts as outer. Without at least one closed outer ring there is no outline, whatever the holes
// are; an inner chain that stays open merely loses its hole.
std::optional<Outline> relationOutline(std::optional<element> members) {
  std::vector<std::vector<GeoPoint>> outer;
  std::vector<std::vector<GeoPoint>> inner;
  array list;
  if (!members || members->get(list) != simdjson::SUCCESS) return std::nullopt;
  for (const element member : list) {
    if (textOf(memberOf(member, "type")) != "way") continue;
    std::vector<GeoPoint> points = pointsOf(memberOf(member, "geometry"));
    if (points.size() < 2) continue;
    (textOf(memberOf(member, "role")) == "inner" ? inner : outer).push_back(std::move(points));
  }
  std::vector<OutlineRing> rings;
  addRings(std::move(outer), false, rings);
  if (rings.empty()) return std::nullopt;
  addRings(std::move(inner), true, rings);
  return Outline(rings);
}

// An element's tags with text values, kept apart from the parsed file.
using Tags = std::vector<std::pair<std::string, std::string>>;

Tags tagsOf(std::optional<element> value) {
  Tags tags;
  object members;
  if (!value || value->get(members) != simdjson::SUCCESS) return tags;
  for (const auto field : members) {
    std::string_view text;
    if (field.value.get(text) == simdjson::SUCCESS) tags.emplace_back(field.key, text);
  }
  return tags;
}

// The lookup holds a reference to the tags and returns views into them, so it must not outlive
// them or be used after they are moved from. An absent key gives nothing, which differs from a key
// with empty text.
OsmTagLookup lookupIn(const Tags& tags) {
  return [&tags](std::string_view key) -> std::optional<std::string_view> {
    const auto it =
        std::find_if(tags.begin(), tags.end(), [&](const auto& tag) { return tag.first == key; });
    if (it == tags.end()) return std::nullopt;
    return it->second;
  };
}

bool hasCandidateTag(const Tags& tags) {
  return std::any_of(tags.begin(), tags.end(),
                     [](const auto& tag) { return isOsmCandidateTag(tag.first, tag.second); });
}

// A tagged way that gives only its nodes' ids: placed once every node of the result is known.
struct WayByNodes {
  Tags tags;
  std::vector<int64_t> nodes;
  int64_t id = 0;
};

// Collects one input's elements and sends them on together. The sink, summary and error stream are
// held by reference and must outlive it. Call add for each element, then finish once.
class OverpassBuild {
 public:
  OverpassBuild(const std::filesystem::path& input, ListingSink& sink, ImportSummary& summary,
                std::ostream& err)
      : input_(input.string()), sink_(sink), summary_(summary), err_(err) {}

  void add(element value) {
    // Counted before reading, so that the number in a fault message starts at 1 and faulty
    // elements count too.
    ++elements_;
    try {
      read(value);
    } catch (const ElementFault& fault) {
      // Only the first fault is described in full; later ones just raise the count that finish
      // reports.
      if (faults_++ == 0) {
        err_ << kTool << input_ << ":element " << elements_ << ": " << fault.reason << '\n';
      }
    }
  }

  size_t elements() const { return elements_; }

  // False, with the reason on `err`, when an element is at fault.
  bool finish(std::string_view output) {
    if (faults_ > 0) {
      err_ << kTool << input_ << ": " << groupedNumber(faults_) << " element"
           << (faults_ == 1 ? "" : "s") << " off the earth; " << output << " not written\n";
      return false;
    }
    // Has to come before finishedPlaces, because it still adds to the place set, and after the
    // last add, because it looks up nodes from the entire input.
    placeWaysByNodes();
    for (OsmPlace& place : finishedPlaces(places_, tally_, summary_)) {
      sink_.add(std::move(place.fields), place.point);
    }
    sink_.addStateBoundaries(places_.takeStates());
    err_ << kTool << input_ << ": " << groupedNumber(tally_.nodes) << " nodes, "
         << groupedNumber(tally_.ways) << " ways, " << groupedNumber(tally_.relations)
         << " relations\n";
    return true;
  }

 private:
  // Chooses the position of a way or relation in a fixed order: its own geometry, then its
  // "center", then, for a way, its node ids. What has none of these is counted as left out if the
  // tag table would have accepted it.
  void read(element value) {
    const std::optional<std::string_view> type = textOf(memberOf(value, "type"));
    int64_t id = 0;
    // A missing id, or one that is not an integer, becomes 0 and the element is still read.
    if (const std::optional<element> idValue = memberOf(value, "id")) {
      if (idValue->get(id) != simdjson::SUCCESS) id = 0;
    }
    Tags tags = tagsOf(memberOf(value, "tags"));
    if (type == "node") {
      ++tally_.nodes;
      const std::optional<GeoPoint> point = pointOf(value);
      // Stored even for nodes without tags, since ways refer to them by id. If an id comes twice,
      // the later position replaces the earlier.
      if (point) nodes_[id] = *point;
      if (point && hasCandidateTag(tags))
        place(tags, *point, std::nullopt, OsmObjectKind::kNode, id);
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
    // A state boundary is taken as a boundary only, never also as a place, and without an outline
    // it is passed over. Elements that are neither boundary nor candidate stop here, before their
    // geometry is read.
    std::optional<std::string> state = stateOfBoundary(lookupIn(tags));
    if (!state && !hasCandidateTag(tags)) return;
    std::optional<Outline> outline;
    std::optional<GeoPoint> point;
    if (way) {
      const std::vector<GeoPoint> points = pointsOf(memberOf(value, "geometry"));
      if (isClosed(points)) {
        outline.emplace(std::vector<OutlineRing>{{points, false}});
      } else if (!points.empty()) {
        // An open way sits at its middle position: index 2 of five points, and also index 2 of
        // four.
        point = points[points.size() / 2];
      }
    } else {
      outline = relationOutline(memberOf(value, "members"));
    }
    if (state) {
      if (outline) places_.addState(std::move(*state), std::move(*outline));
      return;
    }
    if (outline) point = outline->placePoint();
    if (!point) point = pointOf(memberOf(value, "center"));
    array nodes;
    if (point) {
      place(tags, *point, std::move(outline), way ? OsmObjectKind::kWay : OsmObjectKind::kRelation,
            id);
    } else if (const std::optional<element> list = memberOf(value, "nodes");
               way && list && list->get(nodes) == simdjson::SUCCESS) {
      // The tags are moved out here, which is possible because the way is not placed until finish.
      WayByNodes pending{std::move(tags), {}, id};
      for (const element node : nodes) {
        int64_t ref = 0;
        if (node.get(ref) == simdjson::SUCCESS) pending.nodes.push_back(ref);
      }
      waysByNodes_.push_back(std::move(pending));
    } else {
      // Weighed by the table first, so that a place it leaves out is counted for its reason.
      if (osmPlaceFrom(lookupIn(tags), {}, way ? OsmObjectKind::kWay : OsmObjectKind::kRelation, id,
                       summary_)) {
        summary_.leaveOut(LeftOut::kNoOutline);
      }
    }
  }

  void place(const Tags& tags, GeoPoint point, std::optional<Outline> outline, OsmObjectKind kind,
             int64_t id) {
    // The tags may still be refused here, as hasCandidateTag is only a first sieve; then nothing
    // is added and the outline is discarded.
    std::optional<OsmPlace> place = osmPlaceFrom(lookupIn(tags), point, kind, id, summary_);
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
        // Nodes that the result does not contain are skipped, so the list may be shorter than the
        // way.
        if (const auto it = nodes_.find(node); it != nodes_.end()) points.push_back(it->second);
      }
      // Closure is judged by node ids, and every node must have been found. For ids 1, 2, 3, 4, 1
      // with node 3 missing, four points remain for five ids, so the way is treated as open and
      // placed at index 2, the position of node 4.
      const bool closed = way.nodes.size() >= 4 && way.nodes.front() == way.nodes.back() &&
                          points.size() == way.nodes.size();
      if (closed) {
        Outline outline(std::vector<OutlineRing>{{points, false}});
        const GeoPoint point = outline.placePoint();
        place(way.tags, point, std::move(outline), OsmObjectKind::kWay, way.id);
      } else if (!points.empty()) {
        place(way.tags, points[points.size() / 2], std::nullopt, OsmObjectKind::kWay, way.id);
      } else if (osmPlaceFrom(lookupIn(way.tags), {}, OsmObjectKind::kWay, way.id, summary_)) {
        summary_.leaveOut(LeftOut::kNoOutline);
      }
    }
    waysByNodes_.clear();
  }

  std::string input_;
  ListingSink& sink_;
  ImportSummary& summary_;
  std::ostream& err_;
  size_t elements_ = 0;
  size_t faults_ = 0;
  std::unordered_map<int64_t, GeoPoint> nodes_;  // every node's position, for the ways by nodes
  std::vector<WayByNodes> waysByNodes_;
  OsmPlaceSet places_;
  OsmImportTally tally_;
};

// Thrown by readOverpass from two places so that both end in the same message.
struct NotOverpass {};

}  // namespace

// Returns false, with a message on `err`, for malformed or too deeply nested JSON, a root without
// the expected shape, or faulty elements. Each of these returns before the sink is touched, though
// the summary may already hold counts of places left out.
bool readOverpass(const std::filesystem::path& input, std::istream& in, ListingSink& sink,
                  ImportSummary& summary, std::ostream& err, std::string_view output) {
  const std::string name = input.string();
  try {
    OverpassBuild build(input, sink, summary, err);
    JsonPieces pieces(in, "elements");
    bool overpass = false;
    for (;;) {
      element value;
      const JsonPieces::Piece piece = pieces.next(value);
      if (piece == JsonPieces::Piece::kEnd) break;
      if (piece == JsonPieces::Piece::kTooDeep) {
        // The piece at fault was never passed to add, so its number is one past the count so far.
        err << kTool << name << ":element " << build.elements() + 1 << ": nested deeper than "
            << kMostItemDepth << " levels; " << output << " not written\n";
        return false;
      }
      if (piece == JsonPieces::Piece::kMalformed) {
        err << kTool << name << ": not Overpass JSON: " << pieces.problem() << " (element "
            << build.elements() + 1 << ")\n";
        return false;
      }
      if (piece == JsonPieces::Piece::kItem) {
        build.add(value);
      } else if (value.is_object()) {
        // Remembered rather than inferred from the element count, so that a result with an empty
        // "elements" list can still succeed.
        overpass = true;
      } else {
        throw NotOverpass{};
      }
    }
    if (!overpass) throw NotOverpass{};
    return build.finish(output);
  } catch (const NotOverpass&) {
    err << kTool << name << ": not Overpass JSON: no object with \"elements\"\n";
    return false;
  }
}

}  // namespace wayfarlex::data
