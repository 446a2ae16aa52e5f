#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wayfarlex::data {

// One listing on the map: its point in signed degrees (west negative), its first subject,
// which gives its dot's colour, and its state's code ("CO"), whose outline a zoomed map shows
// whole.
struct MapDot {
  double lat = 0;
  double lon = 0;
  std::string subject;
  std::string state;
};

// The dots' colour for a subject of the vocabulary; grey for any other text.
std::string_view subjectColour(std::string_view subject);

// The colours of the states and of all round them (the sea, the Great Lakes, Canada, Mexico:
// the outlines are the states' alone), as "#rrggbb".
inline constexpr std::string_view kLandColour = "#f1ecdf";
inline constexpr std::string_view kOutsideColour = "#dfe7ef";

// The map of the dots as one <svg> element (no XML declaration): a title line, the states'
// outlines, one <circle class="dot" data-i="K"> a dot in the order given (K from 0), and a
// legend of the subjects shown with their counts. The whole country, Alaska and Hawaii as
// insets; or, when every dot lies in one of those three parts and they cover less than half its
// width and height, zoomed to them with the states round them cut at the frame: to their
// states whole when the dots spread over them, else (a city's few) far enough to show the
// nearest border.
std::string mapSvg(std::string_view title, const std::vector<MapDot>& dots);

}  // namespace wayfarlex::data
