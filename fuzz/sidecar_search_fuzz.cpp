// libFuzzer harness for the sidecar's readers: the sidecar beside a small data file of fixed
// listings (a few unreadable, some names damaged or in small letters, a short last listing) is
// the one the file gets, with the input's bytes laid over it from a chosen offset (each byte
// xored into the sidecar's, those past its end added), and then perhaps cut short. A city (or a
// box round a point) and a name search, chosen by the first bytes, run with that sidecar and
// without one: neither may crash, and their outcomes must agree in every field. A check tells a
// damaged block, not a forged one, and overlaid bytes forge a block's check only by chance.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_subjects.h"
#include "listing/geography_table.h"
#include "listing/listing_index.h"
#include "listing/listing_record.h"
#include "listing/subject_vocabulary.h"
#include "platform/system/random_file.h"
#include "query/criteria.h"
#include "query/great_circle.h"
#include "query/name_match.h"
#include "query/query_run.h"

using namespace wayfarlex;

namespace {

// flags, city, range, three subjects, four of the name, three of the offset, two of the cut.
constexpr size_t kChoiceBytes = 15;
constexpr int kListings = 150;
// The cities the listings lie round; a search picks one of them, or now and then any city.
constexpr std::array<std::string_view, 4> kCentres = {"CA-Los Angeles", "CA-San Francisco",
                                                      "NY-New York", "TX-Houston"};

const GeographyRow& rowNamed(std::string_view text) {
  for (const GeographyRow& row : geographyTable()) {
    if (row.text == text) return row;
  }
  std::abort();
}

std::vector<const GeographyRow*> cities() {
  std::vector<const GeographyRow*> found;
  for (const GeographyRow& row : geographyTable()) {
    if (row.kind == GeographyKind::kCity) found.push_back(&row);
  }
  return found;
}

void put(std::array<uint8_t, kBlockSize>& record, const FieldSlot& slot, const std::string& text) {
  if (!encodeFieldInto(record, slot, text)) std::abort();
}

// The data file's bytes, the same in every run.
std::vector<uint8_t> dataFileBytes() {
  std::mt19937 random(28);
  const std::array<const char*, 8> names = {
      "ZOO OF THE NORTH", "harbor museum",        "A", "AMERICANA", "", "CAF\x82 ART",
      "SAN ANA BANANA",   "NORTH AMERICAN MUSEUM"};
  std::vector<uint8_t> bytes;
  for (int n = 0; n < kListings; ++n) {
    std::array<uint8_t, kBlockSize> record{};
    record.fill(kStoredBlank);
    put(record, field::kSubjectCode1, std::string(kSubjectNames[random() % 4]));
    put(record, field::kSubjectCode2, n % 3 == 0 ? "not used" : "ZOO");
    put(record, field::kPlaceName, names[random() % names.size()]);
    put(record, field::kStateCode, n % 5 == 0 ? "xx" : "CA");
    const GeographyRow& centre = rowNamed(kCentres[random() % kCentres.size()]);
    // Within about a degree of the centre, a few on whole degrees.
    const auto offset = [&random] { return (static_cast<double>(random() % 2001) - 1000) / 1000; };
    std::array<char, 32> text{};
    const bool round = n % 17 == 0;
    std::snprintf(text.data(), text.size(), round ? "%.0f" : "%.4f", centre.latitude + offset());
    put(record, field::kLatitudeText, std::string(text.data()).substr(0, 8));
    std::snprintf(text.data(), text.size(), round ? "%.0f" : "%.4f", centre.longitude + offset());
    put(record, field::kLongitudeText, std::string(text.data()).substr(0, 8));
    // A byte below the offset: the coordinate cannot be read, and the name is damaged.
    if (n % 37 == 20) record[static_cast<size_t>(field::kLongitudeText.offset) + 2] = 1;
    if (n % 23 == 11) record[static_cast<size_t>(field::kPlaceName.offset) + 1] = 2;
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  // A short last listing, filled with blanks when read.
  bytes.resize(bytes.size() + 700, kStoredBlank);
  return bytes;
}

// The folder with the data file, and the sidecar it gets.
struct Setting {
  std::filesystem::path folder;
  std::vector<uint8_t> sidecar;
};

const Setting& setting() {
  static const Setting made = [] {
    Setting s{fuzz::scratchFolder(), {}};
    const std::vector<uint8_t> data = dataFileBytes();
    fuzz::writeFile(s.folder / "ROAMR.RL", data.data(), data.size());
    std::optional<std::vector<uint8_t>> sidecar = listingIndexBytes(s.folder / "ROAMR.RL");
    if (!sidecar) std::abort();
    s.sidecar = std::move(*sidecar);
    return s;
  }();
  return made;
}

bool sameOutcome(const QueryOutcome& a, const QueryOutcome& b) {
  return a.end == b.end && a.selection.MatchList == b.selection.MatchList &&
         a.selection.MatchCount == b.selection.MatchCount &&
         a.selection.FirstMatch == b.selection.FirstMatch &&
         a.selection.LastMatch == b.selection.LastMatch && a.BlockCount == b.BlockCount &&
         a.RecNum == b.RecNum && a.errorNumber == b.errorNumber;
}

QueryOutcome search(const Criteria& criteria, const std::filesystem::path& folder) {
  return runQuery(criteria, RandomFile::open(folder, "ROAMR.RL", kBlockSize));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kChoiceBytes) return -1;
  const Setting& s = setting();
  static const std::vector<const GeographyRow*> kCities = cities();

  Criteria geography;
  const GeographyRow& row = data[1] < 224 ? rowNamed(kCentres[data[1] % kCentres.size()])
                                          : *kCities[(data[1] * 7U + data[2]) % kCities.size()];
  geography.SearchType = SearchKind::kGeography;
  geography.GeoChoice = std::string(row.text);
  geography.CenterLat = row.latitude;
  geography.CenterLon = row.longitude;
  geography.RangeCode = std::array{Range::kLow, Range::kMedium, Range::kHigh}[data[2] % 3];
  geography.Subject1 = fuzz::subjectFor(data[3]);
  geography.Subject2 = fuzz::subjectFor(data[4]);
  geography.Subject3 = fuzz::subjectFor(data[5]);
  if ((data[0] & 1U) != 0) {
    // find's box round a point near the city, of up to 255 miles.
    geography.GeoChoice = std::string(geographyTable().front().text);
    geography.NearBox = boxAround(row.latitude + (data[6] - 128) / 100.0,
                                  -row.longitude + (data[7] - 128) / 100.0, data[8]);
  }
  std::string typed;
  for (size_t i = 6; i < 10; ++i) {
    // Printable ASCII and some code page 850 letters, as a user might type them.
    if (data[i] != 0) typed += static_cast<char>(data[i] < 0x80 ? ' ' + data[i] % 95 : data[i]);
  }
  Criteria name;
  name.SearchType = SearchKind::kName;
  name.SearchName = nameSearchText(typed);
  name.NameShown = name.SearchName;

  // The sidecar with the rest of the input laid over it.
  std::vector<uint8_t> sidecar = s.sidecar;
  const size_t from =
      (size_t{data[10]} << 16 | size_t{data[11]} << 8 | data[12]) % (sidecar.size() + 1);
  const size_t cut = (size_t{data[13]} << 8 | data[14]) % (sidecar.size() + 1);
  bool changed = cut != 0;
  for (size_t i = kChoiceBytes; i < size; ++i) {
    const size_t at = from + (i - kChoiceBytes);
    // A byte past the end lengthens the sidecar, whatever its value.
    changed = changed || data[i] != 0 || at >= sidecar.size();
    if (at >= sidecar.size()) sidecar.push_back(0);
    sidecar[at] ^= data[i];
  }
  sidecar.resize(sidecar.size() - std::min(cut, sidecar.size()));

  const std::filesystem::path sidecarFile = sidecarPathFor(s.folder / "ROAMR.RL");
  std::filesystem::remove(sidecarFile);
  const QueryOutcome scannedPlace = search(geography, s.folder);
  const QueryOutcome scannedName = search(name, s.folder);
  fuzz::writeFile(sidecarFile, sidecar.data(), sidecar.size());
  const QueryOutcome indexedPlace = search(geography, s.folder);
  const QueryOutcome indexedName = search(name, s.folder);
  if (!sameOutcome(indexedPlace, scannedPlace) || !sameOutcome(indexedName, scannedName)) {
    std::abort();
  }
  // The sidecar left as it was is read: the searches above went through its readers.
  if (!changed && indexedName.sidecar != SidecarStatus::kMatches) std::abort();
  return 0;
}
