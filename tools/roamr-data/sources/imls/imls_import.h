#pragma once

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <span>

namespace wayfarlex::data {

// What an import did, for its closing summary.
struct ImportTally {
  int64_t rowsRead = 0;
  int64_t written = 0;
  // Rows skipped, by reason.
  int64_t malformedRows = 0;
  int64_t noCoordinates = 0;
  int64_t zeroCoordinates = 0;
  int64_t badCoordinates = 0;  // not a number, or out of range
  int64_t unknownDiscipline = 0;
  int64_t unknownState = 0;
  int64_t noName = 0;
  int64_t repeatedId = 0;
  // Kept rows that were changed.
  int64_t phonesMissing = 0;
  int64_t phonesBad = 0;  // not ten digits: left blank
  int64_t physicalAddresses = 0;
  int64_t shortenedNames = 0;
  int64_t shortenedStreets = 0;
  int64_t shortenedCities = 0;
  int64_t paddedZips = 0;
  int64_t replacedCharacters = 0;

  int64_t skipped() const {
    return malformedRows + noCoordinates + zeroCoordinates + badCoordinates + unknownDiscipline +
           unknownState + noName + repeatedId;
  }
};

// roamr-data import-imls: the institutions of Museum Universe Data Files (Windows-1252 CSV) as
// listings of a data file, with a summary on `err`. A file that cannot be read, or lacks a
// column the listings need, stops the import with nothing written; "-" reads standard input.
// Returns the exit status; `tally`, when given, receives the counts. `showProgress` draws the
// progress line on `err`.
int importImlsCommand(std::span<const std::filesystem::path> inputs,
                      const std::filesystem::path& output, std::ostream& err,
                      ImportTally* tally = nullptr, bool showProgress = false);

}  // namespace wayfarlex::data
