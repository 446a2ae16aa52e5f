/*
 * Runs the generate command into a temporary directory and judges the file it writes, read back
 * whole as one string. One test compares files made with equal and different seeds and hands one
 * to the check command. The other cuts the string into records and decodes their fields to see how
 * subjects and coordinates are spread.
 */
#include "roamr-data/commands/generate_command.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "data_tool_support.h"
#include "fixtures/listing_fixture.h"
#include "listing/geography_table.h"
#include "listing/listing_record.h"
#include "roamr-data/commands/check_command.h"

namespace wayfarlex::testing {
namespace {

std::string generate(const TempDir& dir, const std::string& name, int64_t count, uint64_t seed) {
  std::ostringstream err;
  EXPECT_EQ(data::generateCommand(count, dir / name, seed, err), 0) << err.str();
  return readText(dir / name);
}

// Here n counts from 0, so a file of 4000 listings has records 0 to 3999; no bound is checked.
ListingBytes listingAt(const std::string& bytes, int n) {
  return ListingBytes(
      reinterpret_cast<const uint8_t*>(bytes.data()) + static_cast<size_t>(n) * kBlockSize,
      kBlockSize);
}

// Only rows whose text has a hyphen as its third character and something after it are compared.
// The extra 0.0001 keeps a coordinate 0.1 away within reach after single-precision rounding.
bool nearATableCity(float latitude, float longitude) {
  for (const GeographyRow& row : geographyTable()) {
    if (row.text.size() > 3 && row.text[2] == '-' &&
        std::fabs(row.latitude - latitude) <= 0.1001F &&
        std::fabs(row.longitude - longitude) <= 0.1001F) {
      return true;
    }
  }
  return false;
}

TEST(GenerateCommand, SameSeedSameFileAndCheckPasses) {
  TempDir dir;
  const std::string first = generate(dir, "A.RL", 2000, 7);
  EXPECT_EQ(first.size(), 2000u * kBlockSize);
  EXPECT_EQ(generate(dir, "B.RL", 2000, 7), first);
  EXPECT_NE(generate(dir, "C.RL", 2000, 8), first);
  std::ostringstream report;
  EXPECT_EQ(data::checkCommand(dir / "A.RL", report), 0) << report.str();
}

TEST(GenerateCommand, MixesSubjectsAndPlacesSomeNearTableCities) {
  TempDir dir;
  constexpr int kCount = 4000;
  const std::string bytes = generate(dir, "ROAMR.RL", kCount, 1);
  int museums = 0;
  int nearCities = 0;
  for (int n = 0; n < kCount; ++n) {
    const ListingBytes listing = listingAt(bytes, n);
    museums += decodeField(listing, field::kSubjectCode1) == "MUSEUM" ? 1 : 0;
    nearCities += nearATableCity(readCoordinate(decodeField(listing, field::kLatitudeText)),
                                 readCoordinate(decodeField(listing, field::kLongitudeText)))
                      ? 1
                      : 0;
  }
  // For 4000 listings this takes 400 to 600 museums, around an expected 500.
  EXPECT_NEAR(museums, kCount / 8.0, kCount / 40.0);
  EXPECT_GT(nearCities, kCount / 4);
}

}  // namespace
}  // namespace wayfarlex::testing
