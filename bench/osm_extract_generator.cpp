// Writes a synthetic OpenStreetMap extract of the contiguous US for the import-osm benchmark:
//   osm_extract_generator NODES OUT.osm.pbf [SEED]
// Its make-up follows a national extract: most nodes belong to ways (buildings of four corners,
// roads of ten nodes), a few of the rest carry everyday tags, about one node in 10,000 is a place
// of the import's table (some unnamed, some closed to visitors, some in Puerto Rico), one
// building in 3,000 is a museum and one closed way in 2,000 a park; multipolygon parks with a hole,
// route relations over the roads, and 51 state boundaries (a grid of rectangles over the
// country, each side a way of 500 nodes) with their ISO3166-2 codes. The same seed gives the
// same file.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <osmium/builder/attr.hpp>
#include <osmium/io/pbf_output.hpp>
#include <osmium/io/writer.hpp>
#include <osmium/memory/buffer.hpp>
#include <osmium/osm/location.hpp>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace osmium::builder::attr;  // NOLINT(google-build-using-namespace): the builder's DSL

// A cell of the 9 by 6 grid is 57 / 9, about 6.33, degrees wide and 24 / 6 = 4 degrees high.
constexpr double kSouth = 25.0;
constexpr double kNorth = 49.0;
constexpr double kWest = -124.0;
constexpr double kEast = -67.0;
constexpr int kGridColumns = 9;
constexpr int kGridRows = 6;
// The boundaries take 54 cells x 4 sides x 500 = 108,000 nodes whatever the size asked for;
// writeNodes() takes them off the target first.
constexpr int kSideNodes = 500;
constexpr size_t kFlushAt = 8 * 1024 * 1024;
const osmium::Timestamp kTime{uint32_t{1700000000}};

// Indexed by grid cell in writeRelations() and by node id in placeNode(), so a code has no bearing
// on where its cell or place lies.
const char* const kStates[] = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA",
                               "HI", "IA", "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME",
                               "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ", "NM",
                               "NV", "NY", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX",
                               "UT", "VA", "VT", "WA", "WI", "WV", "WY"};
// Has to equal the length of kStates, since it bounds both the modulo and the cell test. The
// grid's 54 cells must not be fewer, or some states would get no boundary.
constexpr int kStateCount = 51;

enum class WayKind : uint8_t { kBuilding, kMuseumBuilding, kPark, kRoad, kRingOuter, kRingInner };

// A way noted while its nodes are written and emitted later by writeWays(). Its nodes have
// consecutive ids, so the first id and a count stand for the whole list. The 500-node boundary
// sides would overflow the 8-bit count and are kept in boundarySides_ instead.
struct WayPlan {
  int64_t firstNode;
  uint8_t nodeCount;
  WayKind kind;
};

// Writes nodes, then ways, then relations, each phase leaving the ids the next one refers to.
// Objects collect in one buffer that flush() passes to the writer, and the id counters only rise,
// so the file comes out sorted by type and then by id.
class Generator {
 public:
  Generator(int64_t nodes, const std::string& path, uint32_t seed)
      : target_(nodes),
        random_(seed),
        writer_(osmium::io::File(path), header(), osmium::io::overwrite::allow) {}

  // The order is fixed: writeNodes() fills ways_ and boundarySides_, writeWays() turns them into
  // way ids, and writeRelations() uses those ids as members. The forced flush hands over the
  // part-filled last buffer, and close() finishes the file and lets a write error surface as an
  // exception.
  void run() {
    writeNodes();
    writeWays();
    writeRelations();
    flush(true);
    writer_.close();
  }

 private:
  static osmium::io::Header header() {
    osmium::io::Header h;
    h.set("generator", "wayfarlex osm_extract_generator");
    return h;
  }

