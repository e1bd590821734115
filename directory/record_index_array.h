// RecordIndexArray: record indices packed into three bytes each while every
// index fits in 24 bits (directories of up to 16,777,216 records), else four.
// The indexes of the store and the sorted rows of the results list use it.
#ifndef ABONIX_DIRECTORY_RECORD_INDEX_ARRAY_H_
#define ABONIX_DIRECTORY_RECORD_INDEX_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace abonix {

class RecordIndexArray {
 public:
  // n elements, all 0, wide enough for indices below record_count.
  void Resize(size_t n, int record_count) {
    width_ = record_count <= (1 << 24) ? 3 : 4;
    size_ = n;
    bytes_.assign(n * width_ + 1, 0);  // one spare byte for the last element's reads
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int32_t operator[](size_t k) const {
    const unsigned char* p = bytes_.data() + k * width_;
    uint32_t v = p[0] | (p[1] << 8) | (p[2] << 16);
    if (width_ == 4) v |= uint32_t(p[3]) << 24;
    return int32_t(v);
  }
  void Set(size_t k, int32_t value) {
    unsigned char* p = bytes_.data() + k * width_;
    for (size_t b = 0; b < width_; ++b)
      p[b] = static_cast<unsigned char>(uint32_t(value) >> (8 * b));
  }
  void swap(RecordIndexArray& other) {
    bytes_.swap(other.bytes_);
    std::swap(width_, other.width_);
    std::swap(size_, other.size_);
  }
  // Appends elements [from, to) to out, last first.
  void AppendBackwards(size_t from, size_t to, std::vector<int32_t>* out) const {
    size_t at = out->size();
    out->resize(at + (to - from));
    for (size_t k = to; k > from; --k) (*out)[at++] = (*this)[k - 1];
  }
  // The first position in [from, to) whose element's key is not below value.
  template <typename Key>
  size_t LowerBound(size_t from, size_t to, uint32_t value, Key key) const {
    while (from < to) {
      size_t mid = from + (to - from) / 2;
      if (key((*this)[mid]) < value) {
        from = mid + 1;
      } else {
        to = mid;
      }
    }
    return from;
  }

 private:
  std::vector<unsigned char> bytes_;
  size_t width_ = 4;
  size_t size_ = 0;
};

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_RECORD_INDEX_ARRAY_H_
