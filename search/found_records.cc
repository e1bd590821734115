#include "search/found_records.h"

#include <algorithm>
#include <new>
#include <utility>

namespace abonix {

FoundRecords FoundRecords::Keep(std::vector<int32_t> found, int record_count) noexcept {
  FoundRecords kept;
  kept.size_ = found.size();
  // A set takes a bit for each record, a list four bytes for each result.
  const size_t words = (size_t(record_count > 0 ? record_count : 0) + 63) / 64;
  const int32_t* r = found.data();
  const size_t n = found.size();
  bool downwards = record_count > 0 && words * 8 < n * sizeof(int32_t);
  if (downwards) {
    // Strictly down from below record_count to 0 or above: every result is
    // inside the records. The check has no early exit, so that it runs many
    // results at a time; room for the set is made only once it holds.
    downwards = r[0] < record_count && r[n - 1] >= 0;
    for (size_t k = 1; k < n; ++k) downwards &= r[k] < r[k - 1];
  }
  if (downwards) {
    try {
      BigArray<uint64_t> bits(words);
      std::vector<uint32_t> ones_before((words + kBlockWords - 1) / kBlockWords + 1, 0);
      // The bits are set a word at a time, from the top down: a word whose
      // 64 records are all there (as when every record is found) at once,
      // any other gathered in a register from the results that lie in it.
      for (size_t k = 0; k < n;) {
        const int32_t top = r[k];
        const size_t w = size_t(top) >> 6;
        if ((top & 63) == 63 && k + 63 < n && r[k + 63] == top - 63) {
          bits[w] = ~uint64_t(0);
          k += 64;
          continue;
        }
        uint64_t gathered = 0;
        for (; k < n && size_t(r[k]) >> 6 == w; ++k) gathered |= uint64_t(1) << (r[k] & 63);
        bits[w] = gathered;
      }
      uint32_t ones = 0;
      for (size_t w = 0; w < words; ++w) {
        if (w % kBlockWords == 0) ones_before[w / kBlockWords] = ones;
        ones += uint32_t(__builtin_popcountll(bits[w]));
      }
      ones_before.back() = ones;
      kept.bits_ = std::move(bits);
      kept.ones_before_ = std::move(ones_before);
      return kept;  // found goes: the set holds the same
    } catch (const std::bad_alloc&) {
      // kept as the list below
    }
  }
  bool records = record_count > 0 && n > 0;
  for (size_t k = 0; k < n; ++k) records &= r[k] >= 0 && r[k] < record_count;
  if (records) {
    try {
      kept.packed_.Resize(n, record_count);
      kept.packed_.FillInOrder([r]() mutable { return *r++; });
      return kept;  // found goes: the packed list holds the same
    } catch (const std::bad_alloc&) {
      kept.packed_ = RecordIndexArray();  // kept as it came, below
    }
  }
  kept.list_ = std::move(found);
  return kept;
}

std::vector<int32_t> FoundRecords::InOrderFound() const {
  if (IsPacked()) {
    std::vector<int32_t> out(packed_.size());
    for (size_t k = 0; k < out.size(); ++k) out[k] = packed_[k];
    return out;
  }
  if (!IsSet()) return list_;
  std::vector<int32_t> out;
  out.reserve(size_);
  for (size_t w = bits_.size(); w-- > 0;) {
    for (uint64_t word = bits_[w]; word != 0;) {
      const int top = 63 - __builtin_clzll(word);
      out.push_back(int32_t(w * 64 + size_t(top)));
      word &= ~(uint64_t(1) << top);
    }
  }
  return out;
}

int32_t FoundRecords::BackToFront(size_t k) const {
  if (IsPacked()) return packed_[packed_.size() - 1 - k];
  if (!IsSet()) return list_[list_.size() - 1 - k];
  // The last block with fewer records below it than k + 1 holds the k-th.
  const auto block =
      std::upper_bound(ones_before_.begin(), ones_before_.end() - 1, uint32_t(k)) - 1;
  size_t w = size_t(block - ones_before_.begin()) * kBlockWords;
  size_t left = k - *block;
  for (;; ++w) {
    const size_t ones = size_t(__builtin_popcountll(bits_[w]));
    if (left < ones) break;
    left -= ones;
  }
  uint64_t word = bits_[w];
  for (; left > 0; --left) word &= word - 1;  // drops the lowest bit
  return int32_t(w * 64 + size_t(__builtin_ctzll(word)));
}

RecordIndexArray FoundRecords::Ascending(int record_count) const {
  RecordIndexArray out;
  if (!IsSet()) return out;
  out.Resize(size_, record_count);
  size_t w = 0;
  uint64_t word = bits_[0];
  out.FillInOrder([&] {
    while (word == 0) word = bits_[++w];
    const int32_t r = int32_t(w * 64 + size_t(__builtin_ctzll(word)));
    word &= word - 1;
    return r;
  });
  return out;
}

}  // namespace abonix
