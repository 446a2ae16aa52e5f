/*
 * Translates between plain text and the stored bytes of a fixed-size listing record. A FieldSlot
 * gives a field's place; reading subtracts the scramble offset from its bytes, writing adds it and
 * fills up with scrambled blanks. Reading goes through decodeFieldLenient, which the strict
 * decoders wrap to turn a bad byte into an error. Searches work the other way round: the criterion
 * is encoded once, and fieldEquals or fieldContains then compares it with the record's bytes
 * undecoded.
 */
#include "listing/listing_record.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

#include "platform/system/runtime_error.h"

namespace wayfarlex {

FieldSlot field::descLine(int k) {
  static constexpr std::array<std::string_view, kDescLineCount> kNames = {
      "desc1", "desc2", "desc3", "desc4",  "desc5",  "desc6",
      "desc7", "desc8", "desc9", "desc10", "desc11", "desc12"};
  // The lines lie back to back: k = 1 starts at 153 and k = 12 at 153 + 70 * 11 = 923, ending at
  // 993 where the latitude begins. A k outside 1 to 12 makes at() throw std::out_of_range, 0
  // included, as k - 1 then wraps to a huge index.
  return FieldSlot{153 + kDescLineWidth * (k - 1), kDescLineWidth,
                   kNames.at(static_cast<size_t>(k - 1))};
}

const std::array<FieldSlot, 24>& allFields() {
  static const std::array<FieldSlot, 24> kFields = [] {
    std::array<FieldSlot, 24> fields{
        field::kSubjectCode1,  field::kSubjectCode2, field::kSubjectCode3, field::kPlaceName,
        field::kStreetAddress, field::kCityName,     field::kStateCode,    field::kZipCode,
        field::kAreaCode,      field::kPhoneNumber};
    for (size_t k = 1; k <= field::kDescLineCount; ++k) {
      // The ten named fields take places 0 to 9, so k = 1 lands in place 10 and k = 12 in 21, just
      // before the coordinates.
      fields[9 + k] = field::descLine(static_cast<int>(k));
    }
    fields[22] = field::kLatitudeText;
    fields[23] = field::kLongitudeText;
    return fields;
  }();
  return kFields;
}

int32_t listingCountForLength(uint64_t lengthBytes) {
  // Adding 504 before dividing rounds to the nearest count: 1513 bytes give 2017 / 1009 = 1, and
  // 1514 give 2018 / 1009 = 2.
  const uint64_t count = (lengthBytes + kBlockSize / 2) / kBlockSize;
  if (count > static_cast<uint64_t>(INT32_MAX)) {
    throw RuntimeError(err::kOverflow);
  }
  return static_cast<int32_t>(count);
}

int decodeFieldLenient(std::string& out, ListingBytes listing, const FieldSlot& slot,
                       char replacement, int& firstBad, int scrambleOffset) {
  out.resize(static_cast<size_t>(slot.width));
  const uint8_t* stored = listing.data() + slot.offset;
  int bad = 0;
  for (int i = 0; i < slot.width; ++i) {
    char& plain = out[static_cast<size_t>(i)];
    if (stored[i] < scrambleOffset) {
      // firstBad is written only when a bad byte turns up, so its value means something only if
      // the result is above 0.
      if (bad++ == 0) firstBad = i + 1;
      plain = replacement;
    } else {
      plain = static_cast<char>(stored[i] - scrambleOffset);
    }
  }
  // Trimming comes after the replacements, so a blank put in for a bad last byte is dropped too,
  // though still counted. A field of blanks alone becomes empty.
  const size_t kept = out.find_last_not_of(' ');
  out.resize(kept == std::string::npos ? 0 : kept + 1);
  return bad;
}

void decodeFieldInto(std::string& out, ListingBytes listing, const FieldSlot& slot,
                     int scrambleOffset) {
  int firstBad = 0;
  // When this throws, out already holds the text with blanks in place of the bad bytes.
  if (decodeFieldLenient(out, listing, slot, ' ', firstBad, scrambleOffset) > 0) {
    throw RuntimeError(err::kIllegalFunctionCall);
  }
}

std::string decodeField(ListingBytes listing, const FieldSlot& slot, int scrambleOffset) {
  std::string text;
  decodeFieldInto(text, listing, slot, scrambleOffset);
  return text;
}

std::optional<std::string> storedForm(std::string_view plain, int scrambleOffset) {
  std::string encoded(plain.size(), '\0');
  for (size_t i = 0; i < plain.size(); ++i) {
    // The cast matters where char is signed: byte 225 must give 230, not a negative code. With an
    // offset of 5, byte 250 is the last that fits.
    const int code = static_cast<uint8_t>(plain[i]) + scrambleOffset;
    if (code > 255) return std::nullopt;
    encoded[i] = static_cast<char>(code);
  }
  return encoded;
}

std::string encodeContained(std::string_view plain, int scrambleOffset) {
  std::optional<std::string> encoded = storedForm(plain, scrambleOffset);
  if (!encoded) throw RuntimeError(err::kIllegalFunctionCall);
  return std::move(*encoded);
}

std::string encodePadded(std::string_view plain, int width, int scrambleOffset) {
  // Without this test the resize below would cut a long criterion short, and it would match fields
  // that hold only its beginning.
  if (plain.size() > static_cast<size_t>(width)) {
    throw RuntimeError(err::kIllegalFunctionCall);
  }
  std::string padded(plain);
  // Padding comes before encoding, so the blanks are scrambled like the record's own.
  padded.resize(static_cast<size_t>(width), ' ');
  return encodeContained(padded, scrambleOffset);
}

bool fieldEquals(ListingBytes listing, const FieldSlot& slot, std::string_view encodedPadded) {
  return encodedPadded.size() == static_cast<size_t>(slot.width) &&
         std::memcmp(listing.data() + slot.offset, encodedPadded.data(), encodedPadded.size()) == 0;
}

// The view ends at the field's width, so a match cannot run on into the next field. An empty
// criterion matches every field, and blanks at a criterion's end can match the padding.
bool fieldContains(ListingBytes listing, const FieldSlot& slot, std::string_view encoded) {
  const std::string_view stored(reinterpret_cast<const char*>(listing.data() + slot.offset),
                                static_cast<size_t>(slot.width));
  return stored.find(encoded) != std::string_view::npos;
}

float readCoordinate(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  // The sign is stepped over here and applied at the end, because from_chars does not accept a
  // leading plus.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // The number is the run of digits with at most one point; whatever follows ends it.
  const size_t numberStart = i;
  bool point = false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // A lone sign or point leaves no digits and reads as 0, like an empty text.
  if (!digits) return 0.0F;
  // from_chars, unlike strtod, never depends on the locale's decimal point. The text is read as
  // a double first and then narrowed, as the program has always read it.
  double value = 0;
  std::from_chars(text.data() + numberStart, text.data() + i, value, std::chars_format::fixed);
  return static_cast<float>(negative ? -value : value);
}

bool encodeFieldInto(std::span<uint8_t, kBlockSize> record, const FieldSlot& slot,
                     std::string_view plain, int scrambleOffset) {
  if (plain.size() > static_cast<size_t>(slot.width)) {
    return false;
  }
  // The whole text is tested before the first write; a test inside the copy would leave a refused
  // field half written.
  if (std::any_of(plain.begin(), plain.end(),
                  [&](char c) { return static_cast<uint8_t>(c) + scrambleOffset > 255; })) {
    return false;
  }
  // The text, then blanks to the width: two plain loops the compiler turns into block moves.
  const std::span<uint8_t> out =
      record.subspan(static_cast<size_t>(slot.offset), static_cast<size_t>(slot.width));
  std::transform(plain.begin(), plain.end(), out.begin(), [&](char c) {
    return static_cast<uint8_t>(static_cast<uint8_t>(c) + scrambleOffset);
  });
  // A three-character zip code, for example, gets two scrambled blanks after it; a text as wide as
  // the field gets none.
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(plain.size()), out.end(),
            static_cast<uint8_t>(' ' + scrambleOffset));
  return true;
}

}  // namespace wayfarlex
