/*
 * Unpacks just the beginning of a gzip or bzip2 file into a string. The kind chooses the library,
 * and one shared loop drives that library's read call through a lambda, while a unique_ptr closes
 * the handle on the way out.
 */
#include "roamr-data/base/compressed_start.h"

#include <bzlib.h>
#include <zlib.h>

#include <climits>
#include <memory>

namespace wayfarlex::data {
namespace {

struct GzClose {
  void operator()(gzFile file) const { gzclose(file); }
};
struct BzClose {
  void operator()(BZFILE* file) const { BZ2_bzclose(file); }
};

// Reads until `limit` bytes or the end: a short read is not yet the end of the stream.
template <typename Read>
std::string readUpTo(size_t limit, Read read) {
  std::string bytes(limit, '\0');
  size_t got = 0;
  while (got < limit) {
    const int n =
        read(bytes.data() + got, static_cast<int>(std::min<size_t>(limit - got, INT_MAX)));
    // Zero means the end of the stream and a negative count an error; both stop the loop, and what
    // earlier calls delivered is kept and returned.
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

std::string decompressedStart(const std::filesystem::path& path, InputKind compression,
                              size_t limit) {
  if (compression == InputKind::kGzip) {
    const std::unique_ptr<gzFile_s, GzClose> file(gzopen(path.c_str(), "rb"));
    if (!file) return {};
    return readUpTo(
        limit, [&](char* to, int n) { return gzread(file.get(), to, static_cast<unsigned>(n)); });
  }
  if (compression == InputKind::kBzip2) {
    const std::unique_ptr<BZFILE, BzClose> file(BZ2_bzopen(path.c_str(), "rb"));
    if (!file) return {};
    return readUpTo(limit, [&](char* to, int n) { return BZ2_bzread(file.get(), to, n); });
  }
  return {};
}

}  // namespace wayfarlex::data
