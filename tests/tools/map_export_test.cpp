// The map formats: the projection and its insets, the picture's view and parts, and the page's
// policy, which must let its own style and script run and allow no request.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "export_fixture.h"
#include "roamr-data/export/content_hash.h"
#include "roamr-data/export/export_format.h"
#include "roamr-data/export/map_picture.h"
#include "roamr-data/export/map_projection.h"

namespace wayfarlex::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Two small-letter digits a byte, so 32 bytes give 64 characters. The zero padding keeps a byte
// such as 0x0a as "0a"; without it the digits after it would shift.
std::string hex(const std::array<uint8_t, 32>& digest) {
  std::string out;
  // Two digits and the terminating NUL that snprintf writes.
  char pair[3];
  for (const uint8_t byte : digest) {
    std::snprintf(pair, sizeof pair, "%02x", byte);
    out += pair;
  }
  return out;
}

TEST(MapExport, HashesAsSha256Does) {
  // FIPS 180-4's examples: the empty text, one block, a text whose padding needs a second
  // block, and a million bytes.
  const std::pair<std::string, const char*> cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& [text, digest] : cases) {
    // The size names the failing case, which keeps the million-byte text out of the message.
    EXPECT_EQ(hex(data::sha256(text)), digest) << text.size() << " bytes";
  }
  // A policy wants the digest in another form: the algorithm's name, base64 instead of hex, and
  // single quotes around the whole.
  EXPECT_EQ(data::cspHashSource(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

// The bounds are loose boxes, not exact points, so a place may shift a little as long as it stays
// in its part of the frame.
struct PlaceCase {
  const char* what;
  double lat;
  double lon;
  double left, top, right, bottom;  // where in the frame, as shares of its width and height
};

// Shares become pixels by the frame's size: Kansas must have x from 336 to 576 and y from 180 to
// 360. y grows downwards, so Seattle's is at most 120 and Miami's at least 480. Attu's longitude
// is positive, yet it must land at the left of the inset, as if it were -187, and not far to the
// east.
TEST(MapExport, ProjectsTheLowerStatesAndTheInsetsIntoTheirPlaces) {
  constexpr double kWidth = 960;
  constexpr double kHeight = 600;
  const data::UsMapProjection projection(kWidth, kHeight);
  const PlaceCase cases[] = {
      {"Kansas, in the middle", 38.5, -98.5, 0.35, 0.3, 0.6, 0.6},
      {"Seattle, top left", 47.6, -122.3, 0.0, 0.0, 0.2, 0.2},
      {"Bangor, top right", 44.8, -68.8, 0.85, 0.0, 1.0, 0.3},
      {"Miami, bottom right", 25.8, -80.2, 0.75, 0.8, 0.9, 1.0},
      {"Anchorage, in the Alaska inset at the bottom left", 61.2, -149.9, 0.05, 0.75, 0.25, 1.0},
      {"Attu, west of the 180th meridian, at the inset's left", 52.9, 173.0, 0.0, 0.8, 0.1, 1.0},
      {"Honolulu, in the Hawaii inset", 21.3, -157.9, 0.25, 0.85, 0.45, 1.0},
  };
  for (const PlaceCase& c : cases) {
    const data::MapPixel p = projection.project(c.lat, c.lon);
    EXPECT_GE(p.x, c.left * kWidth) << c.what;
    EXPECT_LE(p.x, c.right * kWidth) << c.what;
    EXPECT_GE(p.y, c.top * kHeight) << c.what;
    EXPECT_LE(p.y, c.bottom * kHeight) << c.what;
  }
  // Equal area: a degree square in Maine is smaller on the map than one in Texas, as on Earth.
  const auto area = [&](double lat, double lon) {
    // Takes the box between two opposite corners as the square's size, which is near enough to
    // compare two places. abs is needed because y falls as latitude rises.
    const data::MapPixel a = projection.project(lat, lon);
    const data::MapPixel b = projection.project(lat + 1, lon + 1);
    return std::abs((b.x - a.x) * (b.y - a.y));
  };
  // On the globe a degree square shrinks with the cosine of its latitude, about 0.70 at 45.5
  // against 0.86 at 30.5. A projection such as Mercator would turn the order round.
  EXPECT_LT(area(45, -69), area(30, -99));
}

// Goes on one character after each match's start, so overlapping matches count too: "aa" is found
// twice in "aaa".
int count(const std::string& text, const std::string& part) {
  int found = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++found;
  }
  return found;
}

struct ViewCase {
  const char* what;
  std::vector<data::MapDot> dots;
  int statesDrawn;              // -1: only some
  std::vector<const char*> in;  // state outlines drawn
  std::vector<const char*> out;
};

// The whole country means 51 outlines, the 50 states and DC. Dots on both the mainland and an
// inset need all of it, even when there are only two, while dots in Alaska alone leave a single
// outline.
TEST(MapExport, ZoomsToTheDotsWhenTheyCoverLessThanTheCountry) {
  const ViewCase cases[] = {
      {"the whole country, Alaska and Hawaii in their insets",
       {{41.88, -87.63, "MUSEUM", "IL"},
        {34.05, -118.24, "ZOO", "CA"},
        {61.2, -149.9, "MUSEUM", "AK"}},
       51,
       {"AK", "HI", "CA", "IL"},
       {}},
      {"no dots: the whole country", {}, 51, {}, {}},
      {"Chicago's museums: Illinois and its neighbours",
       {{41.88, -87.63, "MUSEUM", "IL"},
        {41.79, -87.58, "SCIENCE", "IL"},
        {42.05, -87.68, "ART", "IL"}},
       -1,
       {"IL", "IN"},
       {"CA", "AK", "TX"}},
      {"Alaska alone: its inset, enlarged",
       {{61.2, -149.9, "ZOO", "AK"}, {64.8, -147.7, "HISTORY", "AK"}},
       1,
       {"AK"},
       {"WA", "HI"}},
      {"a point in Los Angeles and one in Honolulu: the whole country",
       {{34.05, -118.24, "ZOO", "CA"}, {21.3, -157.9, "ZOO", "HI"}},
       51,
       {},
       {}},
  };
  for (const ViewCase& c : cases) {
    const std::string svg = data::mapSvg("Title", c.dots);
    if (c.statesDrawn >= 0) {
      // The pattern stops before the state's code, so it counts the outlines of all states.
      EXPECT_EQ(count(svg, "<path id=\"state-"), c.statesDrawn) << c.what;
    }
    for (const char* code : c.in) {
      EXPECT_THAT(svg, HasSubstr("id=\"state-" + std::string(code) + "\"")) << c.what;
    }
    for (const char* code : c.out) {
      EXPECT_THAT(svg, Not(HasSubstr("id=\"state-" + std::string(code) + "\""))) << c.what;
    }
    EXPECT_EQ(count(svg, "<circle class=\"dot\""), static_cast<int>(c.dots.size())) << c.what;
    // Every dot inside the map's frame.
    const std::regex dot(
        "<circle class=\"dot\" data-i=\"\\d+\" cx=\"([-0-9.]+)\" cy=\"([-0-9.]+)\"");
    // The pattern expects data-i, cx and cy in this order, so a change to the dot's attributes
    // must be made here as well. It accepts a minus sign, so a dot left of or above the frame is
    // matched and then fails the check.
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), dot); it != std::sregex_iterator();
         ++it) {
      const double x = std::stod((*it)[1]);
      const double y = std::stod((*it)[2]);
      EXPECT_TRUE(x > 0 && x < 960 && y > 0 && y < 600) << c.what << ": " << x << "," << y;
    }
  }
}

