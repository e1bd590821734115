#include "cli/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace abonix::cli {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// All rows of text with their line numbers; stops at the first error.
struct Parsed {
  Rows rows;
  std::vector<int> lines;
  std::string error;
  int error_line = 0;
};

Parsed Parse(std::string_view text) {
  Parsed parsed;
  CsvReader reader(text);
  std::vector<std::string> fields;
  int line = 0;
  while (reader.Next(&fields, &line, &parsed.error)) {
    parsed.rows.push_back(fields);
    parsed.lines.push_back(line);
  }
  if (!parsed.error.empty()) parsed.error_line = line;
  return parsed;
}

TEST(CsvFieldTest, QuotesOnlyWhenNeeded) {
  struct Case {
    std::string field, written;
  };
  const Case kCases[] = {
      {"", ""},
      {"plain", "plain"},
      {"with space", "with space"},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"\"", "\"\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {"\xE8\xE2\xE0\xED", "\xE8\xE2\xE0\xED"},  // Windows-1251 bytes pass through
  };
  for (const Case& c : kCases) {
    std::string out;
    AppendCsvField(&out, c.field);
    EXPECT_EQ(out, c.written) << c.field;
    // And it reads back as one field.
    Parsed parsed = Parse(out + ",x\n");
    ASSERT_EQ(parsed.rows.size(), 1u) << c.field;
    EXPECT_EQ(parsed.rows[0], (std::vector<std::string>{c.field, "x"}));
  }
}

TEST(CsvReaderTest, PlainRows) {
  Parsed parsed = Parse("a,b,c\n1,2,3\n");
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.rows, (Rows{{"a", "b", "c"}, {"1", "2", "3"}}));
  EXPECT_EQ(parsed.lines, (std::vector<int>{1, 2}));
}

TEST(CsvReaderTest, CrLfAndNoFinalLineEnd) {
  Parsed parsed = Parse("a,b\r\nc,d\r\ne,f");
  EXPECT_EQ(parsed.rows, (Rows{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
  EXPECT_EQ(parsed.lines, (std::vector<int>{1, 2, 3}));
}

TEST(CsvReaderTest, EmptyFieldsAndEmptyLines) {
  Parsed parsed = Parse("\n,,\r\n\n\na,\n,b\n\n");
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.rows, (Rows{{"", "", ""}, {"a", ""}, {"", "b"}}));
  EXPECT_EQ(parsed.lines, (std::vector<int>{2, 5, 6}));
}

TEST(CsvReaderTest, EmptyText) {
  EXPECT_TRUE(Parse("").rows.empty());
  EXPECT_TRUE(Parse("\n\r\n").rows.empty());
}

TEST(CsvReaderTest, QuotedFields) {
  Parsed parsed = Parse("\"a,b\",\"say \"\"hi\"\"\",\"\"\n\"x\",y\n");
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.rows, (Rows{{"a,b", "say \"hi\"", ""}, {"x", "y"}}));
}

TEST(CsvReaderTest, LineBreaksInsideQuotesCountLines) {
  Parsed parsed = Parse("1,\"two\nlines\",3\n4,\"a\r\nb\",6\r\n7,8,9\n");
  EXPECT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.rows, (Rows{{"1", "two\nlines", "3"}, {"4", "a\r\nb", "6"}, {"7", "8", "9"}}));
  EXPECT_EQ(parsed.lines, (std::vector<int>{1, 3, 5}));
}

TEST(CsvReaderTest, QuotedFieldAtTheEnd) {
  Parsed parsed = Parse("a,\"b\"");
  EXPECT_EQ(parsed.rows, (Rows{{"a", "b"}}));
  parsed = Parse("a,\"b\"\r\n");
  EXPECT_EQ(parsed.rows, (Rows{{"a", "b"}}));
}

TEST(CsvReaderTest, LoneCarriageReturnIsData) {
  Parsed parsed = Parse("a\rb,c\n");
  EXPECT_EQ(parsed.rows, (Rows{{"a\rb", "c"}}));
}

TEST(CsvReaderTest, UnterminatedQuoteReportsItsLine) {
  Parsed parsed = Parse("a,b\nc,\"d\ne\nf\n");
  EXPECT_EQ(parsed.rows.size(), 1u);
  EXPECT_EQ(parsed.error, "unterminated quoted field");
  EXPECT_EQ(parsed.error_line, 2);
}

TEST(CsvReaderTest, QuoteInsideUnquotedField) {
  Parsed parsed = Parse("a,b\nc,d\"e\n");
  EXPECT_EQ(parsed.error, "a double quote inside an unquoted field");
  EXPECT_EQ(parsed.error_line, 2);
}

TEST(CsvReaderTest, TextAfterClosingQuote) {
  Parsed parsed = Parse("\"a\"b,c\n");
  EXPECT_EQ(parsed.error, "unexpected character after a closing quote");
  EXPECT_EQ(parsed.error_line, 1);
  parsed = Parse("x\n\"a\nb\" c\n");
  EXPECT_EQ(parsed.error, "unexpected character after a closing quote");
  EXPECT_EQ(parsed.error_line, 3);
}

TEST(CsvReaderTest, RowsOfDifferentWidths) {
  Parsed parsed = Parse("a,b,c,d\ne\nf,g\n");
  EXPECT_EQ(parsed.rows, (Rows{{"a", "b", "c", "d"}, {"e"}, {"f", "g"}}));
}

}  // namespace
}  // namespace abonix::cli
