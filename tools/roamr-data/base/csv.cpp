/*
 * Reads CSV byte by byte from a stream buffer and writes it back with quotes where needed. The
 * reader's next() fills one record, handing each field to the quoted or the plain routine, whose
 * result says whether a separator or the record's end stopped it. Syntax errors are noted in the
 * record and reading goes on. The two detect functions judge a sample of the text for its line
 * ends and separator.
 */
#include "roamr-data/base/csv.h"

#include <cstring>

namespace wayfarlex::data {
namespace {

constexpr int kEof = std::char_traits<char>::eof();

// Only the first error of a record is kept; next() clears it for the following one.
void noteError(CsvRecord& record, size_t field, std::string reason) {
  if (!record.error) {
    record.error = CsvSyntaxError{field, std::move(reason)};
  }
}

}  // namespace

// Expects the byte just taken. The line feed of a CR LF pair is consumed too, so the pair ends one
// record, not two; a lone CR is data unless the reader was set to kCr.
bool CsvReader::endsLine(int c) {
  if (c == '\n') {
    return true;
  }
  if (c == '\r' && in_.sgetc() == '\n') {
    in_.sbumpc();
    return true;
  }
  return c == '\r' && lineEnds_ == CsvLineEnds::kCr;
}

CsvLineEnds detectLineEnds(std::string_view start) {
  return start.find('\r') != std::string_view::npos && start.find('\n') == std::string_view::npos
             ? CsvLineEnds::kCr
             : CsvLineEnds::kLf;
}

// Separators and line breaks inside the quotes are data, and a doubled quote stands for one.
CsvReader::FieldEnd CsvReader::readQuoted(std::string& field, CsvRecord& record) {
  in_.sbumpc();  // the opening quote
  for (;;) {
    const int c = in_.sbumpc();
    if (c == kEof) {
      noteError(record, field_, "quoted field not closed before the end of the file");
      return FieldEnd::kRecord;
    }
    if (c == '"') {
      if (in_.sgetc() == '"') {
        in_.sbumpc();
        field += '"';
        continue;
      }
      break;
    }
    field += static_cast<char>(c);
  }
  // Only a separator or a line end may follow the closing quote.
  bool reported = false;
  for (;;) {
    const int c = in_.sbumpc();
    if (c == kEof || endsLine(c)) {
      return FieldEnd::kRecord;
    }
    if (c == delimiter_) {
      return FieldEnd::kComma;
    }
    // Stray text is dropped from the field but read up to the next separator or line end, so the
    // following fields stay in step.
    if (!reported) {
      noteError(record, field_, "text after the closing quote");
      reported = true;
    }
  }
}

CsvReader::FieldEnd CsvReader::readPlain(std::string& field, CsvRecord& record) {
  for (;;) {
    const int c = in_.sbumpc();
    if (c == kEof || endsLine(c)) {
      return FieldEnd::kRecord;
    }
    if (c == delimiter_) {
      return FieldEnd::kComma;
    }
    if (c == '"') {
      noteError(record, field_, "quote inside a field that does not start with one");
    }
    field += static_cast<char>(c);
  }
}

// Bytes already taken cannot be counted on to go back, so a partial mark is returned for next() to
// put at the front of the first field; a whole mark gives an empty string.
std::string CsvReader::skipByteOrderMark() {
  std::string read;
  for (const char expected : {'\xEF', '\xBB', '\xBF'}) {
    // sgetc gives 0 to 255, while a plain char may be negative, hence the cast.
    if (in_.sgetc() != static_cast<unsigned char>(expected)) return read;
    read += static_cast<char>(in_.sbumpc());
  }
  return {};
}

bool CsvReader::next(CsvRecord& record) {
  record.error.reset();
  // Bytes of the first field already taken while looking for a byte-order mark.
  const std::string lead = count_ == 0 ? skipByteOrderMark() : std::string();
  // The end is tested only before a record starts, so a final line end adds no record, while a
  // blank line gives one with a single empty field.
  if (lead.empty() && in_.sgetc() == kEof) {
    record.fields.clear();
    return false;
  }
  record.number = ++count_;
  // The strings of the record before are filled again, keeping their room: no allocation for
  // most fields of a long file.
  size_t used = 0;
  for (;;) {
    field_ = used;
    if (used == record.fields.size()) record.fields.emplace_back();
    std::string& field = record.fields[used++];
    if (used == 1) {
      field.assign(lead);
    } else {
      field.clear();
    }
    // A quote opens a quoted field only as its first byte; after leftover lead bytes it is read as
    // plain text.
    const FieldEnd end =
        field.empty() && in_.sgetc() == '"' ? readQuoted(field, record) : readPlain(field, record);
    if (end == FieldEnd::kRecord) {
      // Drops strings left over from a longer record before.
      record.fields.resize(used);
      return true;
    }
  }
}

// Counts separators outside quotes up to the first line feed there: a;"b,c,d";e has two semicolons
// and no commas, so the semicolon wins. Commas win a tie with either rival, and semicolons win one
// with tabs.
char detectDelimiter(std::string_view start) {
  size_t commas = 0;
  size_t semicolons = 0;
  size_t tabs = 0;
  bool quoted = false;
  for (const char c : start) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '\n') break;
    commas += c == ',' ? 1 : 0;
    semicolons += c == ';' ? 1 : 0;
    tabs += c == '\t' ? 1 : 0;
  }
  if (semicolons > commas && semicolons >= tabs) return ';';
  if (tabs > commas && tabs > semicolons) return '\t';
  return ',';
}

std::string_view delimiterName(char delimiter) {
  switch (delimiter) {
    case ';':
      return "semicolons";
    case '\t':
      return "tabs";
    default:
      return "commas";
  }
}

std::string readFailureReason(const std::ios_base::failure& failure) {
  const std::error_code code = failure.code();
  // Only these categories hold errno values that strerror can word; a stream category's code would
  // name an unrelated error.
  if ((code.category() == std::generic_category() || code.category() == std::system_category()) &&
      code.value() != 0) {
    return std::strerror(code.value());
  }
  return "read error";
}

void writeCsvRecord(std::ostream& out, std::span<const std::string> fields) {
  bool first = true;
  for (const std::string& field : fields) {
    if (!first) {
      out << ',';
    }
    first = false;
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      out << field;
      continue;
    }
    // Quotes within the field are doubled, so a"b is written as "a""b".
    out << '"';
    for (const char c : field) {
      if (c == '"') {
        out << '"';
      }
      out << c;
    }
    out << '"';
  }
  out << '\n';
}

}  // namespace wayfarlex::data
