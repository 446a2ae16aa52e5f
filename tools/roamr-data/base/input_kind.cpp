/*
 * Sorts an input by its first bytes: detectInput tries the signatures of the compressed, archive,
 * document and PBF formats, then takes off a byte order mark and, if few enough control codes are
 * left, hands the text to textKind. That looks at the first character that is not blank to choose
 * between JSON, XML and delimited text, and each branch searches further for its own marks. The
 * order matters, because the text checks assume that binary formats have already been taken out.
 * refusalOf and kindName then turn the kind into words for messages.
 */
#include "roamr-data/base/input_kind.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace wayfarlex::data {
namespace {

// The control code that a GeoJSON text sequence puts before each feature, so looksLikeText must
// not count it as a sign of binary data.
constexpr char kRecordSeparator = '\x1e';

// substr stops at the end of a text shorter than the prefix, so such a text compares unequal and
// nothing throws.
bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The ASCII of UTF-16 text, each other character a '?': enough to tell what the text holds.
std::string asciiOfUtf16(std::string_view bytes, bool littleEndian) {
  std::string text;
  text.reserve(bytes.size() / 2);
  // An odd last byte, as when the block cuts a character in two, is left out.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto low = static_cast<unsigned char>(bytes[littleEndian ? i : i + 1]);
    const auto high = static_cast<unsigned char>(bytes[littleEndian ? i + 1 : i]);
    // Little-endian 41 00 gives 'A', while E9 00 gives '?', since its low byte is past ASCII. A
    // surrogate pair becomes two '?', one for each unit.
    text.push_back(high == 0 && low < 0x80 ? static_cast<char>(low) : '?');
  }
  return text;
}

// Text has few NULs and control codes: a stray one in a CSV is the CSV reader's to report, but
// more than one byte in a hundred is a file of another kind.
bool looksLikeText(std::string_view text) {
  size_t controls = 0;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' &&
        c != '\v' && c != kRecordSeparator && c != '\x1a') {
      ++controls;
    }
  }
  // A full block of 65536 bytes may hold 655 control codes, while a text under 100 bytes may hold
  // none. Multiplying rather than dividing keeps the limit exact.
  return controls * 100 <= text.size();
}

// The first line is a whole JSON value and another follows it: one feature a line.
bool isJsonLines(std::string_view text) {
  const size_t end = text.find('\n');
  // With no line end in the block there is no second value to be seen, so one long line counts as
  // a single document.
  if (end == std::string_view::npos) return false;
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  // Brackets inside strings must not change the depth, and an escaped quote must not end a string:
  // {"a":"\"}"} closes at its last brace and not at the one within the string.
  for (const char c : text.substr(0, end)) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      ++depth;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  // A document laid out over several lines usually begins with a lone "{", which leaves the depth
  // at 1 and is turned down here.
  if (depth != 0 || inString) return false;
  const size_t next = text.find_first_not_of(" \t\r\n", end);
  return next != std::string_view::npos && (text[next] == '{' || text[next] == kRecordSeparator);
}

// The text must not be empty, as front() is read at once; textKind passes it from its first
// character that is not blank.
InputKind jsonKind(std::string_view text) {
  if (text.front() == kRecordSeparator) return InputKind::kGeoJsonSequence;
  const size_t elements = text.find("\"elements\"");
  const size_t features = text.find("\"features\"");
  // npos is the greatest size_t, so the comparison also holds when "features" is absent. When both
  // are there, the one that comes first decides.
  if (elements != std::string_view::npos && elements < features) return InputKind::kOverpassJson;
  return isJsonLines(text) ? InputKind::kGeoJsonSequence : InputKind::kGeoJson;
}

InputKind xmlKind(std::string_view text) {
  // Other element names can begin with the same letters, as <osmChange> does, so the character
  // after them must end the name; otherwise the search goes on. A block that ends right after
  // "<osm" counts as a match.
  for (size_t at = text.find("<osm"); at != std::string_view::npos;
       at = text.find("<osm", at + 1)) {
    const char after = at + 4 < text.size() ? text[at + 4] : '>';
    if (after == '>' || after == ' ' || after == '\t' || after == '\r' || after == '\n') {
      return InputKind::kOsmXml;
    }
  }
  return InputKind::kOtherXml;
}

// The fields of the first line, trimmed of spaces and quotes.
std::vector<std::string_view> firstLineFields(std::string_view text) {
  const std::string_view line = text.substr(0, text.find_first_of("\r\n"));
  std::vector<std::string_view> fields;
  size_t begin = 0;
  // Using <= keeps an empty last field: "a," has size 2, and after "a" begin is 2, which adds ""
  // before begin becomes 3 and ends the loop. An empty line thus gives one empty field, not none.
  while (begin <= line.size()) {
    size_t end = line.find(',', begin);
    if (end == std::string_view::npos) end = line.size();
    std::string_view field = line.substr(begin, end - begin);
    while (!field.empty() && (field.front() == ' ' || field.front() == '"')) field.remove_prefix(1);
    while (!field.empty() && (field.back() == ' ' || field.back() == '"')) field.remove_suffix(1);
    fields.push_back(field);
    begin = end + 1;
  }
  return fields;
}

// Names are compared in exact case, after firstLineFields has taken off quotes and spaces.
bool isMuseumHeader(std::string_view text) {
  const std::vector<std::string_view> fields = firstLineFields(text);
  const auto has = [&](std::string_view name) {
    return std::find(fields.begin(), fields.end(), name) != fields.end();
  };
  // The register's id first, or its name column anywhere: a museum file that lacks a column
  // the listings need is then told so by the museum reader.
  return (!fields.empty() && fields.front() == "MID") || has("COMMONNAME");
}

