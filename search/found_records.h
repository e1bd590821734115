// FoundRecords: a search's results in the order found, kept in as little
// memory as that order allows. Results that run strictly downwards, as every
// search's do but a surname part, beginning or end spread over several
// surnames, are kept as a set, one bit per record of the directory, when
// that is smaller than a list; any others as a list, packed like the list's
// rows when every one is a record of the directory. Either way they give
// back the same indices in the same order.
#ifndef ABONIX_SEARCH_FOUND_RECORDS_H_
#define ABONIX_SEARCH_FOUND_RECORDS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

#include "directory/big_buffer.h"
#include "directory/record_index_array.h"

namespace abonix {

class FoundRecords {
 public:
  FoundRecords() = default;
  // Takes found, in the order found, from a directory of record_count
  // records. Without room for the set they are kept as the list.
  static FoundRecords Keep(std::vector<int32_t> found, int record_count) noexcept;

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Kept as a set: every result lies below the one found before it.
  bool IsSet() const { return bits_.size() != 0; }

  // The results in the order found. Throws std::bad_alloc when there is no room.
  std::vector<int32_t> InOrderFound() const;
  // The k-th result (0 <= k < size()) read back to front: for a set, the
  // k-th lowest of its records.
  int32_t BackToFront(size_t k) const;
  // For a set, all of them read back to front (ascending), packed for a
  // directory of record_count records. Throws std::bad_alloc when there is
  // no room.
  RecordIndexArray Ascending(int record_count) const;
  // Kept as a packed list (see RecordIndexArray): Packed() is it.
  bool IsPacked() const { return !packed_.empty(); }
  const RecordIndexArray& Packed() const { return packed_; }
  // For a list that is neither, the list (empty otherwise).
  const std::vector<int32_t>& List() const { return list_; }

 private:
  static constexpr size_t kBlockWords = 8;  // words counted together

  size_t size_ = 0;
  BigArray<uint64_t> bits_;            // a set: bit r % 64 of word r / 64 for record r
  std::vector<uint32_t> ones_before_;  // a set: its records below each block of words
  RecordIndexArray packed_;            // any other order, every result a record
  std::vector<int32_t> list_;          // any other order, as found
};

}  // namespace abonix

#endif  // ABONIX_SEARCH_FOUND_RECORDS_H_
