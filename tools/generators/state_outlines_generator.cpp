// Turns us-atlas's states-10m.json (TopoJSON) into the C++ table of state outlines that the
// listing layer compiles in: the arcs decoded (delta-encoded, quantised, then the transform
// applied), each state's rings joined from its arcs, the territories left out.
//
//   state_outlines_generator STATES_10M_JSON OUTPUT_CPP

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Point {
  double lon;
  double lat;
};

struct FipsEntry {
  int fips;
  const char* code;
  bool state;  // one of the 50 states or DC
};

// The Census Bureau's state numbers; the territories are known so that they are left out on
// purpose, and an id outside the table stops the build.
constexpr FipsEntry kFips[] = {
    {1, "AL", true},   {2, "AK", true},   {4, "AZ", true},   {5, "AR", true},   {6, "CA", true},
    {8, "CO", true},   {9, "CT", true},   {10, "DE", true},  {11, "DC", true},  {12, "FL", true},
    {13, "GA", true},  {15, "HI", true},  {16, "ID", true},  {17, "IL", true},  {18, "IN", true},
    {19, "IA", true},  {20, "KS", true},  {21, "KY", true},  {22, "LA", true},  {23, "ME", true},
    {24, "MD", true},  {25, "MA", true},  {26, "MI", true},  {27, "MN", true},  {28, "MS", true},
    {29, "MO", true},  {30, "MT", true},  {31, "NE", true},  {32, "NV", true},  {33, "NH", true},
    {34, "NJ", true},  {35, "NM", true},  {36, "NY", true},  {37, "NC", true},  {38, "ND", true},
    {39, "OH", true},  {40, "OK", true},  {41, "OR", true},  {42, "PA", true},  {44, "RI", true},
    {45, "SC", true},  {46, "SD", true},  {47, "TN", true},  {48, "TX", true},  {49, "UT", true},
    {50, "VT", true},  {51, "VA", true},  {53, "WA", true},  {54, "WV", true},  {55, "WI", true},
    {56, "WY", true},  {60, "AS", false}, {66, "GU", false}, {69, "MP", false}, {72, "PR", false},
    {78, "VI", false},
};

const FipsEntry& fipsEntry(int fips) {
  for (const FipsEntry& entry : kFips) {
    if (entry.fips == fips) return entry;
  }
  throw std::runtime_error("unknown state id " + std::to_string(fips));
}

std::vector<std::vector<Point>> decodeArcs(const nlohmann::json& topology) {
  const auto& scale = topology.at("transform").at("scale");
  const auto& translate = topology.at("transform").at("translate");
  const double sx = scale.at(0).get<double>();
  const double sy = scale.at(1).get<double>();
  const double tx = translate.at(0).get<double>();
  const double ty = translate.at(1).get<double>();
  std::vector<std::vector<Point>> arcs;
  for (const auto& arc : topology.at("arcs")) {
    std::vector<Point> points;
    long long x = 0;
    long long y = 0;
    for (const auto& position : arc) {
      x += position.at(0).get<long long>();
      y += position.at(1).get<long long>();
      points.push_back({static_cast<double>(x) * sx + tx, static_cast<double>(y) * sy + ty});
    }
    arcs.push_back(std::move(points));
  }
  return arcs;
}

// A ring from its arc indexes: ~i is arc i reversed, and each arc after the first starts where
// the one before it ended.
std::vector<Point> joinRing(const nlohmann::json& indexes,
                            const std::vector<std::vector<Point>>& arcs) {
  std::vector<Point> ring;
  for (const auto& value : indexes) {
    const long long index = value.get<long long>();
    const auto arcIndex = static_cast<size_t>(index < 0 ? ~index : index);
    if (arcIndex >= arcs.size()) throw std::runtime_error("arc index out of range");
    std::vector<Point> arc = arcs[arcIndex];
    if (index < 0) std::reverse(arc.begin(), arc.end());
    ring.insert(ring.end(), arc.begin() + (ring.empty() ? 0 : 1), arc.end());
  }
  if (ring.front().lon != ring.back().lon || ring.front().lat != ring.back().lat) {
    throw std::runtime_error("a ring that does not close");
  }
  // A ring across the 180th meridian would be read the long way round; us-atlas splits them.
  const auto [west, east] = std::minmax_element(
      ring.begin(), ring.end(), [](const Point& a, const Point& b) { return a.lon < b.lon; });
  if (east->lon - west->lon > 180) throw std::runtime_error("a ring across the 180th meridian");
  return ring;
}

