#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "roamr-data/base/input_source.h"
#include "roamr-data/base/text_decoding.h"
#include "roamr-data/compose/import_summary.h"
#include "roamr-data/compose/listing_sink.h"

namespace wayfarlex::data {

struct CsvReadOptions {
  TextEncoding encoding = TextEncoding::kUtf8;
  bool showProgress = false;  // the progress line on `err`
  std::string output;         // the data file being written, for "OUTPUT not written"
};

// The listings of delimited text (comma, semicolon or tab, told by the header) into the sink,
// each row through the composer. Every fault found goes to `err` as FILE:ROW:COLUMN: reason,
// and the result is then false: nothing may be written. `csv` is the input's name in messages,
// `size` its length (0 when unknown).
bool readCsv(const std::string& csv, CountingInput& counted, uint64_t size, ListingSink& sink,
             ImportSummary& summary, std::ostream& err, const CsvReadOptions& options);

}  // namespace wayfarlex::data
