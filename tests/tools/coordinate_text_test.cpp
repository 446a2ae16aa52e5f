/*
 * Checks how coordinates turn into text and back. The data file allows a coordinate eight
 * characters, CSV takes plain decimal numbers only, and messages must show even absurd values.
 * Tables pair each input with its exact result, where std::nullopt stands for a refused text or,
 * from offTheEarth, for a position with nothing wrong.
 */
#include "roamr-data/base/coordinate_text.h"

#include <gtest/gtest.h>

#include <cmath>

#include "listing/listing_record.h"

namespace wayfarlex::testing {
namespace {

TEST(CoordinateText, StoresAsManyDecimalsAsFitInEightCharacters) {
  struct Case {
    double degrees;
    std::string text;
  };
  // The sign, the whole digits and the point use up part of the eight characters, and the decimals
  // get the rest: 118.243749 keeps four, -118.24375 only three. Rounding comes before trailing
  // zeros are dropped, so 99.999996 becomes 100.
  const Case cases[] = {
      {34.05, "34.05"},
      {34.051234, "34.05123"},
      {118.24, "118.24"},
      {118.243749, "118.2437"},
      {-118.24375, "-118.244"},
      {-9.123456789, "-9.12346"},
      {0.0, "0"},
      {-0.000000001, "0"},
      {180.0, "180"},
      {-90.0, "-90"},
      {99.999996, "100"},
      {5.0000001, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string text = data::storedCoordinateText(c.degrees);
    EXPECT_EQ(text, c.text);
    EXPECT_LE(text.size(), 8u);
    // What the program reads back stays close to the value.
    EXPECT_NEAR(readCoordinate(text), c.degrees, 5e-4);
  }
}

TEST(CoordinateText, AcceptsOnlyPlainDecimalNumbers) {
  struct Case {
    std::string text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"34.05", 34.05},       {"-118.24", -118.24},  {"+7", 7.0},           {".5", 0.5},
      {"12.", 12.0},          {"", std::nullopt},    {"-", std::nullopt},   {".", std::nullopt},
      {"1e5", std::nullopt},  {" 1", std::nullopt},  {"1 ", std::nullopt},  {"1.2.3", std::nullopt},
      {"0x10", std::nullopt}, {"nan", std::nullopt}, {"--1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(data::parseCleanNumber(c.text), c.value);
  }
  // In the file, leading blanks are skipped as the program skips them.
  EXPECT_EQ(data::readStoredCoordinate("  34.05"), 34.05);
  EXPECT_EQ(data::readStoredCoordinate(""), std::nullopt);
}

TEST(CoordinateText, DegreesForCsvAreShortAndNeverMinusZero) {
  EXPECT_EQ(data::degreesText(-118.2437), "-118.2437");
  EXPECT_EQ(data::degreesText(34.0), "34");
  EXPECT_EQ(data::degreesText(-0.0), "0");
  // Shorter in scientific notation, which build would refuse.
  EXPECT_EQ(data::degreesText(0.00001), "0.00001");
  EXPECT_EQ(data::degreesText(-0.000001), "-0.000001");
}

TEST(CoordinateText, MessagesShowEveryNumberOffTheEarth) {
  struct Case {
    double longitude;
    double latitude;
    std::string numbers;
  };
  // An empty text marks a position on the earth, even with a latitude as tiny as -1e-320. NaN
  // needs its own case because it compares false with any bound.
  const Case cases[] = {
      {-118.24, 34.05, ""},
      {-1e300, 1e300, "longitude -1e+300, latitude 1e+300 is"},
      {200.5, 34.05, "longitude 200.5, latitude 34.05 is"},
      {std::nan(""), 0.0, "longitude nan, latitude 0 is"},
      {-118.24, -1e-320, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.numbers);
    const std::optional<std::string> why = data::offTheEarth(c.longitude, c.latitude);
    if (c.numbers.empty()) {
      EXPECT_EQ(why, std::nullopt);
    } else {
      ASSERT_TRUE(why);
      // Only the start of the message is compared, which holds both numbers; the wording after
      // them is free to change.
      EXPECT_EQ(why->substr(0, c.numbers.size()), c.numbers);
    }
  }
  // A range message names the number too, however large.
  EXPECT_EQ(data::messageNumberText(1e300), "1e+300");
  EXPECT_EQ(data::messageNumberText(-0.0), "0");
}

}  // namespace
}  // namespace wayfarlex::testing
