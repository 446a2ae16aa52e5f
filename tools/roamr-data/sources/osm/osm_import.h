#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <utility>

#include "roamr-data/base/progress_line.h"
#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/listing_sink.h"
#include "roamr-data/compose/osm_import_tally.h"

namespace wayfarlex::data {

// A file read as OpenStreetMap data: its name ends in .osm, .pbf, .osm.bz2 or .osm.gz.
bool isOsmPath(const std::filesystem::path& path);

// Why an OpenStreetMap input cannot be read, told before any input is opened: standard input, a
// FIFO, a device or a folder, as each file is read more than once (opening a FIFO would wait for
// a writer). Nothing when it can be tried.
std::optional<std::string> osmInputRefusal(const std::filesystem::path& input);

// The OpenStreetMap files of one build (.osm.pbf, .osm, .osm.bz2, .osm.gz), read one after
// another: each file's places, with its state boundaries, into the sink. An object already read
// from an earlier file is left out. Each file is read three or four times, so not from
// standard input; `showProgress` draws a progress line on `err` while it is read.
class OsmFiles {
 public:
  OsmFiles(ListingSink& sink, ImportSummary& summary, std::ostream& err, bool showProgress);
  ~OsmFiles();
  OsmFiles(const OsmFiles&) = delete;
  OsmFiles& operator=(const OsmFiles&) = delete;

  // False, with the reason on `err`, when the file cannot be read.
  bool read(const std::filesystem::path& input);
  const OsmImportTally& tally() const { return tally_; }

 private:
  ListingSink& sink_;
  ImportSummary& summary_;
  std::ostream& err_;
  bool showProgress_;
  std::optional<ProgressLine> progress_;
  OsmImportTally tally_;
  std::set<std::pair<OsmObjectKind, int64_t>> read_;
};

}  // namespace wayfarlex::data