// Without a border a zoomed map of a few dots is a blank field. Dots spread over a state show it
// whole, its neighbours cut at the frame; a city's tight group shows at least the nearest border.
TEST(MapExport, AZoomedMapShowsTheDotsStates) {
  // With `whole` false the outline may run past the frame, as a city's map shows only part of its
  // state; the other checks apply to every case.
  const struct {
    const char* what;
    std::vector<data::MapDot> dots;
    const char* state;
    bool whole;
    std::vector<const char*> neighbours;
  } cases[] = {
      {"Colorado's Front Range",
       {{38.78, -104.82, "ZOO", "CO"},
        {39.75, -105.02, "MUSEUM", "CO"},
        {40.59, -105.08, "ART", "CO"}},
       "CO",
       true,
       {"WY", "NE", "KS", "NM", "UT"}},
      {"two museums in Denver",
       {{39.74, -104.99, "MUSEUM", "CO"}, {39.75, -104.94, "SCIENCE", "CO"}},
       "CO",
       false,
       {"WY"}},
      {"two in Honolulu",
       {{21.3, -157.86, "ZOO", "HI"}, {21.28, -157.83, "PARK", "HI"}},
       "HI",
       false,
       {}},
  };
  // Reads a point after an M or a blank: "M10.5,20 30,40" gives (10.5, 20) and (30, 40).
  const std::regex point("[M ](-?[0-9.]+),(-?[0-9.]+)");
  for (const auto& c : cases) {
    const std::string svg = data::mapSvg("Title", c.dots);
    const std::string start = "<path id=\"state-" + std::string(c.state) + "\" d=\"";
    const size_t at = svg.find(start);
    // Must stop the test here: the offsets below are reckoned from `at` and mean nothing when the
    // outline was not found.
    ASSERT_NE(at, std::string::npos) << c.what;
    const std::string path =
        svg.substr(at + start.size(), svg.find('"', at + start.size()) - at - start.size());
    // Start beyond any coordinate, so the first point sets all four. A path without points leaves
    // them so, and the count of points inside then fails.
    double left = 1e9;
    double right = -1e9;
    double top = 1e9;
    double bottom = -1e9;
    int inside = 0;
    for (auto it = std::sregex_iterator(path.begin(), path.end(), point);
         it != std::sregex_iterator(); ++it) {
      const double x = std::stod((*it)[1]);
      const double y = std::stod((*it)[2]);
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
      if (x > 0 && x < 960 && y > 0 && y < 600) ++inside;
    }
    if (c.whole) {
      EXPECT_GE(left, 0) << c.what;
      EXPECT_LE(right, 960) << c.what;
      EXPECT_GE(top, 0) << c.what;
      EXPECT_LE(bottom, 600) << c.what;
      // Zoomed, not the whole country: the state fills a good part of the frame.
      EXPECT_GT(std::max(right - left, (bottom - top) * 1.6), 400) << c.what;
    }
    // Counts the outline's points, not its lines: a straight border that crosses the frame with
    // both ends outside adds nothing.
    EXPECT_GT(inside, 10) << c.what << ": the border is off the map";
    for (const char* code : c.neighbours) {
      EXPECT_THAT(svg, HasSubstr("id=\"state-" + std::string(code) + "\"")) << c.what;
    }
    // Alaska is drawn with the whole country, so its absence shows that the map was zoomed.
    EXPECT_THAT(svg, Not(HasSubstr("id=\"state-AK\""))) << c.what;
  }
}