InputKind textKind(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // A text of nothing but blanks goes to the CSV reader's kind; kEmpty is kept for an input
  // without a single byte.
  if (first == std::string_view::npos) return InputKind::kDelimitedText;
  const std::string_view rest = text.substr(first);
  if (rest.front() == '{' || rest.front() == '[' || rest.front() == kRecordSeparator) {
    return jsonKind(rest);
  }
  if (rest.front() == '<') return xmlKind(rest);
  // The header is looked for in the whole text, not in `rest`, so it has to stand on the very
  // first line.
  return isMuseumHeader(text) ? InputKind::kMuseumFile : InputKind::kDelimitedText;
}

// The 15 bytes are 4 of length, the tag 0x0a (field 1, length-delimited), the name's length 9 and
// the 9 letters of the name. The value of the leading length is not checked.
bool isPbf(std::string_view start) {
  // A big-endian length, then the first block's header: field 1, "OSMHeader".
  return start.size() >= 15 && start.substr(4, 2) == std::string_view("\x0a\x09", 2) &&
         start.substr(6, 9) == "OSMHeader";
}

}  // namespace

DetectedInput detectInput(std::string_view start) {
  if (start.empty()) return {InputKind::kEmpty, TextForm::kUtf8};
  if (startsWith(start, "\x1f\x8b")) return {InputKind::kGzip, TextForm::kUtf8};
  // The digit is bzip2's block size, 1 to 9; asking for it keeps a text that merely begins with
  // "BZh" from matching.
  if (start.size() >= 4 && startsWith(start, "BZh") && start[3] >= '1' && start[3] <= '9') {
    return {InputKind::kBzip2, TextForm::kUtf8};
  }
  // The second signature is the end record, with which a zip file without entries begins.
  if (startsWith(start, std::string_view("PK\x03\x04", 4)) ||
      startsWith(start, std::string_view("PK\x05\x06", 4))) {
    return {InputKind::kZipArchive, TextForm::kUtf8};
  }
  if (startsWith(start, "\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1")) {
    return {InputKind::kOleDocument, TextForm::kUtf8};
  }
  if (isPbf(start)) return {InputKind::kOsmPbf, TextForm::kUtf8};
  // This has to come before the control code check on the raw bytes, because ASCII in UTF-16 has a
  // NUL in every other byte and would be taken for binary.
  if (startsWith(start, "\xff\xfe") || startsWith(start, "\xfe\xff")) {
    const bool little = start[0] == '\xff';
    const std::string text = asciiOfUtf16(start.substr(2), little);
    const TextForm form = little ? TextForm::kUtf16Le : TextForm::kUtf16Be;
    if (!looksLikeText(text)) return {InputKind::kBinary, form};
    return {textKind(text), form};
  }
  // Left in place, the mark would be the first character that is not blank and would hide a '{' or
  // '<' behind it.
  if (startsWith(start, "\xef\xbb\xbf")) start.remove_prefix(3);
  // A PDF can begin with enough plain text to pass the control code check, so its signature is
  // tested by itself.
  if (startsWith(start, "%PDF") || !looksLikeText(start)) {
    return {InputKind::kBinary, TextForm::kUtf8};
  }
  return {textKind(start), TextForm::kUtf8};
}

// The default also lets kEmpty, kGzip and kBzip2 through, so a caller has to deal with an empty or
// compressed input itself.
std::optional<std::string> refusalOf(InputKind kind) {
  constexpr std::string_view kSaveAsCsv = "save it as CSV (UTF-8) and build that";
  switch (kind) {
    case InputKind::kZipArchive:
      return "a zip file such as a spreadsheet (.xlsx, .ods), not text: " + std::string(kSaveAsCsv);
    case InputKind::kOleDocument:
      return "an Excel 97-2003 workbook (.xls) or another Office document, not text: " +
             std::string(kSaveAsCsv);
    case InputKind::kOtherXml:
      return "XML that is not OpenStreetMap (no <osm> element): if it is a spreadsheet, " +
             std::string(kSaveAsCsv);
    case InputKind::kBinary:
      return "not text: build reads CSV, museum data files, GeoJSON, Overpass JSON and "
             "OpenStreetMap files; if it is a spreadsheet, " +
             std::string(kSaveAsCsv);
    default:
      return std::nullopt;
  }
}

// The switch has no default, so that a compiler can warn when a new kind lacks a name; the last
// return serves a value outside the enum.
std::string_view kindName(InputKind kind) {
  switch (kind) {
    case InputKind::kEmpty:
      return "an empty file";
    case InputKind::kDelimitedText:
      return "delimited text";
    case InputKind::kMuseumFile:
      return "a museum data file";
    case InputKind::kGeoJson:
      return "GeoJSON";
    case InputKind::kGeoJsonSequence:
      return "a GeoJSON sequence";
    case InputKind::kOverpassJson:
      return "Overpass JSON";
    case InputKind::kOsmXml:
      return "OpenStreetMap XML";
    case InputKind::kOsmPbf:
      return "OpenStreetMap PBF";
    case InputKind::kGzip:
      return "a gzip file";
    case InputKind::kBzip2:
      return "a bzip2 file";
    case InputKind::kZipArchive:
      return "a zip file";
    case InputKind::kOleDocument:
      return "an Office document";
    case InputKind::kOtherXml:
      return "XML";
    case InputKind::kBinary:
      return "a binary file";
  }
  return "an unknown kind";
}

}  // namespace wayfarlex::data
