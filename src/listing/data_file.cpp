#include "listing/data_file.h"

#include "listing/listing_record.h"

namespace wayfarlex {

RandomFile& openDataFile(FileTable& files) {
  return files.openRandom(kDataFileNumber, kDataFileName, kBlockSize);
}

}  // namespace wayfarlex
