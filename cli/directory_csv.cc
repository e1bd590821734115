/*
 * Converts between the directory and CSV in both directions. DumpCsv turns each name array into
 * finished CSV fields once, then streams each record as its number plus three looked-up fields,
 * handing whole-row pieces of about a megabyte to the write callback. DirectoryBuilder::AddCsv
 * reads rows with CsvReader, checks the header, the field count and the number, and passes each
 * name to AddName. AddName validates the name, lower-cases it and interns it in the matching array
 * of contents_; a record is appended only after all three of its names succeed.
 */
#include "cli/directory_csv.h"

#include <climits>
#include <cstdio>

#include "cli/csv.h"
#include "directory/cp1251.h"

namespace abonix::cli {

namespace {

// Each name of an array as a finished CSV field in the output encoding, so
// that a record costs three lookups however often its names recur.
std::vector<std::string> CsvFields(const std::vector<std::string>& names, Encoding encoding) {
  std::vector<std::string> fields;
  fields.reserve(names.size());
  for (const std::string& name : names) {
    std::string field;
    AppendCsvField(&field, FromCp1251(name, encoding));
    fields.push_back(std::move(field));
  }
  return fields;
}

// An index above the sentinel, or one past the array's end, gives the empty field, so a record
// without that name prints an empty column.
const std::string& FieldOf(const std::vector<std::string>& fields, uint32_t index,
                           uint32_t sentinel) {
  static const std::string kEmpty;
  return index > sentinel || index >= fields.size() ? kEmpty : fields[index];
}

// Accepts exactly seven ASCII digits with no leading zero, so "0123456" and "123456" fail; this
// keeps the stoul call in AddCsv from throwing or going out of range.
bool ValidNumber(std::string_view text) {
  if (text.size() != 7 || text[0] < '1' || text[0] > '9') return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The offending text for a message, cut short when it is long.
std::string Quoted(std::string_view text) {
  std::string shown(text.substr(0, 40));
  if (text.size() > 40) shown += "...";
  return "\"" + shown + "\"";
}

}  // namespace

bool DumpCsv(const CPhoneBase& base, Encoding encoding,
             const std::function<bool(std::string_view)>& write) {
  const std::vector<std::string> surnames = CsvFields(base.Surnames(), encoding);
  const std::vector<std::string> first_names = CsvFields(base.FirstNames(), encoding);
  const std::vector<std::string> patronymics = CsvFields(base.Patronymics(), encoding);

  // The header starts the first piece, so even a base with no records produces one write.
  std::string chunk = std::string(kCsvHeader) + "\n";
  constexpr size_t kChunk = 1 << 20;
  chunk.reserve(kChunk + 4096);
  const int count = base.RecordCount();
  char digits[16];
  for (int i = 0; i < count; ++i) {
    // Numbers are 24-bit: at most eight digits.
    uint32_t number = base.NumberAt(i);
    // Digits are written backwards from the buffer's end: 1234567 puts '7' in digits[15] and
    // leaves p at digits[9]. The do-while yields "0" for zero.
    char* end = digits + sizeof digits;
    char* p = end;
    do {
      *--p = char('0' + number % 10);
      number /= 10;
    } while (number != 0);
    chunk.append(p, end);
    chunk.push_back(',');
    chunk += FieldOf(surnames, base.SurnameAt(i), kNoSurname);
    chunk.push_back(',');
    chunk += FieldOf(first_names, base.FirstNameAt(i), kNoName);
    chunk.push_back(',');
    chunk += FieldOf(patronymics, base.PatronymicAt(i), kNoName);
    chunk.push_back('\n');
    // The check comes only after a complete row, so every piece passed to write ends on a line
    // break.
    if (chunk.size() >= kChunk) {
      if (!write(chunk)) return false;
      chunk.clear();
    }
  }
  // The chunk is empty only when the last row triggered a flush; otherwise the remainder is
  // written here.
  return chunk.empty() || write(chunk);
}

bool DirectoryBuilder::AddName(NameArray* array, std::string_view field, uint32_t* value,
                               std::string* reason) {
  // Stores the array's none value, which DumpCsv's FieldOf prints back as an empty field.
  if (field.empty()) {
    *value = array->none;
    return true;
  }
  // Names recur: most fields are found as they stand, without conversion.
  if (auto it = array->raw_index.find(field); it != array->raw_index.end()) {
    *value = it->second;
    return true;
  }
  std::string name;
  if (encoding_ == Encoding::kUtf8) {
    if (!Utf8ToCp1251Strict(field, &name, reason)) return false;
  } else {
    name.assign(field);
  }
  // An archive string's length has 32 bits.
  if (name.size() > 0xFFFFFFFFu) {
    *reason = "a name longer than the file format allows (4 GiB)";
    return false;
  }
  // Every reader of the directory takes a name to its first zero byte, and
  // the other control characters break the lines it is shown and copied in.
  for (char c : name) {
    unsigned char b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7F) {
      char text[80];
      std::snprintf(text, sizeof text, "%s (0x%02X) is not allowed in a name",
                    b == 0 ? "a zero byte" : "a control character", unsigned(b));
      *reason = text;
      return false;
    }
  }
  name = ToLowerCp1251(name);
  auto [it, inserted] = array->index.try_emplace(name, uint32_t(array->names->size()));
  if (inserted) {
    // For example, a limit of 64000 allows indices 0-63999, below the no-name values.
    if (array->names->size() >= array->limit) {
      *reason = "more than " + std::to_string(array->limit) + " distinct " + array->what +
                " (the file format's limit)";
      return false;
    }
    array->names->push_back(std::move(name));
  }
  *value = it->second;
  // Differently cased fields that lower-case to the same name each get their own raw_index entry,
  // all pointing to one index.
  array->raw_index.emplace(field, it->second);
  return true;
}

bool DirectoryBuilder::AddCsv(std::string_view file_name, std::string_view text,
                              std::string* error) {
  // A byte-order mark is stripped only for UTF-8 input.
  if (encoding_ == Encoding::kUtf8 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  CsvReader reader(text);
  std::vector<std::string> fields;
  int line = 0;
  std::string reason;
  bool first = true;
  auto fail = [&](const std::string& why) {
    *error = std::string(file_name) + ":" + std::to_string(line) + ": " + why;
    return false;
  };
  while (reader.Next(&fields, &line, &reason)) {
    // Only the file's first row may be the header; a header row later in the file fails the number
    // check.
    if (first) {
      first = false;
      if (fields.size() == 4 && fields[0] == "number" && fields[1] == "surname" &&
          fields[2] == "first_name" && fields[3] == "patronymic") {
        continue;
      }
    }
    if (fields.size() != 4) {
      return fail("expected 4 fields (number,surname,first_name,patronymic), found " +
                  std::to_string(fields.size()));
    }
    if (!ValidNumber(fields[0])) {
      return fail("number " + Quoted(fields[0]) + " is not seven digits 1000000-9999999");
    }
    // The count covers the records from every file added to this builder.
    if (contents_.records.size() >= size_t(INT_MAX)) return fail("too many records");
    ZvonRecord record;
    record.number = uint32_t(std::stoul(fields[0]));
    if (!AddName(&surnames_, fields[1], &record.surname, &reason)) {
      return fail("surname: " + reason);
    }
    if (!AddName(&first_names_, fields[2], &record.first_name, &reason)) {
      return fail("first name: " + reason);
    }
    if (!AddName(&patronymics_, fields[3], &record.patronymic, &reason)) {
      return fail("patronymic: " + reason);
    }
    contents_.records.push_back(record);
  }
  // AddName failures return at once, so a non-empty reason here can only come from the reader; an
  // empty one means the text ended normally.
  if (!reason.empty()) return fail(reason);
  return true;
}

}  // namespace abonix::cli
