// RFC 4180 CSV as zvon dump writes it and zvon build reads it. Bytes are
// passed through untouched; the encoding is the caller's business.
#ifndef ABONIX_CLI_CSV_H_
#define ABONIX_CLI_CSV_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace abonix::cli {

// Appends field, in double quotes (inner quotes doubled) when it holds a
// comma, a double quote, CR or LF; otherwise as it is.
void AppendCsvField(std::string* out, std::string_view field);

// Reads rows one by one. A row ends at LF or CR LF outside quotes; a quoted
// field may hold commas, doubled quotes and line breaks. Lines that are
// entirely empty are skipped. A final line without a line end is a row.
class CsvReader {
 public:
  explicit CsvReader(std::string_view text) : text_(text) {}

  // False at the end of the text, or on malformed input with *error set to a
  // reason (without the file name) and *line to the line it concerns. After
  // a row, *line is the line the row starts on (1-based).
  bool Next(std::vector<std::string>* fields, int* line, std::string* error);

 private:
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace abonix::cli

#endif  // ABONIX_CLI_CSV_H_
