#include "roamr-data/sources/imls/imls_import.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system/code_page.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/base/input_source.h"
#include "roamr-data/base/listing_fields.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_decoding.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/imls_text.h"
#include "roamr-data/compose/text_fitting.h"
#include "roamr-data/files/listing_file_writer.h"
#include "roamr-data/sources/imls/imls_subjects.h"

namespace wayfarlex::data {
namespace {

constexpr size_t kMissing = static_cast<size_t>(-1);

// The columns an import reads, by their position in one file's header.
struct ImlsColumns {
  size_t id = kMissing;
  size_t discipline = kMissing;
  size_t name = kMissing;
  size_t adStreet = kMissing;
  size_t adCity = kMissing;
  size_t adState = kMissing;
  size_t adZip = kMissing;
  size_t phStreet = kMissing;
  size_t phCity = kMissing;
  size_t phState = kMissing;
  size_t phZip = kMissing;
  size_t phone = kMissing;
  size_t latitude = kMissing;
  size_t longitude = kMissing;
  size_t count = 0;
};

// Finds the columns; names the first one a listing needs that is not there.
std::optional<ImlsColumns> findColumns(const std::vector<std::string>& header,
                                       std::string& missing) {
  ImlsColumns c;
  c.count = header.size();
  const auto at = [&](std::initializer_list<std::string_view> names) {
    for (size_t i = 0; i < header.size(); ++i) {
      std::string name = header[i];
      name.erase(0, name.find_first_not_of(' '));
      name.erase(name.find_last_not_of(' ') + 1);
      if (std::find(names.begin(), names.end(), name) != names.end()) {
        return i;
      }
    }
    return kMissing;
  };
  c.id = at({"MID"});
  c.discipline = at({"DISCIPL", "DISCIPLINE"});
  c.name = at({"COMMONNAME"});
  c.adStreet = at({"ADSTREET"});
  c.adCity = at({"ADCITY"});
  c.adState = at({"ADSTATE"});
  c.adZip = at({"ADZIP5"});
  c.phStreet = at({"PHSTREET"});
  c.phCity = at({"PHCITY"});
  c.phState = at({"PHSTATE"});
  c.phZip = at({"PHZIP5"});
  c.phone = at({"PHONE"});
  c.latitude = at({"LATITUDE"});
  c.longitude = at({"LONGITUDE"});
  const std::array<std::pair<size_t, std::string_view>, 9> required = {{
      {c.discipline, "DISCIPL or DISCIPLINE"},
      {c.name, "COMMONNAME"},
      {c.adStreet, "ADSTREET"},
      {c.adCity, "ADCITY"},
      {c.adState, "ADSTATE"},
      {c.adZip, "ADZIP5"},
      {c.phone, "PHONE"},
      {c.latitude, "LATITUDE"},
      {c.longitude, "LONGITUDE"},
  }};
  for (const auto& [column, name] : required) {
    if (column == kMissing) {
      missing = name;
      return std::nullopt;
    }
  }
  return c;
}

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A spreadsheet dropped the leading zeros of some ZIP codes ("6040" for 06040).
std::string zipCode(const std::string& text, ImportTally& tally) {
  if (text.empty() || !allDigits(text)) {
    return {};
  }
  if (text.size() < 5) {
    ++tally.paddedZips;
    return std::string(5 - text.size(), '0') + text;
  }
  return text.substr(0, 5);
}

// One row's work: the text of its cells, then the listing they make.
class RowConverter {
 public:
  RowConverter(const ImlsColumns& columns, const std::vector<std::string>& row,
               TextDecoder& windows1252, ImportTally& tally)
      : columns_(columns), row_(row), windows1252_(windows1252), tally_(tally) {}

  std::string cell(size_t column) {
    if (column == kMissing) {
      return {};
    }
    int replaced = 0;
    std::string text = imlsValueToCp850(windows1252_, row_[column], replaced);
    tally_.replacedCharacters += replaced;
    return text;
  }

