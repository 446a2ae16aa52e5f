/*
 * Fills a data file with made-up listings drawn from one seeded random stream. generateCommand
 * takes the numbers 1 to count in order: ListingMaker fills a reused ListingFields,
 * encodeListingFields packs it into one block, and ListingFileWriter takes the block, with a
 * commit after the last. All draws advance the same state, so a draw added, removed or moved
 * changes the rest of that listing and the ones after it for the same seed.
 */
#include "roamr-data/commands/generate_command.h"

#include <array>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "listing/geography_table.h"
#include "listing/state_locator.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/listing_fields.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/files/listing_file_writer.h"
#include "roamr-data/files/output_file.h"

namespace wayfarlex::data {
namespace {

// splitmix64: small, fast, and the same sequence on every platform (the standard
// distributions are not).
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}

  // The state moves only by a fixed step and the mixing works on a copy, so a seed of 0 serves as
  // well as another.
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Gives 0 to n - 1. n must not be 0, as the remainder would divide by it.
  size_t below(size_t n) { return static_cast<size_t>(next() % n); }
  double between(double low, double high) {
    // The top 53 bits are what a double holds exactly; scaled by 2 to the -53 they give a fraction
    // from 0 up to but not including 1. A fraction of 0.5 between 24.5 and 49.0 gives 36.75.
    return low + (high - low) * static_cast<double>(next() >> 11) * 0x1.0p-53;
  }
  // Built as text so that leading zeros stay.
  std::string digits(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      text += static_cast<char>('0' + below(10));
    }
    return text;
  }

 private:
  uint64_t state_;
};

struct City {
  std::string state;
  std::string name;
  double latitude;   // north positive
  double longitude;  // west positive, as the table has it
};

std::vector<City> tableCities() {
  std::vector<City> cities;
  for (const GeographyRow& row : geographyTable()) {
    // City rows read "CA-Los Angeles".
    if (row.text.size() > 3 && row.text[2] == '-') {
      // The size test leaves at least one character of name after the hyphen, so a bare "CA-" is
      // passed over.
      cities.push_back({std::string(row.text.substr(0, 2)), std::string(row.text.substr(3)),
                        row.latitude, row.longitude});
    }
  }
  return cities;
}

// How many points round a city are tried before the city's own centre is taken.
constexpr int kPlacingTries = 16;

constexpr std::array<std::string_view, 12> kNameWords = {
    "PIONEER", "RIVERSIDE", "LAKESIDE", "HERITAGE", "CENTRAL", "VALLEY",
    "SUMMIT",  "HARBOR",    "PRAIRIE",  "CANYON",   "COUNTY",  "FRONTIER"};
constexpr std::array<std::string_view, 8> kKindWords = {"MUSEUM",  "PARK",    "GARDEN", "CENTER",
                                                        "GALLERY", "CAVERNS", "ZOO",    "SOCIETY"};
constexpr std::array<std::string_view, 6> kStreets = {"Main St",   "Oak Ave",     "Park Rd",
                                                      "Museum Dr", "Harbor Blvd", "Lake Shore Dr"};
constexpr std::array<std::string_view, 6> kTowns = {"Springfield", "Riverton",   "Fairview",
                                                    "Centerville", "Georgetown", "Franklin"};

class ListingMaker {
 public:
  explicit ListingMaker(uint64_t seed) : random_(seed), cities_(tableCities()) {}

