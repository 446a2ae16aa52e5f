#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

#include "roamr-data/base/input_source.h"
#include "roamr-data/base/progress_line.h"
#include "roamr-data/base/text_decoding.h"
#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/listing_sink.h"

namespace wayfarlex::data {

// The Museum Universe Data Files of one build (Windows-1252 CSV), read one after another: each
// institution as a record for the composer, into the sink. An institution whose id was read
// before is left out. `showProgress` draws the progress line on `err`.
class ImlsFiles {
 public:
  ImlsFiles(ListingSink& sink, ImportSummary& summary, std::ostream& err, bool showProgress);

  // The rows of one museum file (`name` in messages, `size` bytes, 0 when unknown); false, with
  // the reason on `err`, when it cannot be read or lacks a column the listings need.
  bool read(const std::string& name, CountingInput& counted, uint64_t size);

 private:
  ListingSink& sink_;
  ImportSummary& summary_;
  std::ostream& err_;
  TextDecoder windows1252_;
  bool showProgress_;
  std::optional<ProgressLine> progress_;
  std::set<std::string, std::less<>> writtenIds_;
};

}  // namespace wayfarlex::data
