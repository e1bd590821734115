// RecordIndexArray: record indices packed into three bytes each while every
// index fits in 24 bits (directories of up to 16,777,216 records), else four.
// The indexes of the store and the sorted rows of the results list use it;
// its bytes are a BigBuffer.
#ifndef ABONIX_DIRECTORY_RECORD_INDEX_ARRAY_H_
#define ABONIX_DIRECTORY_RECORD_INDEX_ARRAY_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "directory/big_buffer.h"

namespace abonix {

// Three-byte little-endian values laid end to end, with one spare byte after
// the last: each is read with one four-byte load, and written in order with
// one four-byte store whose fourth byte is the next value's first (the next
// write puts it right; after the last, the spare byte takes it).
inline uint32_t LoadPacked24(const unsigned char* p) {
  unsigned char b[4];
  std::memcpy(b, p, 4);
  return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16);
}
inline void StorePacked24Over(unsigned char* p, uint32_t v) {
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), 0};
  std::memcpy(p, b, 4);
}

class RecordIndexArray {
 public:
  RecordIndexArray() = default;
  RecordIndexArray(RecordIndexArray&&) noexcept = default;
  RecordIndexArray& operator=(RecordIndexArray&&) noexcept = default;
  RecordIndexArray(const RecordIndexArray& other)
      : bytes_(other.bytes_.size()), width_(other.width_), size_(other.size_) {
    if (!bytes_.empty()) std::memcpy(bytes_.data(), other.bytes_.data(), bytes_.size());
  }
  RecordIndexArray& operator=(const RecordIndexArray& other) {
    if (this != &other) *this = RecordIndexArray(other);
    return *this;
  }

  // n elements, all 0, wide enough for indices below record_count. Throws
  // std::bad_alloc when there is no room, leaving the array as it was.
  void Resize(size_t n, int record_count, Pages pages = Pages::kOrdinary) {
    const size_t width = record_count <= (1 << 24) ? 3 : 4;
    if (n > (SIZE_MAX - 1) / width) throw std::bad_alloc();
    bytes_ = BigBuffer(n * width + 1, pages);  // one spare byte for the last element's reads
    width_ = width;
    size_ = n;
  }
  // Makes the array n elements wide enough for indices below record_count,
  // like Resize, but with its values undefined: for an array about to be
  // written in full. An array of that shape already keeps its bytes.
  void Reshape(size_t n, int record_count, Pages pages = Pages::kOrdinary) {
    const size_t width = record_count <= (1 << 24) ? 3 : 4;
    if (n == size_ && width == width_ && !bytes_.empty()) return;
    Resize(n, record_count, pages);
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  int32_t operator[](size_t k) const {
    const unsigned char* p = bytes_.data() + k * width_;
    uint32_t v = LoadPacked24(p);
    if (width_ == 4) v |= uint32_t(p[3]) << 24;
    return int32_t(v);
  }
  void Set(size_t k, int32_t value) {
    const size_t width = width_;  // read once: the stores below may alias it
    unsigned char* p = bytes_.data() + k * width;
    const uint32_t v = uint32_t(value);
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
    p[2] = static_cast<unsigned char>(v >> 16);
    if (width == 4) p[3] = static_cast<unsigned char>(v >> 24);
  }
  // Sets every element in order, element k to the k-th value next() gives.
  template <typename Next>
  void FillInOrder(Next next) {
    if (width_ == 3) {
      FillWith<3>(next);
    } else {
      FillWith<4>(next);
    }
  }
  // Gives back the memory of elements [from, to), which read as 0 afterwards
  // (see BigBuffer::ReleasePages).
  void ReleaseElements(size_t from, size_t to) noexcept {
    bytes_.ReleasePages(from * width_, to * width_);
  }
  void swap(RecordIndexArray& other) {
    std::swap(bytes_, other.bytes_);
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
  template <size_t width, typename Next>
  void FillWith(Next next) {
    unsigned char* p = bytes_.data();
    for (size_t k = 0; k < size_; ++k, p += width) {
      const uint32_t v = uint32_t(next());
      if constexpr (width == 3) {
        StorePacked24Over(p, v);
      } else {
        const unsigned char bytes[4] = {
            static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
        std::memcpy(p, bytes, 4);
      }
    }
  }

  BigBuffer bytes_;
  size_t width_ = 4;
  size_t size_ = 0;
};

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_RECORD_INDEX_ARRAY_H_