  // The listing, or nullopt when the row is skipped (counted in the tally).
  std::optional<ListingFields> convert() {
    ListingFields listing;
    std::string name = toCapitals(cell(columns_.name));
    if (name.empty()) {
      ++tally_.noName;
      return std::nullopt;
    }
    const std::vector<std::string_view> subjects = imlsSubjects(cell(columns_.discipline), name);
    if (subjects.empty()) {
      ++tally_.unknownDiscipline;
      return std::nullopt;
    }
    if (!coordinates(listing)) {
      return std::nullopt;
    }
    if (!address(listing)) {
      ++tally_.unknownState;
      return std::nullopt;
    }
    for (size_t i = 0; i < subjects.size(); ++i) {
      listing[slot::kSubject1 + i] = subjects[i];
    }
    phone(listing);
    fitText(listing, slot::kName, std::move(name), tally_.shortenedNames);
    fitText(listing, slot::kStreet, listing[slot::kStreet], tally_.shortenedStreets);
    fitText(listing, slot::kCity, listing[slot::kCity], tally_.shortenedCities);
    return listing;
  }

 private:
  bool coordinates(ListingFields& listing) {
    const std::string latitudeText = cell(columns_.latitude);
    const std::string longitudeText = cell(columns_.longitude);
    if (latitudeText.empty() || longitudeText.empty()) {
      ++tally_.noCoordinates;
      return false;
    }
    const std::optional<double> latitude = parseCleanNumber(latitudeText);
    const std::optional<double> longitude = parseCleanNumber(longitudeText);
    if (!latitude || !longitude || !isLatitude(*latitude) || !isLongitude(*longitude)) {
      ++tally_.badCoordinates;
      return false;
    }
    if (*latitude == 0 && *longitude == 0) {
      ++tally_.zeroCoordinates;
      return false;
    }
    listing[slot::kLatitude] = storedCoordinateText(*latitude);
    listing[slot::kLongitude] = storedCoordinateText(-*longitude);  // west positive
    return true;
  }

  // The physical address when the row has one: the mailing address is often a PO box.
  bool address(ListingFields& listing) {
    std::string state = cell(columns_.adState);
    const std::string physicalStreet = cell(columns_.phStreet);
    if (physicalStreet.empty()) {
      listing[slot::kStreet] = cell(columns_.adStreet);
      listing[slot::kCity] = cell(columns_.adCity);
      listing[slot::kZip] = zipCode(cell(columns_.adZip), tally_);
    } else {
      ++tally_.physicalAddresses;
      listing[slot::kStreet] = physicalStreet;
      std::string city = cell(columns_.phCity);
      listing[slot::kCity] = city.empty() ? cell(columns_.adCity) : city;
      std::string zip = zipCode(cell(columns_.phZip), tally_);
      listing[slot::kZip] = zip.empty() ? zipCode(cell(columns_.adZip), tally_) : zip;
      if (std::string physicalState = cell(columns_.phState); isStateCode(physicalState)) {
        state = physicalState;
      }
    }
    if (!isStateCode(state)) {
      return false;
    }
    listing[slot::kState] = state;
    return true;
  }

  void phone(ListingFields& listing) {
    const std::string number = cell(columns_.phone);
    if (number.empty()) {
      ++tally_.phonesMissing;
    } else if (number.size() != 10 || !allDigits(number)) {
      ++tally_.phonesBad;
    } else {
      listing[slot::kAreaCode] = number.substr(0, 3);
      listing[slot::kPhone] = number.substr(3, 3) + "-" + number.substr(6);
    }
  }

  // Text too long for its field is cut at a word, and the whole of it goes into the next free
  // description lines, as far as they reach.
  void fitText(ListingFields& listing, size_t fieldSlot, std::string text, int64_t& shortened) {
    const std::optional<std::string> whole = fitField(listing, fieldSlot, std::move(text));
    if (!whole) return;
    ++shortened;
    for (std::string& line : wrapLines(*whole, field::kDescLineWidth)) {
      if (descLinesUsed_ == field::kDescLineCount) {
        break;
      }
      listing[slot::kDesc1 + descLinesUsed_++] = std::move(line);
    }
  }

