/*
 * Turns the rows of museum CSV files into listings for the sink. The header is matched first, to
 * fix where the wanted columns lie. Then a reader made for one row decodes its cells from
 * Windows-1252 and builds a place record, which composeListing makes into a listing or leaves out.
 * A row's counts gather in a summary of their own and join the shared one when the row's outcome
 * is known. The progress line and the ids already listed belong to the object, so they carry over
 * from one file to the next.
 */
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

#include "platform/system/blank_trim.h"
#include "platform/system/code_page.h"
#include "roamr-data/base/coordinate_text.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/base/input_source.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_decoding.h"
#include "roamr-data/base/tool_message.h"
#include "roamr-data/base/vocabulary.h"
#include "roamr-data/compose/imls_text.h"
#include "roamr-data/compose/listing_composer.h"
#include "roamr-data/sources/imls/imls_subjects.h"

namespace wayfarlex::data {
namespace {

// The largest size_t, which no header position reaches, so it can stand for a column that was not
// found.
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
  // The header's cell count. A row is used only when it has as many cells, which keeps the
  // positions above within it.
  size_t count = 0;
};

// Finds the columns; names the first one a listing needs that is not there.
std::optional<ImlsColumns> findColumns(const std::vector<std::string>& header,
                                       std::string& missing) {
  ImlsColumns c;
  c.count = header.size();
  // Goes through the header from left to right, blanks trimmed and case significant, so the
  // leftmost match wins: with DISCIPLINE in column 2 and DISCIPL in column 5 the result is 2,
  // whatever the order of the names passed.
  const auto at = [&](std::initializer_list<std::string_view> names) {
    for (size_t i = 0; i < header.size(); ++i) {
      const std::string_view name = trimBlanks(header[i]);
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
  // MID and the physical address columns are optional. Without MID no repeats are found; without
  // PHSTREET the mailing address is used.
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

// One row's work: the text of its cells, then the record they make.
class RowReader {
 public:
  // Keeps references, so the columns and the row must outlive the reader. The row must have as
  // many cells as the header had, because cells are indexed without a further check.
  RowReader(const ImlsColumns& columns, const std::vector<std::string>& row,
            TextDecoder& windows1252, ImportSummary& summary)
      : columns_(columns), row_(row), windows1252_(windows1252), summary_(summary) {}

  // A cell as UTF-8, empty for a column the file lacks.
  std::string cell(size_t column) {
    if (column == kMissing) return {};
    int undefined = 0;
    unsigned char first = 0;
    return std::string(trimBlanks(windows1252_.toUtf8(row_[column], undefined, first)));
  }

  // The record, or nullopt when the row's coordinates leave it out (counted).
  std::optional<PlaceRecord> record() {
    PlaceRecord record;
    record.faults = FaultRule::kMend;
    record.written = UsTextSource::kRegister;
    record.name = cell(columns_.name);
    // The subjects' clues are whole words of the name in capitals, as the listing stores it.
    int replaced = 0;
    // The raw cell is converted, not the result of cell(): that is UTF-8 already, and the decoder
    // would take its bytes for Windows-1252.
    const std::string clueName =
        toCapitals(imlsValueToCp850(windows1252_, row_[columns_.name], replaced));
    const std::vector<std::string_view> subjects =
        imlsSubjects(imlsValueToCp850(windows1252_, row_[columns_.discipline], replaced), clueName);
    // Stops at the shorter of the two, the subjects found or the record's slots.
    for (size_t i = 0; i < subjects.size() && i < record.subjects.size(); ++i) {
      record.subjects[i] = subjects[i];
    }
    // Comes before address(), which may count a change: read() adds the row's counts even when no
    // record comes back, so a row left out here must not have counted one.
    if (!coordinates(record)) return std::nullopt;
    address(record);
    record.phone = cell(columns_.phone);
    return record;
  }

 private:
  bool coordinates(PlaceRecord& record) {
    const std::string latitudeText = cell(columns_.latitude);
    const std::string longitudeText = cell(columns_.longitude);
    // Tested before parsing, so a row with one empty and one unreadable coordinate counts as
    // having none, not as having bad ones.
    if (latitudeText.empty() || longitudeText.empty()) {
      summary_.leaveOut(LeftOut::kNoCoordinates);
      return false;
    }
    const std::optional<double> latitude = parseCleanNumber(latitudeText);
    const std::optional<double> longitude = parseCleanNumber(longitudeText);
    if (!latitude || !longitude) {
      summary_.leaveOut(LeftOut::kBadCoordinates);
      return false;
    }
    // Longitude goes first: latitude 40.5 and longitude -74.25 give {-74.25, 40.5}.
    record.point = GeoPoint{*longitude, *latitude};
    return true;
  }

  // The physical address when the row has one: the mailing address is often a PO box.
  void address(PlaceRecord& record) {
    record.state = cell(columns_.adState);
    const std::string physicalStreet = cell(columns_.phStreet);
    // The street alone decides. Without it a physical city, state or ZIP in the row is ignored.
    if (physicalStreet.empty()) {
      record.street = cell(columns_.adStreet);
      record.city = cell(columns_.adCity);
      record.zip = cell(columns_.adZip);
      return;
    }
    summary_.change(Change::kPhysicalAddress);
    record.street = physicalStreet;
    const std::string city = cell(columns_.phCity);
    // City and ZIP fall back separately, so a physical street with a blank physical city is listed
    // with the mailing city.
    record.city = city.empty() ? cell(columns_.adCity) : city;
    const std::string zip = cell(columns_.phZip);
    record.zip = zip.empty() ? cell(columns_.adZip) : zip;
    // The mailing state set above stays unless the physical one is a known code.
    if (std::string physicalState = cell(columns_.phState); isStateCode(physicalState)) {
      record.state = std::move(physicalState);
    }
  }

  const ImlsColumns& columns_;
  const std::vector<std::string>& row_;
  TextDecoder& windows1252_;
  ImportSummary& summary_;
};

}  // namespace

// The sink, the summary and the stream are held by reference and must outlive this object.
ImlsFiles::ImlsFiles(ListingSink& sink, ImportSummary& summary, std::ostream& err,
                     bool showProgress)
    : sink_(sink),
      summary_(summary),
      err_(err),
      windows1252_(TextEncoding::kWindows1252),
      showProgress_(showProgress) {}

// When reading fails partway, the listings already given to the sink, their counts and their ids
// stay, although the result is false.
bool ImlsFiles::read(const std::string& name, CountingInput& counted, uint64_t size) {
  // Made with the first file, so that a build of other inputs draws no line for none.
  if (progress_) {
    progress_->restart(name, size);
  } else {
    progress_.emplace(err_, showProgress_, name, size);
  }
  try {
    std::istream source(&counted);
    CsvReader reader(source);
    CsvRecord record;
    std::string missing;
    // With no header record at all, `missing` stays empty, which is how the message below tells
    // that case from a missing column.
    const std::optional<ImlsColumns> columns =
        reader.next(record) ? findColumns(record.fields, missing) : std::nullopt;
    if (!columns) {
      progress_->clear();
      err_ << kTool << name << ": not a museum data file: "
           << (missing.empty() ? "no header" : "no column " + missing) << '\n';
      return false;
    }
    int64_t rows = 0;
    while (reader.next(record)) {
      // Called ahead of the checks, so blank and malformed rows move the progress line too.
      progress_->advance(counted.consumed(), summary_.written());
      if (record.isBlankLine()) {
        continue;
      }
      ++rows;
      summary_.countRead();
      // A row of 39 cells under a header of 40 is dropped whole: its cells may have shifted, and a
      // column's position could lie past its end.
      if (record.error || record.fields.size() != columns->count) {
        summary_.leaveOut(LeftOut::kMalformed);
        continue;
      }
      // What the row changes is counted once it is known not to repeat an institution.
      ImportSummary rowCounts;
      RowReader row(*columns, record.fields, windows1252_, rowCounts);
      const std::optional<PlaceRecord> place = row.record();
      if (!place) {
        // The reason the row was left out is so far only in rowCounts. Its id is not recorded, so
        // a later row with the same id can still be listed.
        summary_.add(rowCounts);
        continue;
      }
      ComposedListing listing = composeListing(*place, rowCounts);
      if (listing.leftOut) {
        rowCounts.leaveOut(*listing.leftOut);
        summary_.add(rowCounts);
        continue;
      }
      // The same institution twice would be listed twice.
      if (std::string id = row.cell(columns->id); !id.empty()) {
        // Reached only by rows that made a listing, so the first such row wins, across files as
        // well. Rows with an empty id are never taken for repeats.
        if (!writtenIds_.insert(std::move(id)).second) {
          summary_.leaveOut(LeftOut::kRepeated);
          continue;
        }
      }
      summary_.add(rowCounts);
      // The point is set here, since record() returns nothing when coordinates() fails.
      sink_.add(std::move(listing.fields), *place->point);
    }
    progress_->clear();
    err_ << kTool << name << ": " << groupedNumber(rows) << (rows == 1 ? " row\n" : " rows\n");
    return true;
  } catch (const std::ios_base::failure& failure) {
    progress_->clear();
    err_ << kTool << name << ": cannot read: " << readFailureReason(failure) << '\n';
    return false;
  }
}

}  // namespace wayfarlex::data
