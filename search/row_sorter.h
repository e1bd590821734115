// RowSorter: the results list's sort, by a column, from whatever order the
// rows are in, keeping the order of rows that compare equal.
#ifndef ABONIX_SEARCH_ROW_SORTER_H_
#define ABONIX_SEARCH_ROW_SORTER_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "directory/phone_base.h"
#include "directory/record_index_array.h"
#include "search/result_rows.h"

namespace abonix {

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

  // Reorders rows (record indices) by column. Every Sort makes its working
  // room before it moves a row: without that room it throws std::bad_alloc
  // with the rows as they were.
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
  void Sort(Column column, bool reverse_order, const RecordIndexArray& source, bool backwards,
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
  // Sorts a list (a vector or packed rows), read back to front when
  // backwards is set, into out.
  template <typename List, typename Out>
  void SortList(Column column, bool reverse_order, const List& source, bool backwards, Out out);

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

#endif  // ABONIX_SEARCH_ROW_SORTER_H_
