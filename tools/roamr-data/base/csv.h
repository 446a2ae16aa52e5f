#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wayfarlex::data {

// A syntax fault inside one record: the 0-based field where it was found and why.
struct CsvSyntaxError {
  size_t field = 0;
  std::string reason;
};

struct CsvRecord {
  std::vector<std::string> fields;
  int64_t number = 0;  // counted from 1, the header included
  std::optional<CsvSyntaxError> error;

  // A line with nothing on it, which holds no data even where one column is expected.
  bool isBlankLine() const { return fields.size() == 1 && fields[0].empty() && !error; }
};

// Reads comma-separated records byte by byte (or separated by another delimiter: a semicolon, a
// tab): fields with delimiters, quotes or line ends are quoted, quotes inside them doubled;
// records end with LF or CR LF, or with a lone CR in a file whose lines end so (kCr, as older
// spreadsheets on the Mac save them). The bytes are passed on
// as they are, so the reader serves any single-byte or UTF-8 text; a UTF-8 byte-order mark at
// the very start is skipped. A read error of the stream (a folder, a failing disk) is thrown as
// std::ios_base::failure.
enum class CsvLineEnds { kLf, kCr };

class CsvReader {
 public:
  explicit CsvReader(std::istream& in, char delimiter = ',',
                     CsvLineEnds lineEnds = CsvLineEnds::kLf)
      : in_(*in.rdbuf()), delimiter_(delimiter), lineEnds_(lineEnds) {}

  // The next record, or false at the end of the input. A record with a syntax fault is still
  // returned, its fields as far as they could be read.
  bool next(CsvRecord& record);

 private:
  enum class FieldEnd { kComma, kRecord };
  FieldEnd readQuoted(std::string& field, CsvRecord& record);
  FieldEnd readPlain(std::string& field, CsvRecord& record);
  // Whether `c`, just read, ends the line: LF, or CR when LF follows (eaten too). A lone CR
  // is text, except with kCr.
  bool endsLine(int c);
  // Reads a byte-order mark at the start; returns the bytes read that turned out not to be one.
  std::string skipByteOrderMark();

  std::streambuf& in_;
  char delimiter_;
  CsvLineEnds lineEnds_;
  int64_t count_ = 0;
  size_t field_ = 0;  // the field being read, from 0, for a syntax fault
};

// The delimiter of a CSV file, told by its first line (outside quotes): the one of comma,
// semicolon and tab found most often there, a comma when there is none.
char detectDelimiter(std::string_view start);
// How the lines of a file end, told by its first block: kCr when it holds a CR and no LF.
CsvLineEnds detectLineEnds(std::string_view start);
// "commas", "semicolons", "tabs".
std::string_view delimiterName(char delimiter);

// Why reading failed, for a message: the system's words for the error when it has them.
std::string readFailureReason(const std::ios_base::failure& failure);

// One record as a CSV line ending in LF, quoting only the fields that need it.
void writeCsvRecord(std::ostream& out, std::span<const std::string> fields);

}  // namespace wayfarlex::data