TEST(MapExport, ColoursTheDotsByFirstSubjectWithALegendOfTheirCounts) {
  const std::vector<data::MapDot> dots = {{41.88, -87.63, "MUSEUM", "IL"},
                                          {34.05, -118.24, "ZOO", "CA"},
                                          {40.7, -74.0, "MUSEUM", "NY"}};
  const std::string svg = data::mapSvg("all of U.S.A., all subjects: 3 listings & <more>", dots);
  EXPECT_THAT(svg, HasSubstr("<title>all of U.S.A., all subjects: 3 listings &amp; &lt;more&gt;"
                             "</title>"));
  const std::string museum(data::subjectColour("MUSEUM"));
  const std::string zoo(data::subjectColour("ZOO"));
  EXPECT_NE(museum, zoo);
  // The counts match the dots alone, so the legend's marks must not share both this radius and the
  // colour that follows it.
  EXPECT_EQ(count(svg, "r=\"4\" fill=\"" + museum + "\""), 2);
  EXPECT_EQ(count(svg, "r=\"4\" fill=\"" + zoo + "\""), 1);
  // Most dots first.
  const size_t museums = svg.find(">MUSEUM (2)</text>");
  const size_t zoos = svg.find(">ZOO (1)</text>");
  // Both must be found before they are compared: npos is the largest size_t, so a missing zoo
  // entry would pass as coming later.
  ASSERT_NE(museums, std::string::npos);
  ASSERT_NE(zoos, std::string::npos);
  EXPECT_LT(museums, zoos);
  EXPECT_NE(data::subjectColour("SHOPPING"), museum);
  // A dot in the colour of the land or of the ground outside it would not be seen.
  for (const std::string_view subject : {"MUSEUM", "ZOO", "PARK", "CAVE"}) {
    EXPECT_NE(data::subjectColour(subject), data::kLandColour);
    EXPECT_NE(data::subjectColour(subject), data::kOutsideColour);
  }
}

