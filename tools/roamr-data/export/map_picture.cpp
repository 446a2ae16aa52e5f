#include "roamr-data/export/map_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <optional>

#include "listing/state_outlines.h"
#include "listing/subject_vocabulary.h"
#include "roamr-data/base/markup_text.h"
#include "roamr-data/export/map_projection.h"

namespace wayfarlex::data {
namespace {

constexpr double kWidth = 960;
constexpr double kMapHeight = 600;
constexpr double kTitleHeight = 40;
constexpr double kLegendRow = 22;
constexpr int kLegendColumns = 4;
constexpr double kDotRadius = 4;
// Zoomed, the view is never narrower than this share of the country's frame (about 60 miles),
// so one place or a town's few still show the land round them.
constexpr double kNarrowestView = 0.02;

// One colour a subject of the vocabulary, in its order.
constexpr std::array<std::string_view, kSubjectNames.size()> kSubjectColours = {
    "#f032e6", "#4363d8", "#f58231", "#911eb4", "#800000", "#42d4f4",
    "#3cb44b", "#9a6324", "#e6194b", "#000075", "#469990", "#bfef45",
    "#1b7a2e", "#808000", "#ffd700", "#7fd8a6", "#c77dff"};
constexpr std::string_view kOtherColour = "#808080";

// A pixel coordinate to a tenth, the most a screen shows: "12.3", "-4", "7.1".
void appendTenths(std::string& out, double value) {
  long tenths = std::lround(value * 10);
  if (tenths < 0) {
    out += '-';
    tenths = -tenths;
  }
  out += std::to_string(tenths / 10);
  if (tenths % 10 != 0) {
    out += '.';
    out += static_cast<char>('0' + tenths % 10);
  }
}

// The frame the map is drawn into: the whole country's, or a part of it enlarged.
struct View {
  double left = 0;
  double top = 0;
  double zoom = 1;

  MapPixel place(MapPixel p) const { return {(p.x - left) * zoom, (p.y - top) * zoom}; }
};

struct Box {
  double left = 1e300;
  double top = 1e300;
  double right = -1e300;
  double bottom = -1e300;

