#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// A plain decimal number: an optional sign, then digits with an optional decimal point. No
// blanks, no exponent, nothing after it.
std::optional<double> parseCleanNumber(std::string_view text);

bool isLatitude(double degrees);   // -90 to 90
bool isLongitude(double degrees);  // -180 to 180
// Why a position is no place on the earth (NaN included), for a message; nothing when it is one.
std::optional<std::string> offTheEarth(double longitude, double latitude);

// The data file's 8-character text of a coordinate: as many decimals as fit (5 for 34.05123,
// 4 for 118.2437), rounded, with trailing zeros dropped, so the text reads back within 5e-5.
std::string storedCoordinateText(double degrees);

// A coordinate's stored text as a number when it is clean (leading blanks allowed, as the
// program skips them); nullopt otherwise.
std::optional<double> readStoredCoordinate(std::string_view decoded);

// The shortest text that reads back as `value`, an exponent when that is shorter ("1e+300",
// "200.5", "nan"), for messages about numbers out of range.
std::string messageNumberText(double value);

// The shortest plain decimal text (no exponent) that reads back as `degrees` ("-118.24"), for
// CSV output.
std::string degreesText(double degrees);

}  // namespace wayfarlex::data