  const ImlsColumns& columns_;
  const std::vector<std::string>& row_;
  TextDecoder& windows1252_;
  ImportTally& tally_;
  size_t descLinesUsed_ = 0;
};

// What an import carries from one museum file to the next.
struct ImportState {
  ListingFileWriter out;
  TextDecoder windows1252;
  ProgressLine progress;
  std::set<std::string, std::less<>> writtenIds;
  ImportTally tally;
};

void printSummary(const ImportTally& t, const std::filesystem::path& output, std::ostream& err) {
  const std::string about = std::string(kTool) + output.string() + ": ";
  err << about << "rows read " << t.rowsRead << ", written " << t.written << ", skipped "
      << t.skipped() << '\n';
  const std::array<std::pair<int64_t, std::string_view>, 8> skips = {{
      {t.noCoordinates, "without coordinates"},
      {t.zeroCoordinates, "at 0,0"},
      {t.badCoordinates, "with bad or out-of-range coordinates"},
      {t.unknownDiscipline, "with an unknown discipline"},
      {t.unknownState, "with an unknown state"},
      {t.noName, "without a name"},
      {t.repeatedId, "repeating an institution already written"},
      {t.malformedRows, "malformed"},
  }};
  for (const auto& [count, reason] : skips) {
    if (count > 0) {
      err << about << "  skipped " << groupedNumber(count) << ' ' << reason << '\n';
    }
  }
  err << about << "phones left blank: " << t.phonesMissing << " missing, " << t.phonesBad
      << " not ten digits\n"
      << about << "physical address used: " << t.physicalAddresses
      << "; ZIP codes padded: " << t.paddedZips << '\n'
      << about << "shortened (full text in the description): " << t.shortenedNames << " names, "
      << t.shortenedStreets << " streets, " << t.shortenedCities << " cities\n"
      << about << "characters replaced: " << t.replacedCharacters << '\n';
}

// The rows of one museum file into `out`; false, with the reason on `err`, when the file cannot
// be read or is not a museum file.
bool importFile(const std::filesystem::path& input, std::istream& in, uint64_t size,
                ImportState& state, std::ostream& err) {
  ImportTally& tally = state.tally;
  const std::string name = inputName(input);
  state.progress.restart(name, size);
  CountingInput counted(*in.rdbuf());
  try {
    std::istream source(&counted);
    CsvReader reader(source);
    CsvRecord record;
    std::string missing;
    const std::optional<ImlsColumns> columns =
        reader.next(record) ? findColumns(record.fields, missing) : std::nullopt;
    if (!columns) {
      state.progress.clear();
      err << kTool << name << ": not a museum data file: "
          << (missing.empty() ? "no header" : "no column " + missing) << '\n';
      return false;
    }
    const int64_t before = tally.rowsRead;
    std::array<uint8_t, kBlockSize> bytes{};
    while (reader.next(record)) {
      state.progress.advance(counted.consumed(), tally.written);
      if (record.isBlankLine()) {
        continue;
      }
      ++tally.rowsRead;
      if (record.error || record.fields.size() != columns->count) {
        ++tally.malformedRows;
        continue;
      }
      RowConverter converter(*columns, record.fields, state.windows1252, tally);
      std::optional<ListingFields> listing = converter.convert();
      if (!listing) {
        continue;
      }
      // The same institution twice would be listed twice.
      if (std::string id = converter.cell(columns->id); !id.empty()) {
        if (!state.writtenIds.insert(std::move(id)).second) {
          ++tally.repeatedId;
          continue;
        }
      }
      if (!encodeListingFields(bytes, *listing)) {
        ++tally.malformedRows;
        continue;
      }
      state.out.write(bytes);
      ++tally.written;
    }
    state.progress.clear();
    err << kTool << name << ": " << (tally.rowsRead - before) << " rows\n";
    return true;
  } catch (const std::ios_base::failure& failure) {
    state.progress.clear();
    err << kTool << name << ": cannot read: " << readFailureReason(failure) << '\n';
    return false;
  }
}

}  // namespace

int importImlsCommand(std::span<const std::filesystem::path> inputs,
                      const std::filesystem::path& output, std::ostream& err, ImportTally* tallyOut,
                      bool showProgress) {
  try {
    ImportState state{ListingFileWriter(output),
                      TextDecoder(TextEncoding::kWindows1252),
                      ProgressLine(err, showProgress, output.string(), 0),
                      {},
                      {}};
    for (const std::filesystem::path& input : inputs) {
      OpenedInput opened = openInput(input);
      if (!opened.problem.empty()) {
        state.progress.clear();
        err << kTool << opened.problem << '\n';
        return 1;
      }
      if (!importFile(input, *opened.stream, opened.size, state, err)) return 1;
    }
    printSummary(state.tally, output, err);
    if (tallyOut != nullptr) {
      *tallyOut = state.tally;
    }
    return state.out.commit(err) ? 0 : 1;
  } catch (const std::runtime_error& e) {
    err << kTool << e.what() << '\n';
    return 1;
  }
}

}  // namespace wayfarlex::data
