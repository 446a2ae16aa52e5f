#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wayfarlex::data {

// What an input holds, told by its first bytes rather than its name.
enum class InputKind {
  kEmpty,
  kDelimitedText,    // a CSV of listings: commas, semicolons or tabs
  kMuseumFile,       // a Museum Universe Data File, told by its header
  kGeoJson,          // a FeatureCollection or a Feature
  kGeoJsonSequence,  // features one a line, or each after a record separator
  kOverpassJson,     // a query tool's OpenStreetMap result with "elements"
  kOsmXml,           // OpenStreetMap XML
  kOsmPbf,           // OpenStreetMap PBF
  kGzip,             // compressed: what is inside decides
  kBzip2,            // compressed: what is inside decides
  kZipArchive,       // .xlsx, .ods and other zip files
  kOleDocument,      // .xls and other compound documents
  kOtherXml,         // XML that is not OpenStreetMap (a spreadsheet saved as XML, say)
  kBinary,           // anything else that is not text
};

// The character encoding form of a text input, told by its byte order mark (UTF-8 without).
enum class TextForm { kUtf8, kUtf16Le, kUtf16Be };

struct DetectedInput {
  InputKind kind = InputKind::kEmpty;
  TextForm form = TextForm::kUtf8;
};

// What the first bytes of an input (a block of 64 KiB or the whole input, when shorter) hold.
DetectedInput detectInput(std::string_view start);

// The one line that says why build does not read an input of this kind and what to do instead;
// nullopt for the kinds it reads.
std::optional<std::string> refusalOf(InputKind kind);

// A name for the kind, for messages: "OpenStreetMap XML".
std::string_view kindName(InputKind kind);

}  // namespace wayfarlex::data
