#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace wayfarlex {

// One listing of ROAMR.RL: a fixed record of text fields with no header or separator. Every
// stored byte is its plain code page 850 code plus kScrambleOffset, padding blanks included.
inline constexpr int kBlockSize = 1009;
// Shared by the program and the data tool; code page 850 bytes above 255 - 5 cannot be stored.
inline constexpr int kScrambleOffset = 5;
inline constexpr uint8_t kStoredBlank = ' ' + kScrambleOffset;

using ListingBytes = std::span<const uint8_t, kBlockSize>;

struct FieldSlot {
  int offset;
  int width;
  std::string_view name;
};

namespace field {
inline constexpr FieldSlot kSubjectCode1{0, 15, "subject1"};
inline constexpr FieldSlot kSubjectCode2{15, 15, "subject2"};
inline constexpr FieldSlot kSubjectCode3{30, 15, "subject3"};
inline constexpr FieldSlot kPlaceName{45, 40, "name"};
inline constexpr FieldSlot kStreetAddress{85, 30, "street"};
inline constexpr FieldSlot kCityName{115, 20, "city"};
inline constexpr FieldSlot kStateCode{135, 2, "state"};
inline constexpr FieldSlot kZipCode{137, 5, "zip"};
inline constexpr FieldSlot kAreaCode{142, 3, "area_code"};
inline constexpr FieldSlot kPhoneNumber{145, 8, "phone"};
inline constexpr int kDescLineCount = 12;
inline constexpr int kDescLineWidth = 70;
// The screen and the printed report put a blank line after this many description lines.
inline constexpr int kDescLinesBeforeBlank = 2;
// Description line k (1 to 12).
FieldSlot descLine(int k);
inline constexpr FieldSlot kLatitudeText{993, 8, "latitude"};
inline constexpr FieldSlot kLongitudeText{1001, 8, "longitude"};
}  // namespace field

// Every field in record order: the three subjects, name ... phone, the twelve description
// lines, latitude, longitude.
const std::array<FieldSlot, 24>& allFields();

// The number of listings in a file of `lengthBytes`: a tail of half a record or more (505
// bytes) counts as one more listing. Files past 2^31 listings are refused with error 6.
int32_t listingCountForLength(uint64_t lengthBytes);

// Copies the field out of the record and unscrambles it, dropping trailing blanks and keeping
// leading ones. A stored byte below the offset has no plain character: error 5.
void decodeFieldInto(std::string& out, ListingBytes listing, const FieldSlot& slot,
                     int scrambleOffset = kScrambleOffset);
std::string decodeField(ListingBytes listing, const FieldSlot& slot,
                        int scrambleOffset = kScrambleOffset);
// The same for a reader that reports damage rather than stopping at it: a byte below the offset
// becomes `replacement`. Returns how many such bytes the field holds, with the first one's
// position (from 1) in `firstBad`.
int decodeFieldLenient(std::string& out, ListingBytes listing, const FieldSlot& slot,
                       char replacement, int& firstBad, int scrambleOffset = kScrambleOffset);

// A criterion in stored form. The padded form is blank-filled to `width` for an exact field
// comparison; a criterion longer than the field, or a byte that would pass 255, is error 5.
std::string encodePadded(std::string_view plain, int width, int scrambleOffset = kScrambleOffset);
std::string encodeContained(std::string_view plain, int scrambleOffset = kScrambleOffset);
// The stored form of `plain`, or nothing when a byte's would pass 255 (no field can hold it).
std::optional<std::string> storedForm(std::string_view plain, int scrambleOffset = kScrambleOffset);

// Byte comparisons of an encoded criterion with the stored field.
bool fieldEquals(ListingBytes listing, const FieldSlot& slot, std::string_view encodedPadded);
bool fieldContains(ListingBytes listing, const FieldSlot& slot, std::string_view encoded);

// A coordinate's decoded text as a number: leading blanks skipped, an optional sign, digits with
// an optional decimal point, ending at the first character that cannot belong; no number reads
// as 0.
float readCoordinate(std::string_view text);

// Writes plain text (code page 850 bytes) into a record being built, blank-padded and scrambled.
// Returns false, writing nothing, when it is longer than the field or a byte would pass 255.
bool encodeFieldInto(std::span<uint8_t, kBlockSize> record, const FieldSlot& slot,
                     std::string_view plain, int scrambleOffset = kScrambleOffset);

}  // namespace wayfarlex
