#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/scratch_files.h"
#include "roamr-data/base/csv.h"
#include "roamr-data/commands/build_command.h"
#include "roamr-data/commands/dump_command.h"

namespace wayfarlex::testing {

inline void writeText(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::vector<std::string> filesIn(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

inline const std::string kCsvHeader =
    "subject1,subject2,subject3,name,street,city,state,zip,area_code,phone,desc1,desc2,desc3,"
    "desc4,desc5,desc6,desc7,desc8,desc9,desc10,desc11,desc12,latitude,longitude\n";

// Ten plain listings that dump gives back exactly as written here: added to a small CSV, so that
// build, which refuses a file of fewer than 10 listings, writes it.
inline std::string fillerRows() {
  std::string rows;
  for (int n = 10; n < 20; ++n) {
    rows += "PARK,,,FILLER " + std::to_string(n) + ",1 Elm St,Bend,OR,97701,541,555-01" +
            std::to_string(n) + std::string(13, ',') + "44.05,-121.31\n";
  }
  return rows;
}
inline constexpr size_t kFillerCount = 10;

struct BuildRun {
  int status;
  std::string messages;
};

// What dump writes of a data file, the test failing when dump does.
inline std::string dumpText(const std::filesystem::path& file) {
  std::ostringstream out;
  std::ostringstream err;
  EXPECT_EQ(data::dumpCommand(file, out, err), 0) << err.str();
  return out.str();
}

// One dumped listing, as column name -> value.
using DumpedListing = std::map<std::string, std::string>;

// Dumped listings by name; the test fails when two have the same name.
inline std::map<std::string, DumpedListing> dumpedByName(const std::string& dumped) {
  std::istringstream in(dumped);
  data::CsvReader reader(in);
  data::CsvRecord header;
  data::CsvRecord record;
  reader.next(header);
  std::map<std::string, DumpedListing> listings;
  while (reader.next(record)) {
    DumpedListing listing;
    for (size_t i = 0; i < header.fields.size(); ++i) {
      listing[header.fields[i]] = record.fields.at(i);
    }
    EXPECT_FALSE(listings.contains(listing["name"])) << "two listings " << listing["name"];
    listings[listing["name"]] = listing;
  }
  return listings;
}

inline BuildRun buildFrom(const std::filesystem::path& csv, const std::filesystem::path& output) {
  std::ostringstream err;
  const int status = data::buildCommand(csv, output, err);
  return {status, err.str()};
}

}  // namespace wayfarlex::testing
