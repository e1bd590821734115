#include "search/result_rows.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "directory/cp1251.h"

namespace abonix {

std::optional<Column> ColumnAt(int index) {
  if (index < 0 || index >= kColumnCount) return std::nullopt;
  return kColumns[index].column;
}

std::string CellText(const CPhoneBase& base, int record, Column column) {
  if (record < 0 || record >= base.RecordCount()) return std::string();
  switch (column) {
    case Column::kNumber:
      return std::to_string(base.NumberAt(record));
    case Column::kSurname:
      return CapitalizeFirst(base.SurnameText(base.SurnameAt(record)));
    case Column::kFirstName:
      return CapitalizeFirst(base.FirstNameText(base.FirstNameAt(record)));
    case Column::kPatronymic:
      return CapitalizeFirst(base.PatronymicText(base.PatronymicAt(record)));
  }
  return std::string();
}

std::string RowText(const CPhoneBase& base, int record, int column_count) {
  std::string text;
  for (int i = 0; i < column_count && i < kColumnCount; ++i) {
    if (i != 0) text += ' ';
    text += CellText(base, record, kColumns[i].column);
  }
  return text;
}

namespace {

// Writes the decimal digits of v at p; returns the end.
char* AppendDecimal(char* p, uint32_t v) {
  char digits[10];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  while (n > 0) *p++ = digits[--n];
  return p;
}

}  // namespace

namespace {

char* PutName(char* p, std::string_view name, const Utf8Forms* utf8) {
  if (utf8 == nullptr) {
    if (!name.empty()) std::memcpy(p, name.data(), name.size());
    return p + name.size();
  }
  for (char c : name) {
    const unsigned char b = static_cast<unsigned char>(c);
    std::memcpy(p, utf8->bytes[b], 4);  // room for 4 is part of every bound
    p += utf8->size[b];
  }
  return p;
}

// Writes the lines of results [0, count) through put(fields, bound): the
// fields of each record in turn, with a bound on its line's length. Results
// are taken in blocks: the names of a whole block are requested from memory
// before the first line is written, so that their fetches overlap.
struct LineFields {
  uint32_t number;
  std::string_view surname, first_name, patronymic;
};

template <typename Put>
bool ForEachLine(const CPhoneBase& base, const int32_t* results, size_t count, Put put) {
  const int records = base.RecordCount();
  const unsigned char* bytes = base.RecordBytes();
  constexpr size_t kBlock = 32;
  LineFields block[kBlock];
  for (size_t start = 0; start < count; start += kBlock) {
    size_t n = 0;
    for (size_t k = start; k < count && k < start + kBlock; ++k) {
      // The records of the next block, requested while this one is written.
      if (k + kBlock < count) {
        const int32_t ahead = results[k + kBlock];
        if (ahead >= 0 && ahead < records) __builtin_prefetch(bytes + size_t(ahead) * kRecordSize);
      }
      const int32_t r = results[k];
      if (r < 0 || r >= records) continue;
      base.PrefetchNames(r);
      block[n++] = {base.NumberAt(r), {}, {}, {}};
    }
    n = 0;
    for (size_t k = start; k < count && k < start + kBlock; ++k) {
      const int32_t r = results[k];
      if (r < 0 || r >= records) continue;
      LineFields& line = block[n++];
      line.surname = base.SurnameText(base.SurnameAt(r));
      line.first_name = base.FirstNameText(base.FirstNameAt(r));
      line.patronymic = base.PatronymicText(base.PatronymicAt(r));
    }
    for (size_t k = 0; k < n; ++k) {
      if (!put(block[k])) return false;
    }
  }
  return true;
}

// "%d, %s %s %s\r\n" at p, which has room for LineBound bytes.
char* PutLine(char* p, std::string_view prefix, const LineFields& line, const Utf8Forms* utf8) {
  if (!prefix.empty()) std::memcpy(p, prefix.data(), prefix.size());
  p = AppendDecimal(p + prefix.size(), line.number);
  *p++ = ',';
  *p++ = ' ';
  p = PutName(p, line.surname, utf8);
  *p++ = ' ';
  p = PutName(p, line.first_name, utf8);
  *p++ = ' ';
  p = PutName(p, line.patronymic, utf8);
  *p++ = '\r';
  *p++ = '\n';
  return p;
}

size_t LineBound(std::string_view prefix, const LineFields& line, bool utf8) {
  const size_t names = line.surname.size() + line.first_name.size() + line.patronymic.size();
  return prefix.size() + 10 + 2 + (utf8 ? 3 * names + 4 : names) + 4;
}

}  // namespace

std::string ResultsText(const CPhoneBase& base, const std::vector<int32_t>& results) {
  // The text's exact size first, from each name's length in tables small
  // enough to stay in the cache (a name beyond its array or above its
  // sentinel counts as empty, as it is written).
  auto lengths = [](size_t count, uint32_t sentinel, auto name) {
    std::vector<uint32_t> length(std::min<size_t>(count, size_t(sentinel) + 1));
    for (size_t j = 0; j < length.size(); ++j) length[j] = uint32_t(name(j).size());
    return length;
  };
  const std::vector<uint32_t> surname =
      lengths(base.SurnameCount(), kNoSurname, [&](size_t j) { return base.SurnameEntry(j); });
  const std::vector<uint32_t> first_name =
      lengths(base.FirstNameCount(), kNoName, [&](size_t j) { return base.FirstNameEntry(j); });
  const std::vector<uint32_t> patronymic =
      lengths(base.PatronymicCount(), kNoName, [&](size_t j) { return base.PatronymicEntry(j); });
  auto length_of = [](const std::vector<uint32_t>& length, uint32_t field) -> size_t {
    return field < length.size() ? length[field] : 0;
  };
  const int records = base.RecordCount();
  const unsigned char* bytes = base.RecordBytes();
  constexpr size_t kAhead = 32;
  size_t size = 0;
  for (size_t k = 0; k < results.size(); ++k) {
    if (k + kAhead < results.size()) {
      const int32_t ahead = results[k + kAhead];
      if (ahead >= 0 && ahead < records) __builtin_prefetch(bytes + size_t(ahead) * kRecordSize);
    }
    const int32_t r = results[k];
    if (r < 0 || r >= records) continue;
    uint32_t digits = 1;
    for (uint32_t v = base.NumberAt(r); v >= 10; v /= 10) ++digits;
    size += digits + 2 + length_of(surname, base.SurnameAt(r)) + 1 +
            length_of(first_name, base.FirstNameAt(r)) + 1 +
            length_of(patronymic, base.PatronymicAt(r)) + 2;
  }
  std::string text;
  text.reserve(size);
  WriteResultsText(
      base, results.data(), results.size(), /*utf8=*/false, {},
      [&](std::string_view block) {
        text.append(block);
        return true;
      },
      size_t(1) << 16);
  return text;
}

bool WriteResultsText(const CPhoneBase& base, const int32_t* results, size_t count, bool utf8,
                      std::string_view prefix, const std::function<bool(std::string_view)>& sink,
                      size_t block_size) {
  const Utf8Forms* table = utf8 ? &Cp1251Utf8Forms() : nullptr;
  std::unique_ptr<char[]> block(new char[block_size]);
  char* const begin = block.get();
  char* const end = begin + block_size;
  char* p = begin;
  const bool written = ForEachLine(base, results, count, [&](const LineFields& line) {
    const size_t bound = LineBound(prefix, line, utf8);
    if (size_t(end - p) < bound) {
      if (p != begin && !sink(std::string_view(begin, size_t(p - begin)))) return false;
      p = begin;
      if (bound > block_size) {  // a line longer than a block goes out by itself
        std::string long_line(bound, '\0');
        char* line_end = PutLine(long_line.data(), prefix, line, table);
        return sink(std::string_view(long_line.data(), size_t(line_end - long_line.data())));
      }
    }
    p = PutLine(p, prefix, line, table);
    return true;
  });
  if (!written) return false;
  return p == begin || sink(std::string_view(begin, size_t(p - begin)));
}

}  // namespace abonix
