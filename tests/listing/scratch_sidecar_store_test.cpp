// The scratch store holds what a memory store holds through appends that cross its buffer,
// writes over bytes already on disk and bytes still buffered, and reads that span both; and it
// leaves no file behind.

#include "listing/scratch_sidecar_store.h"

#include <gtest/gtest.h>

#include <numeric>
#include <system_error>

#include "fixtures/scratch_files.h"

namespace wayfarlex::testing {
namespace {

TEST(ScratchSidecarStore, HoldsWhatAMemoryStoreHoldsAndLeavesNoFile) {
  TempDir dir;
  ScratchSidecarStore scratch(dir.path());
  MemorySidecarStore memory;
  const auto both = [&](auto&& step) {
    step(static_cast<SidecarStore&>(scratch));
    step(static_cast<SidecarStore&>(memory));
  };
  std::vector<uint8_t> bytes(3 << 20);
  std::iota(bytes.begin(), bytes.end(), uint8_t{7});
  // Small appends up to past the buffer's megabyte, then one larger than it, then small again.
  size_t at = 0;
  for (const size_t length : {size_t{40}, size_t{16}, size_t{1} << 19, size_t{1} << 19, size_t{5},
                              (size_t{3} << 19), size_t{16}}) {
    both([&](SidecarStore& s) { s.append(std::span(bytes).subspan(at, length)); });
    at += length;
  }
  EXPECT_EQ(scratch.size(), memory.bytes().size());
  const std::vector<uint8_t> over(100, 0xEE);
  // Over the start, across the first flush, and over the last bytes, still buffered.
  for (const uint64_t offset : {uint64_t{0}, (uint64_t{1} << 20) - 50, uint64_t{at} - 100}) {
    both([&](SidecarStore& s) { s.writeAt(offset, over); });
  }
  both([&](SidecarStore& s) { s.append(std::span(bytes).first(10)); });
  std::vector<uint8_t> got(memory.bytes().size());
  scratch.readAt(0, got);
  EXPECT_TRUE(got == memory.bytes());
  std::vector<uint8_t> part(160);  // up to the last byte
  scratch.readAt(at - 150, part);
  EXPECT_TRUE(std::equal(part.begin(), part.end(), memory.bytes().begin() + (at - 150)));
  EXPECT_THROW(scratch.readAt(memory.bytes().size() - 5, part), std::system_error);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ScratchSidecarStore, AFolderThatIsNotThereIsASystemError) {
  TempDir dir;
  EXPECT_THROW(ScratchSidecarStore(dir / "none"), std::system_error);
}

}  // namespace
}  // namespace wayfarlex::testing
