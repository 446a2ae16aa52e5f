/*
 * Opens the data file with one listing as record length.
 */
#include "search/data_file.h"

#include "search/listing_record.h"

namespace wayfarlex {

RandomFile& openDataFile(App& app) {
  return app.files.openRandom(kDataFileNumber, kDataFileName, kBlockSize);
}

}  // namespace wayfarlex
