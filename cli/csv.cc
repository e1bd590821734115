/*
 * Writes and reads comma-separated text. AppendCsvField quotes a field only when it must.
 * CsvReader::Next reads one row per call from text_, starting at pos_ and keeping line_ current
 * for messages; it skips empty lines, and quoted fields may span lines. Next returns false either
 * at the end of the text with error empty or on a malformed row with error set.
 */
#include "cli/csv.h"

namespace abonix::cli {

// Fields holding a comma, quote, CR or LF are quoted with inner quotes doubled: a"b becomes
// "a""b".
void AppendCsvField(std::string* out, std::string_view field) {
  if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
    out->append(field);
    return;
  }
  out->push_back('"');
  for (char c : field) {
    if (c == '"') out->push_back('"');
    out->push_back(c);
  }
  out->push_back('"');
}

// The caller tells the end of the text from a malformed row by whether error is empty.
bool CsvReader::Next(std::vector<std::string>* fields, int* line, std::string* error) {
  error->clear();
  // Field strings are reused from row to row to keep their storage.
  size_t count = 0;
  // Skip empty lines.
  while (pos_ < text_.size()) {
    if (text_[pos_] == '\n') {
      ++pos_, ++line_;
    } else if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
      pos_ += 2, ++line_;
    } else {
      break;
    }
  }
  if (pos_ >= text_.size()) return false;
  *line = line_;

  while (true) {
    if (count == fields->size()) fields->emplace_back();
    std::string& field = (*fields)[count++];
    field.clear();
    if (pos_ < text_.size() && text_[pos_] == '"') {
      // An unterminated field is reported at the line where its opening quote stood, not at the
      // end of the text.
      int quote_line = line_;
      ++pos_;
      while (true) {
        if (pos_ >= text_.size()) {
          *line = quote_line;
          *error = "unterminated quoted field";
          return false;
        }
        char c = text_[pos_++];
        if (c == '"') {
          if (pos_ < text_.size() && text_[pos_] == '"') {
            field.push_back('"');
            ++pos_;
            continue;
          }
          break;
        }
        if (c == '\n') ++line_;
        field.push_back(c);
      }
      // After the closing quote: a comma, the line end or the end of the text.
      if (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '\n' &&
          !(text_[pos_] == '\r' && (pos_ + 1 == text_.size() || text_[pos_ + 1] == '\n'))) {
        *line = line_;
        *error = "unexpected character after a closing quote";
        return false;
      }
    } else {
      size_t start = pos_;
      while (pos_ < text_.size()) {
        char c = text_[pos_];
        if (c == ',' || c == '\n') break;
        // A CR ends a field only before an LF or at the end of the text; any other CR stays in the
        // field.
        if (c == '\r' && (pos_ + 1 == text_.size() || text_[pos_ + 1] == '\n')) break;
        if (c == '"') {
          *line = line_;
          *error = "a double quote inside an unquoted field";
          return false;
        }
        ++pos_;
      }
      field.assign(text_.data() + start, pos_ - start);
    }
    if (pos_ >= text_.size()) {
      fields->resize(count);
      return true;
    }
    char c = text_[pos_++];
    if (c == ',') continue;
    // This step skips the LF of a CR LF pair, so each line ending adds one to line_.
    if (c == '\r' && pos_ < text_.size()) ++pos_;  // the LF of CR LF
    ++line_;
    fields->resize(count);
    return true;
  }
}

}  // namespace abonix::cli