  // Assigns its fields on each call whatever was drawn, because the caller hands in the same
  // ListingFields again and a skipped one would keep the previous listing's value.
  void make(int64_t number, ListingFields& listing) {
    const auto& subjects = subjectNames();
    std::string_view first = "MUSEUM";
    // One draw in eight keeps MUSEUM. The others are redrawn until they differ from it, so its
    // share does not depend on how many subjects there are; the loop needs at least one other
    // subject to end.
    if (random_.below(8) != 0) {
      do {
        first = subjects[random_.below(subjects.size())];
      } while (first == "MUSEUM");
    }
    listing[slot::kSubject1] = first;
    listing[slot::kSubject1 + 1] =
        random_.below(2) == 0 ? std::string(subjects[random_.below(subjects.size())]) : "";
    listing[slot::kSubject3] =
        random_.below(4) == 0 ? std::string(subjects[random_.below(subjects.size())]) : "";
    // The number at the end keeps names distinct within a run, however often the words repeat.
    listing[slot::kName] = std::string(kNameWords[random_.below(kNameWords.size())]) + " " +
                           std::string(kKindWords[random_.below(kKindWords.size())]) + " " +
                           std::to_string(number);
    listing[slot::kStreet] = std::to_string(1 + random_.below(9999)) + " " +
                             std::string(kStreets[random_.below(kStreets.size())]);
    double latitude = 0;
    double westLongitude = 0;
    if (random_.below(3) == 0) {
      const City& city = cities_[random_.below(cities_.size())];
      listing[slot::kCity] = city.name;
      listing[slot::kState] = city.state;
      // Round the city, but inside its state: a city by a border or a coast would otherwise
      // lend its state to points across the line, and check would rightly warn of them.
      for (int tries = 0;; ++tries) {
        latitude = city.latitude + random_.between(-0.1, 0.1);
        westLongitude = city.longitude + random_.between(-0.1, 0.1);
        // Longitudes here are west positive, while the locator is asked with east positive ones,
        // hence the minus sign.
        if (states_.withinState(city.state, latitude, -westLongitude)) break;
        if (tries == kPlacingTries) {
          // The centre is taken without asking the locator, so the loop ends even for a city it
          // never places in its state.
          latitude = city.latitude;
          westLongitude = city.longitude;
          break;
        }
      }
    } else {
      listing[slot::kCity] = kTowns[random_.below(kTowns.size())];
      // Anywhere in the box of the lower 48, in the state that holds the point.
      std::string_view state;
      // The box also covers sea and foreign ground, where no state is found; both coordinates are
      // then drawn afresh.
      while (state.empty()) {
        latitude = random_.between(24.5, 49.0);
        westLongitude = random_.between(67.0, 125.0);
        state = states_.stateAt(latitude, -westLongitude);
      }
      listing[slot::kState] = state;
    }
    listing[slot::kZip] = random_.digits(5);
    // Runs from 201 to 989, as the draw is 0 to 788.
    listing[slot::kAreaCode] = std::to_string(201 + random_.below(789));
    listing[slot::kPhone] = random_.digits(3) + "-" + random_.digits(4);
    listing[slot::kDesc1] = "A synthetic listing for timing searches; it describes no real place.";
    listing[slot::kDesc1 + 1] = "Open daily " + std::to_string(8 + random_.below(3)) + " am to " +
                                std::to_string(4 + random_.below(4)) + " pm.";
    listing[slot::kLatitude] = storedCoordinateText(latitude);
    // Stored west positive, so without the sign change the locator needs.
    listing[slot::kLongitude] = storedCoordinateText(westLongitude);
  }

 private:
  Random random_;
  std::vector<City> cities_;
  StateLocator states_;
};

}  // namespace

int generateCommand(int64_t count, const std::filesystem::path& output, uint64_t seed,
                    std::ostream& err, bool showProgress) {
  try {
    ListingFileWriter out(output);
    ListingMaker maker(seed);
    ListingFields listing;
    std::array<uint8_t, kBlockSize> bytes{};
    ProgressLine progress(err, showProgress, output.string(), static_cast<uint64_t>(count),
                          "written");
    for (int64_t n = 1; n <= count; ++n) {
      maker.make(n, listing);
      // A listing that does not fit ends the run before the commit below.
      if (!encodeListingFields(bytes, listing)) {
        progress.clear();
        err << kTool << output.string() << ": synthetic listing " << n << " does not fit\n";
        return 1;
      }
      out.write(bytes);
      progress.advance(static_cast<uint64_t>(n), n);
    }
    progress.clear();
    return out.commit(err) ? 0 : 1;
  } catch (const std::runtime_error& e) {
    // std::system_error derives from std::runtime_error, so failures of either type end here with
    // status 1.
    err << kTool << e.what() << '\n';
    return 1;
  }
}

}  // namespace wayfarlex::data
