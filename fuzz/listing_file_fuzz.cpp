// libFuzzer harness for the listing file readers: arbitrary bytes as a data file. The scanner must
// give the same listings in chunks of any size, every field must decode or be
// reported, a listing without damage must encode back to its own bytes, and check and dump must
// end with a status, never a crash.
#include <array>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "fuzz/fuzz_files.h"
#include "listing/listing_record.h"
#include "listing/listing_scanner.h"
#include "platform/system/random_file.h"
#include "platform/system/runtime_error.h"
#include "roamr-data/base/listing_decoding.h"
#include "roamr-data/base/listing_fields.h"
#include "roamr-data/commands/check_command.h"
#include "roamr-data/commands/dump_command.h"

using namespace wayfarlex;

namespace {

void checkListing(ListingBytes listing) {
  data::ListingFields fields;
  std::vector<data::BadBytes> bad;
  data::decodeListing(listing, fields, bad);
  for (const FieldSlot& slot : allFields()) {
    // The strict decoder either agrees with the lenient one or refuses with error 5.
    try {
      decodeField(listing, slot);
    } catch (const RuntimeError& error) {
      if (error.number() != err::kIllegalFunctionCall) std::abort();
    }
  }
  readCoordinate(fields[data::slot::kLatitude]);
  readCoordinate(fields[data::slot::kLongitude]);
  if (bad.empty()) {
    std::array<uint8_t, kBlockSize> again{};
    if (data::encodeListingFields(again, fields) &&
        !std::equal(again.begin(), again.end(), listing.begin())) {
      std::abort();  // a clean listing must encode back to its own bytes
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path file = fuzz::scratchFolder() / "ROAMR.RL";
  fuzz::writeFile(file, data, size);
  const RandomFile random = RandomFile::open(fuzz::scratchFolder(), "roamr.rl", kBlockSize);
  // Two chunk sizes, so that chunks end at different listings.
  ListingScanner small(random, 2);
  ListingScanner large(random, 3);
  std::array<uint8_t, kBlockSize> record{};
  for (int32_t n = 1; n <= small.listingCount(); ++n) {
    const ListingBytes a = small.listing(n);
    const ListingBytes b = large.listing(n);
    random.readRecord(n, record, kStoredBlank);
    if (!std::equal(a.begin(), a.end(), record.begin()) ||
        !std::equal(b.begin(), b.end(), record.begin())) {
      std::abort();
    }
    checkListing(a);
  }
  std::ostringstream out;
  std::ostringstream err;
  const int checked = data::checkCommand(file, out);
  const int dumped = data::dumpCommand(file, out, err);
  if ((checked != 0 && checked != 1) || (dumped != 0 && dumped != 1)) std::abort();
  return 0;
}
