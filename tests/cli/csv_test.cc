/*
 * Tests the CSV writer and reader. AppendCsvField quotes a field only when it holds a comma, a
 * double quote, CR or LF, and each written field reads back unchanged. CsvReader yields rows with
 * the line each one starts on and stops at the first syntax error. The Parse helper drives Next
 * until it returns false.
 */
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
  // Next fills fields and the row's first line number. When it returns false, an empty error means
  // the text ended; otherwise line holds the line of the error.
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

// Each text read whole: the rows it gives with their first lines, then the
// error that stops it and the line the error is on.
TEST(CsvReaderTest, ReadsRowsAndStopsAtTheFirstError) {
  struct Case {
    const char* what;
    std::string_view text;
    Rows rows;
    std::vector<int> lines;
    std::string error = "";
    int error_line = 0;
  };
  const Case kCases[] = {
      {"plain rows", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
      {"CR LF and no final line end",
       "a,b\r\nc,d\r\ne,f",
       {{"a", "b"}, {"c", "d"}, {"e", "f"}},
       {1, 2, 3}},
      {"empty fields and empty lines",
       "\n,,\r\n\n\na,\n,b\n\n",
       {{"", "", ""}, {"a", ""}, {"", "b"}},
       {2, 5, 6}},
      {"empty text", "", {}, {}},
      {"only line ends", "\n\r\n", {}, {}},
      {"quoted fields",
       "\"a,b\",\"say \"\"hi\"\"\",\"\"\n\"x\",y\n",
       {{"a,b", "say \"hi\"", ""}, {"x", "y"}},
       {1, 2}},
      {"line breaks inside quotes count lines",
       "1,\"two\nlines\",3\n4,\"a\r\nb\",6\r\n7,8,9\n",
       {{"1", "two\nlines", "3"}, {"4", "a\r\nb", "6"}, {"7", "8", "9"}},
       {1, 3, 5}},
      {"quoted field at the end", "a,\"b\"", {{"a", "b"}}, {1}},
      {"quoted field at the end, CR LF", "a,\"b\"\r\n", {{"a", "b"}}, {1}},
      {"lone CR is data", "a\rb,c\n", {{"a\rb", "c"}}, {1}},
      {"rows of different widths",
       "a,b,c,d\ne\nf,g\n",
       {{"a", "b", "c", "d"}, {"e"}, {"f", "g"}},
       {1, 2, 3}},
      {"unterminated quote",
       "a,b\nc,\"d\ne\nf\n",
       {{"a", "b"}},
       {1},
       "unterminated quoted field",
       2},
      {"quote inside an unquoted field",
       "a,b\nc,d\"e\n",
       {{"a", "b"}},
       {1},
       "a double quote inside an unquoted field",
       2},
      {"text after a closing quote",
       "\"a\"b,c\n",
       {},
       {},
       "unexpected character after a closing quote",
       1},
      {"text after a closing quote, line counted across a quoted break",
       "x\n\"a\nb\" c\n",
       {{"x"}},
       {1},
       "unexpected character after a closing quote",
       3},
  };
  // Rows read before an error are kept, so the error cases also check the partial result and the
  // error's line.
  for (const Case& c : kCases) {
    Parsed parsed = Parse(c.text);
    EXPECT_EQ(parsed.rows, c.rows) << c.what;
    EXPECT_EQ(parsed.lines, c.lines) << c.what;
    EXPECT_EQ(parsed.error, c.error) << c.what;
    EXPECT_EQ(parsed.error_line, c.error_line) << c.what;
  }
}

}  // namespace
}  // namespace abonix::cli