struct State {
  const FipsEntry* entry;
  std::string name;
  std::vector<std::vector<Point>> rings;
};

std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string writeTable(std::vector<State> states) {
  std::sort(states.begin(), states.end(), [](const State& a, const State& b) {
    return std::string(a.entry->code) < std::string(b.entry->code);
  });
  std::ostringstream out;
  out << "// Written by state_outlines_generator from data/us-atlas/states-10m.json: do not edit.\n"
      << "#include \"listing/state_outlines.h\"\n\n"
      << "namespace wayfarlex {\nnamespace {\n\n"
      << "constexpr OutlinePoint kPoints[] = {\n";
  size_t pointCount = 0;
  char number[64];
  for (const State& state : states) {
    for (const auto& ring : state.rings) {
      for (const Point& p : ring) {
        std::snprintf(number, sizeof number, "{%.6fF, %.6fF},\n", p.lon, p.lat);
        out << number;
      }
      pointCount += ring.size();
    }
  }
  out << "};\n\nconstexpr OutlineRing kRings[] = {\n";
  size_t firstPoint = 0;
  for (const State& state : states) {
    for (const auto& ring : state.rings) {
      out << "{" << firstPoint << "U, " << ring.size() << "U},\n";
      firstPoint += ring.size();
    }
  }
  out << "};\n\nconstexpr StateOutline kStates[] = {\n";
  size_t firstRing = 0;
  for (const State& state : states) {
    out << "{\"" << state.entry->code << "\", \"" << escaped(state.name) << "\", "
        << state.entry->fips << ", " << firstRing << "U, " << state.rings.size() << "U},\n";
    firstRing += state.rings.size();
  }
  out << "};\n\nconstexpr StateOutlineTable kTable{kPoints, kRings, kStates};\n\n"
      << "}  // namespace\n\n"
      << "const StateOutlineTable& stateOutlineTable() { return kTable; }\n\n"
      << "}  // namespace wayfarlex\n";
  std::cerr << "state outlines: " << states.size() << " states, " << firstRing << " rings, "
            << pointCount << " points\n";
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: state_outlines_generator STATES_10M_JSON OUTPUT_CPP\n";
    return 2;
  }
  try {
    std::ifstream in(argv[1]);
    if (!in) throw std::runtime_error(std::string("cannot open ") + argv[1]);
    const nlohmann::json topology = nlohmann::json::parse(in);
    const auto arcs = decodeArcs(topology);
    std::vector<State> states;
    for (const auto& geometry : topology.at("objects").at("states").at("geometries")) {
      const FipsEntry& entry = fipsEntry(std::stoi(geometry.at("id").get<std::string>()));
      if (!entry.state) continue;
      State state{&entry, geometry.at("properties").at("name").get<std::string>(), {}};
      const std::string type = geometry.at("type").get<std::string>();
      std::vector<nlohmann::json> polygons;
      if (type == "Polygon") {
        polygons.push_back(geometry.at("arcs"));
      } else if (type == "MultiPolygon") {
        for (const auto& polygon : geometry.at("arcs")) polygons.push_back(polygon);
      } else {
        throw std::runtime_error("a state of type " + type);
      }
      for (const auto& polygon : polygons) {
        for (const auto& indexes : polygon) {
          // Delaware has a ring of two points and no area: it bounds nothing.
          auto ring = joinRing(indexes, arcs);
          if (ring.size() >= 4) state.rings.push_back(std::move(ring));
        }
      }
      states.push_back(std::move(state));
    }
    if (states.size() != 51) throw std::runtime_error("not 51 states and DC");
    const std::string text = writeTable(std::move(states));
    // Written under another name and renamed, so a build stopped half-way leaves no table.
    const std::filesystem::path output = argv[2];
    const std::filesystem::path partial = output.string() + ".partial";
    {
      std::ofstream file(partial, std::ios::binary | std::ios::trunc);
      file << text;
      if (!file.flush()) throw std::runtime_error("cannot write " + partial.string());
    }
    std::filesystem::rename(partial, output);
  } catch (const std::exception& error) {
    std::cerr << "state_outlines_generator: " << argv[1] << ": " << error.what() << "\n";
    return 1;
  }
  return 0;
}
