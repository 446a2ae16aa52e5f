/*
 * Pins the stored form of a listing and the ways of reading it back: where each field lies in the
 * 1009-byte record, how text is shifted by a fixed offset and padded with stored blanks, and how
 * criteria, coordinates and file lengths are interpreted. The record tests build one in memory
 * with storedRecord and decode or compare a field of it. The last test goes through a real file
 * instead, so that the length rule, the padding of a short tail and the decoding are checked
 * together.
 */
#include "listing/listing_record.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "fixtures/listing_fixture.h"
#include "listing/listing_scanner.h"
#include "platform/system/random_file.h"
#include "platform/system/runtime_error.h"

namespace wayfarlex::testing {
namespace {

TEST(ListingRecord, FieldsLieWhereTheFileFormatPutsThem) {
  // Offsets and widths are spelled out as numbers, so a moved or resized field fails here even if
  // the fields still fit together.
  struct Expected {
    FieldSlot slot;
    int offset;
    int width;
  };
  const Expected table[] = {
      {field::kSubjectCode1, 0, 15},    {field::kSubjectCode2, 15, 15},
      {field::kSubjectCode3, 30, 15},   {field::kPlaceName, 45, 40},
      {field::kStreetAddress, 85, 30},  {field::kCityName, 115, 20},
      {field::kStateCode, 135, 2},      {field::kZipCode, 137, 5},
      {field::kAreaCode, 142, 3},       {field::kPhoneNumber, 145, 8},
      {field::descLine(1), 153, 70},    {field::descLine(2), 223, 70},
      {field::descLine(12), 923, 70},   {field::kLatitudeText, 993, 8},
      {field::kLongitudeText, 1001, 8},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.slot.name);
    EXPECT_EQ(e.slot.offset, e.offset);
    EXPECT_EQ(e.slot.width, e.width);
  }
  // The fields tile the record without gap or overlap.
  int next = 0;
  // This relies on allFields() giving the fields in record order: each must start where the one
  // before ended, and the last, at 1001 with width 8, must end at 1009.
  for (const FieldSlot& slot : allFields()) {
    EXPECT_EQ(slot.offset, next) << slot.name;
    next = slot.offset + slot.width;
  }
  EXPECT_EQ(next, kBlockSize);
}

// Every byte outside the name is a stored blank, so unset fields decode as empty. The name is not
// checked: over 40 bytes it would run into the street address, and a byte above 0xFA would wrap
// round when shifted.
std::array<uint8_t, kBlockSize> storedRecord(std::string_view nameField) {
  std::array<uint8_t, kBlockSize> record{};
  record.fill(kStoredBlank);
  for (size_t i = 0; i < nameField.size(); ++i) {
    record[static_cast<size_t>(field::kPlaceName.offset) + i] =
        static_cast<uint8_t>(static_cast<uint8_t>(nameField[i]) + kScrambleOffset);
  }
  return record;
}

TEST(ListingRecord, DecodingDropsTrailingBlanksAndKeepsLeadingOnes) {
  const std::pair<std::string_view, std::string_view> table[] = {
      {"ZOO", "ZOO"},
      {"  SAN DIEGO ZOO   ", "  SAN DIEGO ZOO"},
      {"", ""},
      {"A  B", "A  B"},
      {"\x82t\xE9", "\x82t\xE9"},  // code page 850 bytes pass through
  };
  for (const auto& [stored, plain] : table) {
    const auto record = storedRecord(stored);
    EXPECT_EQ(decodeField(ListingBytes(record), field::kPlaceName), plain);
  }
}

TEST(ListingRecord, AByteBelowTheOffsetCannotBeDecoded) {
  auto record = storedRecord("MUSEUM");
  // Byte 39 is the last of the 40, past the text and its padding, so decoding has to check the
  // whole field and not just the visible name.
  record[static_cast<size_t>(field::kPlaceName.offset + 39)] = kScrambleOffset - 1;
  try {
    decodeField(ListingBytes(record), field::kPlaceName);
    FAIL() << "decoded a byte below the offset";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), err::kIllegalFunctionCall);
  }
  // The offset itself is the plain byte 0, which is allowed.
  record[static_cast<size_t>(field::kPlaceName.offset + 39)] = kScrambleOffset;
  // A plain 0 is not a blank, so it stops the trimming: 6 letters, 33 blanks and the 0 make 40.
  EXPECT_EQ(decodeField(ListingBytes(record), field::kPlaceName).size(), 40U);
}