  void add(MapPixel p) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  bool meets(double width, double height) const {
    return right >= 0 && bottom >= 0 && left <= width && top <= height;
  }
};

MapRegion stateRegion(std::string_view code) {
  if (code == "AK") return MapRegion::kAlaska;
  if (code == "HI") return MapRegion::kHawaii;
  return MapRegion::kLowerStates;
}

// Calls `each` with the pixel of every point of the outline of the state `code` of `region`.
template <typename Each>
void forEachOutlinePixel(const UsMapProjection& projection, std::string_view code, MapRegion region,
                         Each each) {
  const StateOutlineTable& table = stateOutlineTable();
  for (const StateOutline& state : table.states) {
    if (state.code != code || stateRegion(state.code) != region) continue;
    for (const OutlineRing& ring : table.ringsOf(state)) {
      for (const OutlinePoint& p : table.pointsOf(ring)) {
        each(projection.project(p.lat, p.lon, region));
      }
    }
  }
}

// Zoomed when the dots lie in one part and cover less than half of the frame each way. Without a
// border a few dots are a blank field, so the view then holds their states whole when the dots
// spread over them, and for a tight group (a city's) reaches at least the nearest border.
View chooseView(const UsMapProjection& projection, const std::vector<MapPixel>& pixels,
                const std::vector<MapDot>& dots, std::optional<MapRegion>& onlyRegion) {
  if (dots.empty()) return {};
  const MapRegion region = mapRegionOf(dots.front().lat, dots.front().lon);
  Box box;
  for (size_t i = 0; i < dots.size(); ++i) {
    if (mapRegionOf(dots[i].lat, dots[i].lon) != region) return {};
    box.add(pixels[i]);
  }
  const double width = box.right - box.left;
  const double height = box.bottom - box.top;
  if (width >= kWidth / 2 || height >= kMapHeight / 2) return {};
  const MapPixel middle{(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  Box states = box;
  double nearest = 1e300;
  std::vector<std::string_view> seen;
  for (const MapDot& dot : dots) {
    if (std::find(seen.begin(), seen.end(), dot.state) != seen.end()) continue;
    seen.push_back(dot.state);
    forEachOutlinePixel(projection, dot.state, region, [&](MapPixel p) {
      states.add(p);
      nearest = std::min(nearest, std::hypot(p.x - middle.x, p.y - middle.y));
    });
  }
  if (nearest < 1e300) {
    constexpr double kSpread = 1.0 / 8;
    if (width >= (states.right - states.left) * kSpread ||
        height >= (states.bottom - states.top) * kSpread) {
      box = states;
    } else {
      const double reach = nearest * 1.1;
      box.add({middle.x - reach, middle.y - reach});
      box.add({middle.x + reach, middle.y + reach});
    }
  }
  const double shownWidth = box.right - box.left;
  const double shownHeight = box.bottom - box.top;
  // A margin round what is shown, and the frame's own proportions.
  const double viewWidth = std::max({shownWidth * 1.25, shownHeight * 1.25 * kWidth / kMapHeight,
                                     kWidth * kNarrowestView, 4 * kDotRadius});
  // States as wide as the country: the whole map, insets and all.
  if (region == MapRegion::kLowerStates && viewWidth >= kWidth) return {};
  onlyRegion = region;
  const double viewHeight = viewWidth * kMapHeight / kWidth;
  const double centreX = (box.left + box.right) / 2;
  const double centreY = (box.top + box.bottom) / 2;
  return {centreX - viewWidth / 2, centreY - viewHeight / 2, kWidth / viewWidth};
}

void appendOutlines(std::string& out, const UsMapProjection& projection, const View& view,
                    std::optional<MapRegion> onlyRegion) {
  const StateOutlineTable& table = stateOutlineTable();
  out += "<g fill=\"";
  out += kLandColour;
  out += "\" stroke=\"#8c8577\" stroke-width=\"0.7\" stroke-linejoin=\"round\">\n";
  std::string path;
  for (const StateOutline& state : table.states) {
    const MapRegion region = stateRegion(state.code);
    if (onlyRegion && region != *onlyRegion) continue;
    path.clear();
    Box box;
    for (const OutlineRing& ring : table.ringsOf(state)) {
      long lastX = 0;
      long lastY = 0;
      bool first = true;
      for (const OutlinePoint& p : table.pointsOf(ring)) {
        const MapPixel pixel = view.place(projection.project(p.lat, p.lon, region));
        const long x = std::lround(pixel.x * 10);
        const long y = std::lround(pixel.y * 10);
        // Points that fall on the same tenth of a pixel draw nothing between them.
        if (!first && x == lastX && y == lastY) continue;
        path += first ? 'M' : ' ';
        appendTenths(path, pixel.x);
        path += ',';
        appendTenths(path, pixel.y);
        box.add(pixel);
        lastX = x;
        lastY = y;
        first = false;
      }
      path += 'Z';
    }
    if (!box.meets(kWidth, kMapHeight)) continue;
    out += "<path id=\"state-";
    out += state.code;
    out += "\" d=\"";
    out += path;
    out += "\"><title>";
    out += state.name;
    out += "</title></path>\n";
  }
  out += "</g>\n";
}

void appendLegend(std::string& out, const std::vector<MapDot>& dots, double top) {
  std::map<std::string_view, size_t> counts;
  for (const MapDot& dot : dots) ++counts[dot.subject];
  // Most dots first, then by name.
  std::vector<std::pair<std::string_view, size_t>> rows(counts.begin(), counts.end());
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  out += "<g class=\"legend\" font-size=\"13\" fill=\"#222\">\n";
  for (size_t i = 0; i < rows.size(); ++i) {
    const size_t row = i / kLegendColumns;
    const size_t column = i % kLegendColumns;
    const double x = 16 + static_cast<double>(column) * (kWidth / kLegendColumns);
    const double y = top + 14 + static_cast<double>(row) * kLegendRow;
    std::string line = "<circle cx=\"";
    appendTenths(line, x);
    line += "\" cy=\"";
    appendTenths(line, y - 4);
    line += "\" r=\"5\" fill=\"";
    line += subjectColour(rows[i].first);
    line += "\" stroke=\"#333\" stroke-width=\"0.6\"/><text x=\"";
    appendTenths(line, x + 10);
    line += "\" y=\"";
    appendTenths(line, y);
    line += "\">";
    line += xmlText(rows[i].first.empty() ? "no subject" : rows[i].first);
    line += " (" + std::to_string(rows[i].second) + ")</text>\n";
    out += line;
  }
  out += "</g>\n";
}

}  // namespace

std::string_view subjectColour(std::string_view subject) {
  for (size_t i = 0; i < kSubjectNames.size(); ++i) {
    if (kSubjectNames[i] == subject) return kSubjectColours[i];
  }
  return kOtherColour;
}

std::string mapSvg(std::string_view title, const std::vector<MapDot>& dots) {
  const UsMapProjection projection(kWidth, kMapHeight);
  std::vector<MapPixel> pixels;
  pixels.reserve(dots.size());
  for (const MapDot& dot : dots) pixels.push_back(projection.project(dot.lat, dot.lon));
  std::optional<MapRegion> onlyRegion;
  const View view = chooseView(projection, pixels, dots, onlyRegion);

  std::map<std::string_view, size_t> subjects;
  for (const MapDot& dot : dots) ++subjects[dot.subject];
  const auto legendRows = (subjects.size() + kLegendColumns - 1) / kLegendColumns;
  const double height =
      kTitleHeight + kMapHeight + 8 + static_cast<double>(legendRows) * kLegendRow;
  std::string out;
  out.reserve(200000 + dots.size() * 110);
  out += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"960\" height=\"";
  appendTenths(out, height);
  out += "\" viewBox=\"0 0 960 ";
  appendTenths(out, height);
  out += "\" font-family=\"sans-serif\">\n<title>";
  out += xmlText(title);
  out += "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
  out += "<text x=\"12\" y=\"27\" font-size=\"18\" fill=\"#222\">";
  out += xmlText(title);
  out += "</text>\n";
  // A frame of its own, which clips what a zoomed view leaves outside it.
  out +=
      "<svg class=\"map\" x=\"0\" y=\"40\" width=\"960\" height=\"600\" viewBox=\"0 0 960 600\">\n";
  out += "<rect width=\"960\" height=\"600\" fill=\"";
  out += kOutsideColour;
  out += "\"/>\n";
  appendOutlines(out, projection, view, onlyRegion);
  out += "<g class=\"dots\" stroke=\"#333\" stroke-width=\"0.7\">\n";
  for (size_t i = 0; i < dots.size(); ++i) {
    const MapPixel p = view.place(pixels[i]);
    out += "<circle class=\"dot\" data-i=\"" + std::to_string(i) + "\" cx=\"";
    appendTenths(out, p.x);
    out += "\" cy=\"";
    appendTenths(out, p.y);
    out += "\" r=\"4\" fill=\"";
    out += subjectColour(dots[i].subject);
    out += "\"/>\n";
  }
  out += "</g>\n</svg>\n";
  appendLegend(out, dots, kTitleHeight + kMapHeight + 8);
  out += "</svg>\n";
  return out;
}

}  // namespace wayfarlex::data
