// The results as rows: cell texts, the row and results texts that are copied
// and saved, and the sort of the list.
#ifndef ABONIX_SEARCH_RESULT_ROWS_H_
#define ABONIX_SEARCH_RESULT_ROWS_H_

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "directory/phone_base.h"
#include "directory/record_index_array.h"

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

// The list's sort. The first sort after a reset runs with reverse_order false:
// numbers descending, names ascending; each further sort toggles it. Rows that
// compare equal keep their relative order. Names compare by their displayed
// (capitalised) text, case-insensitively for ASCII letters only, other bytes
// by value.
class RowSorter {
 public:
  explicit RowSorter(const CPhoneBase& base);
  ~RowSorter();
  RowSorter(const RowSorter&) = delete;
  RowSorter& operator=(const RowSorter&) = delete;

  // Orders the names of every name column on a thread of its own and returns
  // at once, so that the first sort by a name column need not; a sort before
  // that is done orders the names itself. The sorter waits for the thread
  // when it ends.
  void PrepareInBackground();
  // Whether the names ordered in the background are ready.
  bool Prepared() const { return ready_.load(std::memory_order_acquire) != nullptr; }

  // Reorders rows (record indices) by column.
  void Sort(Column column, bool reverse_order, std::vector<int32_t>* rows);
  // Puts into *out the rows of source, read back to front when backwards is
  // set, ordered by column: a list showing a search's results back to front
  // sorts without a copy of them. out must not be source.
  void Sort(Column column, bool reverse_order, const std::vector<int32_t>& source, bool backwards,
            std::vector<int32_t>* out);
  // The same into, and in, packed rows: what the results list keeps. Rows
  // sorted in place give their memory back as the new order takes its own.
  void Sort(Column column, bool reverse_order, const std::vector<int32_t>& source, bool backwards,
            RecordIndexArray* out);
  void Sort(Column column, bool reverse_order, RecordIndexArray* rows);

 private:
  // A name column's names in their shown order.
  struct NameOrder {
    // Per entry of the column's name array, and a last slot for "no name":
    // the name's rank among the shown texts, equal texts sharing one, 0 for
    // the empty text.
    std::vector<uint32_t> ranks;
    // Per rank: how many records of the directory have it.
    std::vector<uint32_t> records;
  };
  const NameOrder& Order(Column column);
  // Orders by number through the number index, once it is built, where
  // it serves many rows; false, with nothing written, where it does not.
  template <typename Source, typename Out>
  bool WalkNumbers(bool reverse_order, Source source, size_t n, Out out);
  // Puts the n rows source(0), ... into out, which must not be where they
  // are read. spent, when given, is the array the source reads, about to be
  // replaced by the output: its memory is given back as it is read.
  template <typename Source, typename Out>
  void SortFrom(Column column, bool reverse_order, Source source, size_t n, Out out,
                RecordIndexArray* spent = nullptr);

  struct RankTables {
    NameOrder columns[kColumnCount];  // the number column's stay empty
  };
  static void MakeOrder(const CPhoneBase& base, Column column, NameOrder* order);

  const CPhoneBase& base_;
  RankTables own_;                        // made by the sorts themselves
  std::unique_ptr<RankTables> prepared_;  // made by the thread, then published:
  std::atomic<const RankTables*> ready_{nullptr};
  std::thread preparer_;
};

}  // namespace abonix

#endif  // ABONIX_SEARCH_RESULT_ROWS_H_