TEST(ListingRecord, CriteriaAreEncodedPaddedOrContained) {
  const auto record = storedRecord("SAN DIEGO ZOO");
  const ListingBytes listing(record);
  // Equality covers the full width, which is why the shorter "SAN DIEGO" fails although the field
  // begins with it. Case counts in both kinds of match.
  EXPECT_TRUE(fieldEquals(listing, field::kPlaceName, encodePadded("SAN DIEGO ZOO", 40)));
  EXPECT_FALSE(fieldEquals(listing, field::kPlaceName, encodePadded("SAN DIEGO", 40)));
  EXPECT_FALSE(fieldEquals(listing, field::kPlaceName, encodePadded("san diego zoo", 40)));
  EXPECT_TRUE(fieldContains(listing, field::kPlaceName, encodeContained("DIEGO")));
  EXPECT_TRUE(fieldContains(listing, field::kPlaceName, encodeContained("ZOO  ")));
  EXPECT_FALSE(fieldContains(listing, field::kPlaceName, encodeContained("Diego")));
  // The offset is 5: Z is 0x5A and becomes 0x5F, O is 0x4F and becomes 0x54, and a blank, 0x20,
  // becomes 0x25.
  EXPECT_EQ(encodePadded("ZOO", 5), std::string("\x5F\x54\x54\x25\x25"));

  // Sixteen characters do not fit a width of 15, and 0xFB plus 5 is 0x100, one more than a byte
  // holds.
  for (auto bad : {std::string(16, 'A'), std::string("\xFB")}) {
    EXPECT_THROW(encodePadded(bad, 15), RuntimeError) << bad;
  }
}

TEST(ListingRecord, CoordinateTextReadsAsANumber) {
  // Leading blanks are skipped, then the number runs to the first character that cannot continue
  // it: a letter, an inner blank or a second point. An exponent is not read, so "1e5" is 1, and
  // text without digits gives 0.
  const std::pair<std::string_view, float> table[] = {
      {" 34.05 ", 34.05F},
      {"118.24", 118.24F},
      {"-12.5", -12.5F},
      {"+7", 7.0F},
      {"  .5", 0.5F},
      {"34.05N", 34.05F},
      {"3.4.5", 3.4F},
      {"NORTH", 0.0F},
      {"", 0.0F},
      {"-", 0.0F},
      {"1 2", 1.0F},
      {"1e5", 1.0F},
      {"0.1234567890123456789", 0.12345679F},
      {"12345678901234567890123", 1.2345679e22F},
  };
  for (const auto& [text, value] : table) {
    EXPECT_EQ(readCoordinate(text), value) << '"' << text << '"';
  }
}

TEST(ListingCount, AHalfRecordTailCountsAsOneMore) {
  // Half of 1009 is 504.5, so a tail of 504 bytes is dropped and one of 505 counts.
  const std::pair<uint64_t, int32_t> table[] = {
      {0, 0},
      {504, 0},
      {505, 1},
      {10 * 1009, 10},
      {10 * 1009 + 504, 10},
      {10 * 1009 + 505, 11},
      {9 * 1009, 9},
      {1'000'000ULL * 1009, 1'000'000},
  };
  for (const auto& [bytes, count] : table) {
    EXPECT_EQ(listingCountForLength(bytes), count) << bytes;
  }
}

TEST(ListingScanner, ReadsAShortTailPaddedWithStoredBlanks) {
  TempDir dir;
  FixtureListing tail;
  tail.name = "LAST ONE";
  auto listings = numberedListings(10);
  writeDataFile(dir / "ROAMR.RL", listings);
  {
    // Append the first 600 bytes of an eleventh listing.
    const auto record = encodeListing(tail);
    // Append mode keeps the ten listings already there, and the enclosing block closes the stream
    // so that the bytes are in the file before it is opened for reading.
    std::ofstream out(dir / "ROAMR.RL", std::ios::binary | std::ios::app);
    out.write(reinterpret_cast<const char*>(record.data()), 600);
  }
  const RandomFile file = RandomFile::open(dir.path(), "ROAMR.RL", kBlockSize);
  for (const int32_t chunk : {3, 4}) {
    // A few listings a chunk, so the scan moves on several times and ends on a part chunk.
    ListingScanner scanner(file, chunk);
    // The 600-byte tail is over half a record, so it counts as listing 11.
    ASSERT_EQ(scanner.listingCount(), 11);
    for (int32_t n = 1; n <= 10; ++n) {
      EXPECT_EQ(decodeField(scanner.listing(n), field::kPlaceName), "PLACE " + std::to_string(n));
    }
    const ListingBytes last = scanner.listing(11);
    EXPECT_EQ(decodeField(last, field::kPlaceName), "LAST ONE");
    // Latitude starts at byte 993, beyond the 600 written, so it comes wholly from the padding,
    // while the name at 45 to 84 is from the file.
    EXPECT_EQ(decodeField(last, field::kLatitudeText), "");
    EXPECT_EQ(last[kBlockSize - 1], kStoredBlank);
    EXPECT_THROW(scanner.listing(12), RuntimeError);
    // Back to the start after the end.
    EXPECT_EQ(decodeField(scanner.listing(2), field::kPlaceName), "PLACE 2");
  }
  // With the default chunk size, the padded tail must equal, byte for byte, what a direct read of
  // record 11 gives with the same filler.
  ListingScanner scanner(file);
  const ListingBytes last = scanner.listing(11);
  std::array<uint8_t, kBlockSize> single{};
  file.readRecord(11, single, kStoredBlank);
  EXPECT_TRUE(std::equal(single.begin(), single.end(), last.begin()));
}

}  // namespace
}  // namespace wayfarlex::testing
