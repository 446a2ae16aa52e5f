/*
 * Runs RandomFile on real files in a temporary directory that each test makes for itself. The
 * tests write a file's bytes, open it by directory, name and record length, then read it by byte
 * offset or record number. Failures arrive as RuntimeError exceptions, which errorOf turns into
 * numbers to compare.
 */
#include "platform/system/random_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <future>

#include "fixtures/listing_fixture.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Gives 0 when nothing is thrown, so an error that fails to come shows up as a mismatch.
// Exceptions of other types pass through to the test.
int errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return 0;
}

TEST(RandomFile, AMissingFileReadsAsEmptyAndIsNeverCreated) {
  TempDir dir;
  RandomFile file = RandomFile::open(dir.path(), "ROAMR.RL", 4);
  EXPECT_FALSE(file.exists());
  EXPECT_EQ(file.lengthBytes(), 0U);
  std::array<uint8_t, 4> out{};
  file.adviseWillNeed(0, 4);
  EXPECT_EQ(file.readAt(0, out), 0U);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(RandomFile, FindsTheNameWithoutRegardToCaseExactMatchFirst) {
  TempDir dir;
  writeBytes(dir / "roamr.rl", "lower");
  {
    RandomFile file = RandomFile::open(dir.path(), "ROAMR.RL", 1);
    EXPECT_EQ(file.lengthBytes(), 5U);
    EXPECT_EQ(file.path(), dir / "roamr.rl");
  }
  // This is a second file only where file names are case-sensitive. Its 6 bytes against the
  // other's 5 show which one was opened.
  writeBytes(dir / "ROAMR.RL", "exact!");
  RandomFile file = RandomFile::open(dir.path(), "ROAMR.RL", 1);
  EXPECT_EQ(file.lengthBytes(), 6U);
  EXPECT_EQ(RandomFile(std::move(file)).path(), dir / "ROAMR.RL");
  EXPECT_TRUE(RandomFile::open(dir.path(), "NONE", 1).path().empty());
  writeBytes(dir / "ROAMR.RLX", "x");
  EXPECT_EQ(RandomFile::open(dir.path(), "roamr.rlx", 1).lengthBytes(), 1U);
}

TEST(RandomFile, ReadsRecordsAndPadsTheShortLastOne) {
  TempDir dir;
  writeBytes(dir / "DATA", "aaaabbbbcc");
  RandomFile file = RandomFile::open(dir.path(), "DATA", 4);
  std::array<uint8_t, 4> out{};
  // Reads told of ahead, even past the end, read as any other.
  file.adviseWillNeed(4, 100);
  // Records count from 1: with 4-byte records, record 2 starts at byte 4, and record 3 finds only
  // bytes 8 and 9, so the fill character takes the other two places.
  file.readRecord(2, out, '.');
  EXPECT_EQ(std::string(out.begin(), out.end()), "bbbb");
  file.readRecord(3, out, '.');
  EXPECT_EQ(std::string(out.begin(), out.end()), "cc..");
  EXPECT_EQ(errorOf([&] { file.readRecord(4, out, '.'); }), err::kBadRecordNumber);
  EXPECT_EQ(errorOf([&] { file.readRecord(0, out, '.'); }), err::kBadRecordNumber);
}

TEST(RandomFile, OpenErrorsAreTheRunTimesNumbers) {
  TempDir dir;
  std::filesystem::create_directory(dir / "ROAMR.RL");
  EXPECT_EQ(errorOf([&] { RandomFile::open(dir.path(), "ROAMR.RL", 1); }),
            err::kPathFileAccessError);
  // Root can open a file whatever its permission bits, so the refusal can be seen only as another
  // user.
  if (::geteuid() != 0) {
    writeBytes(dir / "LOCKED", "x");
    ::chmod((dir / "LOCKED").c_str(), 0);
    EXPECT_EQ(errorOf([&] { RandomFile::open(dir.path(), "LOCKED", 1); }), err::kPermissionDenied);
  }
  const std::pair<int, int> table[] = {{EACCES, 70}, {EISDIR, 75}, {EIO, 57},
                                       {EMFILE, 67}, {ENOENT, 53}, {EXDEV, 57}};
  for (const auto& [errnoValue, number] : table) {
    EXPECT_EQ(runtimeErrorForErrno(errnoValue), number) << errnoValue;
  }
}

// Opening a FIFO for reading waits for a writer unless told not to; the program must refuse it
// at once as it refuses other special files.
TEST(RandomFile, AFifoIsRefusedAtOnceWithoutAWriter) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "ROAMR.RL").c_str(), 0600), 0);
  // The open runs on its own thread so that the wait can time out. The future's destructor waits
  // for that thread, so a stuck open must be released before the test returns.
  std::future<int> opened = std::async(std::launch::async, [&] {
    return errorOf([&] { RandomFile::open(dir.path(), "roamr.rl", 1); });
  });
  if (opened.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    // Let the stuck open go, so the test can end.
    const int writer = ::open((dir / "ROAMR.RL").c_str(), O_WRONLY);
    ::close(writer);
    FAIL() << "opening a FIFO blocked";
  }
  EXPECT_EQ(opened.get(), err::kBadFileMode);
}

}  // namespace
}  // namespace wayfarlex::testing
