// The results as rows: the list's columns, cell texts, and the row and
// results texts that are copied and saved. The list's sort is RowSorter.
#ifndef ABONIX_SEARCH_RESULT_ROWS_H_
#define ABONIX_SEARCH_RESULT_ROWS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "directory/phone_base.h"

namespace abonix {

// The list's columns, in the list's order.
enum class Column { kNumber, kSurname, kFirstName, kPatronymic };

// What belongs to a column: its header and how its first sort runs (numbers
// descending, names ascending; each further sort turns it round).
struct ColumnInfo {
  Column column;
  const char* header;  // Windows-1251
  bool first_sort_descending;
};

inline constexpr std::array<ColumnInfo, 4> kColumns = {{
    {Column::kNumber, "\xB9", true},                                   // №
    {Column::kSurname, "\xD4\xE0\xEC\xE8\xEB\xE8\xFF", false},         // Фамилия
    {Column::kFirstName, "\xC8\xEC\xFF", false},                       // Имя
    {Column::kPatronymic, "\xCE\xF2\xF7\xE5\xF1\xF2\xE2\xEE", false},  // Отчество
}};
inline constexpr int kColumnCount = static_cast<int>(kColumns.size());

// The column at a list index, or none outside 0..kColumnCount-1.
std::optional<Column> ColumnAt(int index);

// The text of a row's cell as the list shows it (Windows-1251): the number in
// decimal, the names with their first letter capitalised.
std::string CellText(const CPhoneBase& base, int record, Column column);

// The cells of the first column_count columns in the list's order, joined by one space.
std::string RowText(const CPhoneBase& base, int record, int column_count = kColumnCount);

// One line "%d, %s %s %s\r\n" per result, names as stored, in the order given.
// The text is measured first and made in one allocation.
std::string ResultsText(const CPhoneBase& base, const std::vector<int32_t>& results);

// The same lines, in Windows-1251 or converted to UTF-8 as they are written,
// handed to sink in blocks of at most block_size bytes (a longer single line
// in a block of its own). prefix, when not empty, starts every line. Stops
// and returns false as soon as sink does.
bool WriteResultsText(const CPhoneBase& base, const int32_t* results, size_t count, bool utf8,
                      std::string_view prefix, const std::function<bool(std::string_view)>& sink,
                      size_t block_size = size_t(1) << 20);

}  // namespace abonix

#endif  // ABONIX_SEARCH_RESULT_ROWS_H_