// Gives the text between the first `open` and the next `close` after it, without either, or an
// empty string when one is missing.
std::string between(const std::string& text, const std::string& open, const std::string& close) {
  const size_t from = text.find(open);
  if (from == std::string::npos) return {};
  const size_t to = text.find(close, from + open.size());
  return to == std::string::npos ? std::string()
                                 : text.substr(from + open.size(), to - from - open.size());
}

// Writes the whole fixture as a page, in the order begin, one write a listing, end; the text is
// taken only after end. The criteria are set before begin because the page's title holds them.
std::string pageOf(bool withDistance) {
  std::ostringstream out;
  const auto writer = data::exportFormatNamed("html")->makeWriter(out);
  const auto& fixture = exportFixture();
  data::ExportStart start = data::exportStart(fixture.size(), std::nullopt, withDistance);
  start.criteria = "all of U.S.A., MUSEUM";
  writer->begin(start);
  // The distance is passed even when withDistance is false, so only the start decides whether the
  // page has a Miles column.
  for (const ExportFixtureEntry& entry : fixture) writer->write(entry.listing, entry.distanceMiles);
  writer->end();
  return out.str();
}

TEST(MapExport, ThePageRunsItsOwnStyleAndScriptAndFetchesNothing) {
  const std::string page = pageOf(true);
  // Exactly one of each, since the policy below holds one hash for the style and one for the
  // script.
  EXPECT_EQ(count(page, "<style>"), 1);
  EXPECT_EQ(count(page, "<script>"), 1);
  // A browser hashes the exact text between the tags, blanks and line breaks included, and runs it
  // only if the hash matches. The expected policy is therefore built from the page itself, and
  // 'none' refuses every other kind of load.
  const std::string policy =
      "default-src 'none'; style-src " + data::cspHashSource(between(page, "<style>", "</style>")) +
      "; script-src " + data::cspHashSource(between(page, "<script>", "</script>"));
  EXPECT_THAT(
      page, HasSubstr("<meta http-equiv=\"Content-Security-Policy\" content=\"" + policy + "\">"));
  // Nothing that names another resource: the SVG namespace is a name, not a request.
  std::string rest = page;
  for (size_t at; (at = rest.find("xmlns=\"http://www.w3.org/2000/svg\"")) != std::string::npos;) {
    // 34 is the length of the whole attribute, closing quote included. Left in, it would trip the
    // checks for "http:" and "//" below.
    rest.erase(at, 34);
  }
  // "//" also catches addresses without a scheme, so the page's script can hold no line comments
  // either.
  for (const char* part : {"src=", "href=", "url(", "http:", "https:", "@import", "//"}) {
    EXPECT_THAT(rest, Not(HasSubstr(part))) << part;
  }
  EXPECT_THAT(page, HasSubstr("<title>all of U.S.A., MUSEUM: 4 listings</title>"));
  EXPECT_EQ(count(page, "<circle class=\"dot\""), 4);
  EXPECT_EQ(count(page, "<tr data-i="), 4);
  EXPECT_THAT(page, HasSubstr("<th class=\"n\">Miles</th>"));
  // Text goes in as text.
  EXPECT_THAT(page, HasSubstr("<td>TOM&apos;S &quot;BIG&quot; &lt;ZOO&gt; &amp; CAFÉ</td>"));
  EXPECT_THAT(page, Not(HasSubstr("<ZOO>")));
  // The same listings without distances: the word must be nowhere in the page, script and style
  // included.
  EXPECT_THAT(pageOf(false), Not(HasSubstr("Miles")));
}

}  // namespace
}  // namespace wayfarlex::testing
