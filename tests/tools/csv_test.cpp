/*
 * Runs the CSV reader and the record writer on text held in memory. readAll drives a reader to its
 * end and returns whole parses, with faulty records kept in the list beside good ones. The writer
 * test sends its output back through the same helper, so a change to the quoting on one side alone
 * shows up here.
 */
#include "roamr-data/base/csv.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace wayfarlex::testing {
namespace {

using ::testing::ElementsAreArray;

std::vector<data::CsvRecord> readAll(const std::string& text) {
  std::istringstream in(text);
  data::CsvReader reader(in);
  std::vector<data::CsvRecord> records;
  // The same record is passed to every read and copied out, so next has to replace all that the
  // previous record left in it.
  data::CsvRecord record;
  while (reader.next(record)) {
    records.push_back(record);
  }
  return records;
}

TEST(CsvReader, ReadsQuotedFieldsAndBothLineEnds) {
  // The CRLF inside the quotes is data and does not end the second record. The last record has no
  // line feed after it and must still be returned.
  const auto records = readAll("a,\"b,c\",\"say \"\"hi\"\"\"\r\n\"two\r\nlines\",,x\ny\r");
  ASSERT_EQ(records.size(), 3u);
  EXPECT_THAT(records[0].fields, ElementsAreArray({"a", "b,c", "say \"hi\""}));
  EXPECT_THAT(records[1].fields, ElementsAreArray({"two\r\nlines", "", "x"}));
  EXPECT_EQ(records[1].number, 2);
  // A lone CR is text, not a line end.
  EXPECT_THAT(records[2].fields, ElementsAreArray({"y\r"}));
  for (const auto& record : records) {
    EXPECT_FALSE(record.error);
  }
}

// A byte-order mark starts only the input, and it may stand before a quoted first cell; bytes
// that only begin like one stay in the field.
TEST(CsvReader, SkipsAByteOrderMarkAtTheStartOnly) {
  // One literal is split after \xBF because a hex escape takes every hex digit that follows, and
  // would swallow the "a".
  const struct {
    std::string text;
    std::vector<std::string> first;
  } cases[] = {
      {"\xEF\xBB\xBF\"subject1\",b\n", {"subject1", "b"}},
      {"\xEF\xBB\xBF"
       "a,b\n",
       {"a", "b"}},
      {"\"a\",b\n", {"a", "b"}},
      {"\xEF\xBBx,b\n", {"\xEF\xBBx", "b"}},
      {"\xEF,b\n", {"\xEF", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const auto records = readAll(c.text + "\xEF\xBB\xBF\"x\"\n");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_THAT(records[0].fields, ElementsAreArray(c.first));
    EXPECT_FALSE(records[0].error);
    // Further on, the same bytes are text, and a quote after them is a fault.
    EXPECT_TRUE(records[1].error);
  }
  // A mark with nothing after it gives no record, not one record with an empty field.
  EXPECT_TRUE(readAll("\xEF\xBB\xBF").empty());
}

TEST(CsvReader, ReportsSyntaxFaultsWithTheirField) {
  struct Case {
    std::string text;
    size_t field;
    std::string reason;
  };
  // Field numbers count from 0. In the last case the open quote takes in the line feed too, so the
  // text remains one record.
  const Case cases[] = {
      {"a,b\"c\n", 1, "quote inside a field that does not start with one"},
      {"a,\"b\"c,d\n", 1, "text after the closing quote"},
      {"a,b,\"open\nstill open", 2, "quoted field not closed before the end of the file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto records = readAll(c.text);
    ASSERT_EQ(records.size(), 1u);
    ASSERT_TRUE(records[0].error);
    EXPECT_EQ(records[0].error->field, c.field);
    EXPECT_EQ(records[0].error->reason, c.reason);
  }
}

TEST(CsvWriter, QuotesOnlyWhatNeedsItAndReadsBack) {
  const std::vector<std::string> fields = {"plain", "", "  lead", "a,b", "q\"q", "x\ny"};
  std::ostringstream out;
  data::writeCsvRecord(out, fields);
  // Empty text and leading blanks stay bare; a comma, a quote or a line feed brings quotes, and an
  // inner quote is doubled.
  EXPECT_EQ(out.str(), "plain,,  lead,\"a,b\",\"q\"\"q\",\"x\ny\"\n");
  const auto records = readAll(out.str());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_THAT(records[0].fields, ElementsAreArray(fields));
}

}  // namespace
}  // namespace wayfarlex::testing