  double uniform(double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random_);
  }
  // True once in inN calls on average; inN must be at least 1. Each call uses up random numbers,
  // so adding, removing or reordering one changes everything generated after it.
  bool chance(int inN) { return std::uniform_int_distribution<int>(0, inN - 1)(random_) == 0; }

  // Called after each object. The writer takes the buffer over, so a fresh one must replace it
  // before the next object is added. Buffers hold twice the threshold, which leaves room for the
  // object that crosses it.
  void flush(bool always = false) {
    if (always || buffer_.committed() > kFlushAt) {
      writer_(std::move(buffer_));
      buffer_ = osmium::memory::Buffer(kFlushAt * 2, osmium::memory::Buffer::auto_grow::yes);
    }
  }

  // Ids start at 1 and have no gaps, which square(), the roads and the boundary sides rely on when
  // they note only a first id.
  void node(double lon, double lat) {
    osmium::builder::add_node(buffer_, _id(++nodeId_), _version(1), _timestamp(kTime),
                              _location(osmium::Location{lon, lat}));
    flush();
  }

  // A place of the import's table: named, with an address and phone most of the time.
  void placeNode(double lon, double lat) {
    static const char* const kinds[][4] = {{"tourism", "museum", "museum", "history"},
                                           {"tourism", "museum", "museum", "art"},
                                           {"tourism", "museum", "", ""},
                                           {"tourism", "gallery", "", ""},
                                           {"tourism", "zoo", "", ""},
                                           {"historic", "fort", "tourism", "attraction"},
                                           {"historic", "memorial", "", ""},
                                           {"man_made", "lighthouse", "fee", "yes"},
                                           {"leisure", "garden", "garden:type", "botanical"},
                                           {"amenity", "planetarium", "", ""}};
    // The upper bound 9 is the last row of the table and has to change with it; an empty third
    // column means the kind has a single tag.
    const auto& kind = kinds[std::uniform_int_distribution<int>(0, 9)(random_)];
    // nodeId_ is still the previous node's id here. With nodeId_ at 12344 the node becomes 12345,
    // named "Place 12345", with phone 555-4344 (1000 + 12344 % 9000) and house number 645 (12344 %
    // 900 + 1).
    const std::string name = "Place " + std::to_string(nodeId_ + 1);
    const std::string phone = "(505) 555-" + std::to_string(1000 + nodeId_ % 9000);
    std::vector<std::pair<std::string, std::string>> tags = {{kind[0], kind[1]}};
    if (kind[2][0] != '\0') tags.emplace_back(kind[2], kind[3]);
    if (!chance(20)) tags.emplace_back("name", name);
    if (chance(2))
      tags.emplace_back("addr:state", chance(50) ? "PR" : kStates[nodeId_ % kStateCount]);
    if (chance(2)) {
      tags.emplace_back("addr:housenumber", std::to_string(nodeId_ % 900 + 1));
      tags.emplace_back("addr:street", "Main Street");
      tags.emplace_back("addr:city", "Springfield");
      tags.emplace_back("addr:postcode", "87501-1234");
      tags.emplace_back("phone", phone);
      tags.emplace_back("opening_hours", "Mo-Fr 09:00-17:00");
      tags.emplace_back("website", "https://example.org/" + std::to_string(nodeId_));
    }
    osmium::builder::add_node(buffer_, _id(++nodeId_), _version(3), _timestamp(kTime),
                              _location(osmium::Location{lon, lat}), _tags(tags));
    flush();
  }

  void everydayNode(double lon, double lat) {
    static const char* const kinds[][2] = {{"highway", "crossing"},   {"amenity", "bench"},
                                           {"shop", "convenience"},   {"natural", "tree"},
                                           {"amenity", "restaurant"}, {"power", "pole"}};
    const auto& kind = kinds[std::uniform_int_distribution<int>(0, 5)(random_)];
    osmium::builder::add_node(buffer_, _id(++nodeId_), _version(2), _timestamp(kTime),
                              _location(osmium::Location{lon, lat}), _tag(kind[0], kind[1]));
    flush();
  }

  // Corners run anticlockwise from the south-west. The first corner is not written again: way()
  // closes the ring by repeating its id.
  void square(double lon, double lat, double half, WayKind kind) {
    const int64_t first = nodeId_ + 1;
    node(lon - half, lat - half);
    node(lon + half, lat - half);
    node(lon + half, lat + half);
    node(lon - half, lat + half);
    ways_.push_back({first, 4, kind});
  }

  void writeNodes() {
    const int64_t boundaryNodes = int64_t{kGridColumns} * kGridRows * 4 * kSideNodes;
    const int64_t ordinary = target_ - boundaryNodes;
    // One pass adds at most ten nodes, so stopping 40 short cannot overshoot. Single nodes then
    // fill the gap, and the boundary nodes bring the total to exactly target_.
    while (nodeId_ < ordinary - 40) {
      // The 0.01 degree margin equals the half side of the largest square, so every shape stays
      // inside the country's box.
      const double lon = uniform(kWest + 0.01, kEast - 0.01);
      const double lat = uniform(kSouth + 0.01, kNorth - 0.01);
      // Percentages of shapes, not of nodes: a road adds ten nodes where a lone point adds one. A
      // place needs pick 98 or 99 and then one chance in 60, so one pass in 3,000 makes one.
      const int pick = std::uniform_int_distribution<int>(0, 99)(random_);
      if (pick < 45) {
        square(lon, lat, 0.0001, chance(3000) ? WayKind::kMuseumBuilding : WayKind::kBuilding);
      } else if (pick < 47) {
        square(lon, lat, 0.005, chance(40) ? WayKind::kPark : WayKind::kBuilding);
      } else if (pick < 75) {
        const int64_t first = nodeId_ + 1;
        // Longitude rises steadily while latitude steps through 0, 0.0003 and 0.0006, which gives
        // a zigzag rather than a straight line.
        for (int i = 0; i < 10; ++i) node(lon + 0.0005 * i, lat + 0.0003 * (i % 3));
        ways_.push_back({first, 10, WayKind::kRoad});
      } else if (pick < 76 && chance(60)) {
        // The outer ring must be noted immediately before its inner one, because writeRelations()
        // finds the hole as the outer way's id plus one.
        square(lon, lat, 0.01, WayKind::kRingOuter);
        square(lon, lat, 0.004, WayKind::kRingInner);
      } else if (pick < 98) {
        node(lon, lat);
      } else if (chance(60)) {
        placeNode(lon, lat);
      } else {
        everydayNode(lon, lat);
      }
    }
    while (nodeId_ < ordinary) node(uniform(kWest, kEast), uniform(kSouth, kNorth));
    writeBoundaryNodes();
  }

  // Each grid cell's four sides, south, east, north, west, each from corner to corner.
  void writeBoundaryNodes() {
    const double width = (kEast - kWest) / kGridColumns;
    const double height = (kNorth - kSouth) / kGridRows;
    for (int row = 0; row < kGridRows; ++row) {
      for (int column = 0; column < kGridColumns; ++column) {
        const double w = kWest + column * width;
        const double s = kSouth + row * height;
        // The first corner is repeated as the fifth so that side 3 can read corners[side + 1].
        const double corners[5][2] = {
            {w, s}, {w + width, s}, {w + width, s + height}, {w, s + height}, {w, s}};
        for (int side = 0; side < 4; ++side) {
          const int64_t first = nodeId_ + 1;
          for (int i = 0; i < kSideNodes; ++i) {
            // t runs from 0 to 1 inclusive, so neighbouring sides meet at the same corner position
            // but with separate nodes there.
            const double t = static_cast<double>(i) / (kSideNodes - 1);
            node(corners[side][0] + t * (corners[side + 1][0] - corners[side][0]),
                 corners[side][1] + t * (corners[side + 1][1] - corners[side][1]));
          }
          // Sides are stored cell by cell, so cell c's side s is at index c * 4 + s, which
          // writeRelations() looks up.
          boundarySides_.push_back(first);
        }
      }
    }
  }

  void way(const WayPlan& plan, bool closed,
           std::vector<std::pair<std::string, std::string>> tags) {
    std::vector<osmium::object_id_type> refs;
    for (int i = 0; i < plan.nodeCount; ++i) refs.push_back(plan.firstNode + i);
    // A closed way ends on the id it began with, so a four-corner building has five references.
    if (closed) refs.push_back(plan.firstNode);
    osmium::builder::add_way(buffer_, _id(++wayId_), _version(1), _timestamp(kTime), _nodes(refs),
                             _tags(tags));
    flush();
  }

  void writeWays() {
    // Each plan yields exactly one way, in the order noted, which keeps a ring pair's ids
    // adjacent. The names use wayId_ + 1 because way() raises the counter only after its arguments
    // are built.
    for (const WayPlan& plan : ways_) {
      switch (plan.kind) {
        case WayKind::kBuilding:
          way(plan, true, {{"building", "yes"}});
          break;
        case WayKind::kMuseumBuilding:
          way(plan, true,
              {{"building", "yes"},
               {"tourism", "museum"},
               {"name", "Museum " + std::to_string(wayId_ + 1)}});
          break;
        case WayKind::kPark:
          way(plan, true,
              {{"leisure", "park"},
               {"park:type", "state_park"},
               {"name", "Park " + std::to_string(wayId_ + 1)}});
          break;
        case WayKind::kRoad:
          way(plan, false,
              {{"highway", "residential"}, {"name", "Road " + std::to_string(wayId_ + 1)}});
          if (chance(50)) routeWays_.push_back(wayId_);
          break;
        case WayKind::kRingOuter:
          // The rings carry no tags of their own; the multipolygon relation describes the area.
          way(plan, true, {});
          ringWays_.push_back(wayId_);
          break;
        case WayKind::kRingInner:
          way(plan, true, {});
          break;
      }
    }
    // These ways stay open and untagged; four of them together form a cell's outline in its
    // relation.
    for (size_t i = 0; i < boundarySides_.size(); ++i) {
      std::vector<osmium::object_id_type> refs;
      for (int n = 0; n < kSideNodes; ++n) refs.push_back(boundarySides_[i] + n);
      osmium::builder::add_way(buffer_, _id(++wayId_), _version(1), _timestamp(kTime),
                               _nodes(refs));
      boundaryWays_.push_back(wayId_);
      flush();
    }
  }

  void writeRelations() {
    int64_t relationId = 0;
    for (const osmium::object_id_type outer : ringWays_) {
      const bool refuge = chance(3);
      ++relationId;
      osmium::builder::add_relation(
          buffer_, _id(relationId), _version(1), _timestamp(kTime),
          _member(osmium::item_type::way, outer, "outer"),
          _member(osmium::item_type::way, outer + 1, "inner"), _tag("type", "multipolygon"),
          _tag("boundary", "protected_area"),
          _tag("protection_title", refuge ? "National Wildlife Refuge" : "State Park"),
          _tag("name", "Reserve " + std::to_string(relationId)));
      flush();
    }
    // Twenty roads make a route, and a remainder of fewer than twenty is left out: 45 roads give
    // two routes. Adding to i instead of subtracting from the unsigned size avoids wrapping when
    // there are fewer than twenty.
    for (size_t i = 0; i + 20 <= routeWays_.size(); i += 20) {
      std::vector<member_type> members;
      for (size_t k = i; k < i + 20; ++k)
        members.emplace_back(osmium::item_type::way, routeWays_[k]);
      osmium::builder::add_relation(buffer_, _id(++relationId), _version(1), _timestamp(kTime),
                                    _members(members), _tag("type", "route"), _tag("route", "bus"));
      flush();
    }
    for (int cell = 0; cell < kGridColumns * kGridRows; ++cell) {
      std::vector<member_type> members;
      for (int side = 0; side < 4; ++side) {
        members.emplace_back(osmium::item_type::way, boundaryWays_[cell * 4 + side], "outer");
      }
      // Cells 0 to 50 take the states in table order, starting with US-AK; the last three, 51 to
      // 53, get a code outside the US.
      const std::string code = cell < kStateCount ? std::string("US-") + kStates[cell] : "MX-SON";
      osmium::builder::add_relation(buffer_, _id(++relationId), _version(1), _timestamp(kTime),
                                    _members(members), _tag("type", "boundary"),
                                    _tag("boundary", "administrative"), _tag("admin_level", "4"),
                                    _tag("ISO3166-2", code));
      flush();
    }
  }

  int64_t target_;
  // The single source of randomness, shared by the node, way and relation phases.
  std::mt19937_64 random_;
  osmium::io::Writer writer_;
  osmium::memory::Buffer buffer_{kFlushAt * 2, osmium::memory::Buffer::auto_grow::yes};
  int64_t nodeId_ = 0;
  int64_t wayId_ = 0;
  std::vector<WayPlan> ways_;
  std::vector<int64_t> boundarySides_;
  std::vector<osmium::object_id_type> boundaryWays_;
  // Outer rings only; each inner ring's id follows from its outer's.
  std::vector<osmium::object_id_type> ringWays_;
  std::vector<osmium::object_id_type> routeWays_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: osm_extract_generator NODES OUT.osm.pbf [SEED]\n");
    return 2;
  }
  const int64_t nodes = std::strtoll(argv[1], nullptr, 10);
  const uint32_t seed = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 10)) : 1;
  // Leaves at least 92,000 nodes beside the 108,000 of the boundaries. It also turns away text
  // that is not a number, which strtoll() reads as 0.
  if (nodes < 200000) {
    std::fprintf(stderr, "osm_extract_generator: at least 200000 nodes\n");
    return 2;
  }
  Generator(nodes, argv[2], seed).run();
  return 0;
}
