/*
 * Checks that the kind of an input is told from its first bytes and that unreadable kinds are
 * turned away with advice. One table pairs file starts with the kind and text form expected for
 * them; a second test asks for the refusal text of several kinds. File names play no part, so the
 * table leans on starts that look alike but must be told apart. Many of the samples break off in
 * the middle, as the detector has to manage with the beginning of a file.
 */
#include "roamr-data/base/input_kind.h"

#include <gtest/gtest.h>

#include <string>

namespace wayfarlex::testing {
namespace {

using data::DetectedInput;
using data::InputKind;
using data::TextForm;

struct KindCase {
  const char* what;
  std::string start;
  InputKind kind;
  // Cases that leave this out still check it, so UTF-8 is also the form expected of binary kinds
  // and of an empty input.
  TextForm form = TextForm::kUtf8;
};

// Puts the byte order mark FF FE first and then each character with its low byte first. The high
// byte is a constant zero, so this is right for ASCII input only.
std::string utf16le(std::string_view ascii) {
  std::string bytes = "\xff\xfe";
  for (const char c : ascii) {
    bytes.push_back(c);
    bytes.push_back('\0');
  }
  return bytes;
}

// The same with the mark FE FF and the zero byte ahead of the character.
std::string utf16be(std::string_view ascii) {
  std::string bytes = "\xfe\xff";
  for (const char c : ascii) {
    bytes.push_back('\0');
    bytes.push_back(c);
  }
  return bytes;
}

// The length 17 is given because the text starts with NUL bytes, and without it the string would
// be empty. The first four bytes are a big-endian length: 0x0d is 13, the number of bytes that
// follow, made up of 2 before the name, 9 for OSMHeader and 2 after it.
const std::string kPbfStart = std::string("\0\0\0\x0d\x0a\x09OSMHeader\x18\x7c", 17);

TEST(InputKind, ToldByContentNotName) {
  // Several cases come in pairs that differ in one point. MID marks a museum file as the first
  // column but not as a later one, and BZh needs more after it than a letter to be bzip2. The word
  // elements counts at the top level of the JSON but not inside a feature's properties. In the
  // feature-a-line case the string "}" must not be taken for the end of the object. Samples with
  // NUL bytes inside carry their length, as they would otherwise end at the first one.
  const KindCase cases[] = {
      {"empty", "", InputKind::kEmpty},
      {"comma CSV", "name,city,latitude\nA,B,1\n", InputKind::kDelimitedText},
      {"semicolon CSV", "name;city;latitude\r\nA;B;1\r\n", InputKind::kDelimitedText},
      {"tab CSV with a UTF-8 mark", "\xef\xbb\xbfname\tcity\n", InputKind::kDelimitedText},
      {"CR-only line ends", "name,city\rA,B\r", InputKind::kDelimitedText},
      {"UTF-16LE CSV", utf16le("name,city\r\nA,B\r\n"), InputKind::kDelimitedText,
       TextForm::kUtf16Le},
      {"UTF-16BE CSV", utf16be("name\tcity\n"), InputKind::kDelimitedText, TextForm::kUtf16Be},
      {"museum header", "MID,DISCIPL,COMMONNAME,ADSTREET\n1,ART,X,Y\n", InputKind::kMuseumFile},
      {"quoted museum header", "\"MID\",\"COMMONNAME\"\n", InputKind::kMuseumFile},
      {"the register's id first", "MID,name\n", InputKind::kMuseumFile},
      {"a CSV with a MID column later", "name,MID\n", InputKind::kDelimitedText},
      {"collection", "{\"type\":\"FeatureCollection\",\"features\":[]}", InputKind::kGeoJson},
      {"pretty collection", "{\n  \"type\": \"FeatureCollection\",\n  \"features\": [\n    {\n",
       InputKind::kGeoJson},
      {"collection a feature a line",
       "{\"type\":\"FeatureCollection\",\"features\":[\n{\"type\":\"Feature\"},\n",
       InputKind::kGeoJson},
      {"one feature a line", "{\"type\":\"Feature\",\"a\":\"}\"}\n{\"type\":\"Feature\"}\n",
       InputKind::kGeoJsonSequence},
      {"record separators", "\x1e{\"type\":\"Feature\"}\n\x1e{", InputKind::kGeoJsonSequence},
      {"Overpass", "{\n  \"version\": 0.6,\n  \"osm3s\": {},\n  \"elements\": [\n",
       InputKind::kOverpassJson},
      {"a feature property named elements",
       "{\"type\":\"FeatureCollection\",\"features\":[{\"properties\":{\"elements\":1}}]}",
       InputKind::kGeoJson},
      {"OSM XML", "<?xml version='1.0' encoding='UTF-8'?>\n<osm version=\"0.6\">",
       InputKind::kOsmXml},
      {"OSM XML with a mark", "\xef\xbb\xbf<osm>", InputKind::kOsmXml},
      {"spreadsheet XML", "<?xml version=\"1.0\"?>\n<Workbook xmlns=\"urn:x\">",
       InputKind::kOtherXml},
      {"OSM change file", "<?xml version='1.0'?>\n<osmChange version=\"0.6\">",
       InputKind::kOtherXml},
      {"PBF", kPbfStart, InputKind::kOsmPbf},
      {"gzip", std::string("\x1f\x8b\x08\x00", 4), InputKind::kGzip},
      {"bzip2", "BZh91AY&SY", InputKind::kBzip2},
      {"a CSV whose header begins BZh", "BZhx,name\n", InputKind::kDelimitedText},
      {"xlsx or ods", std::string("PK\x03\x04\x14\0\x06\0", 8), InputKind::kZipArchive},
      {"xls", std::string("\xd0\xcf\x11\xe0\xa1\xb1\x1a\xe1\0\0", 10), InputKind::kOleDocument},
      {"PDF", "%PDF-1.7\n", InputKind::kBinary},
      {"NUL bytes", std::string("name\0city", 9), InputKind::kBinary},
      {"control codes", std::string(50, '\x01') + "abc", InputKind::kBinary},
  };
  for (const KindCase& c : cases) {
    const DetectedInput detected = data::detectInput(c.start);
    // The case's label goes into the message because the sample itself may be binary.
    EXPECT_EQ(detected.kind, c.kind) << c.what;
    EXPECT_EQ(detected.form, c.form) << c.what;
  }
}

TEST(InputKind, SpreadsheetsAndBinaryFilesAreRefusedSayingToSaveAsCsv) {
  for (const InputKind kind : {InputKind::kZipArchive, InputKind::kOleDocument,
                               InputKind::kOtherXml, InputKind::kBinary}) {
    const std::optional<std::string> refusal = data::refusalOf(kind);
    // Asserted, since the lines below read the text through the optional.
    ASSERT_TRUE(refusal.has_value()) << data::kindName(kind);
    EXPECT_NE(refusal->find("save it as CSV (UTF-8)"), std::string::npos) << *refusal;
    // The refusal has to stay on one line.
    EXPECT_EQ(refusal->find('\n'), std::string::npos) << *refusal;
  }
  // No refusal text means that the kind is accepted, which is how a caller tells the two apart.
  for (const InputKind kind : {InputKind::kDelimitedText, InputKind::kGeoJson,
                               InputKind::kOverpassJson, InputKind::kOsmPbf}) {
    EXPECT_FALSE(data::refusalOf(kind).has_value()) << data::kindName(kind);
  }
}

}  // namespace
}  // namespace wayfarlex::testing
