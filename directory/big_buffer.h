// BigBuffer: a block of zeroed memory for the store's large arrays (the
// file's bytes, the indexes, the sorted rows and a sort's keys).
//
// A large block is mapped from the system on its own, aligned to 2 MiB, and
// goes straight back to the system when freed, so a sort's working memory
// does not stay with the process. A block's pages take memory as they are
// first written. Small blocks, and every block in a build with
// AddressSanitizer (so that it sees their bounds), come from the heap.
//
// A block can be given huge pages: an array of millions of records read at
// random (every sort from an order other than the records') then costs far
// fewer address translations, which on an ordinary desktop kernel, where
// huge pages go only to memory that asks for them, roughly halves such a
// sort. Making huge pages can cost more than ordinary ones when they are
// first written (a virtual machine may have to bring them in from its host),
// so blocks made while the user waits take ordinary pages, and the long-lived
// ones are given huge pages off the window's thread.
#ifndef ABONIX_DIRECTORY_BIG_BUFFER_H_
#define ABONIX_DIRECTORY_BIG_BUFFER_H_

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

namespace abonix {

enum class Pages { kOrdinary, kHuge };

class BigBuffer {
 public:
  BigBuffer() = default;
  // size bytes, all zero; throws std::bad_alloc when there is no room.
  explicit BigBuffer(size_t size, Pages pages = Pages::kOrdinary);
  ~BigBuffer() { Release(); }
  BigBuffer(BigBuffer&& other) noexcept
      : data_(std::exchange(other.data_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        mapped_(std::exchange(other.mapped_, 0)) {}
  BigBuffer& operator=(BigBuffer&& other) noexcept {
    if (this != &other) {
      Release();
      data_ = std::exchange(other.data_, nullptr);
      size_ = std::exchange(other.size_, 0);
      mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
  }
  BigBuffer(const BigBuffer&) = delete;
  BigBuffer& operator=(const BigBuffer&) = delete;

  // The same without the exception: an empty buffer when there is no room
  // (and for size 0).
  static BigBuffer TryMake(size_t size, Pages pages = Pages::kOrdinary) noexcept;

  // Asks for the block's pages, as they are, to become huge pages: at once
  // where the system can (Linux 6.1 and later), else as the system gets to
  // it. The bytes stay as they are; other threads may read them meanwhile.
  // It may take a while: call it off the window's thread. A hint: nothing
  // happens for a heap block, or where the system has no huge pages.
  void UseHugePages() const noexcept;

  // Gives the whole pages inside bytes [from, to) back to the system, for a
  // block read once from its ends towards the middle (a sort's old rows),
  // so that it shrinks as the block that replaces it grows. Those bytes
  // read as zero afterwards. A hint: nothing happens for a heap block.
  void ReleasePages(size_t from, size_t to) noexcept;

  unsigned char* data() { return data_; }
  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // Whether the block was mapped on its own (for the tests).
  bool Mapped() const { return mapped_ != 0; }

  // Blocks from this size on are mapped.
  static constexpr size_t kMapFrom = size_t(1) << 20;

 private:
  struct NoThrow {};
  BigBuffer(size_t size, Pages pages, NoThrow) noexcept;
  void Release() noexcept;

  unsigned char* data_ = nullptr;
  size_t size_ = 0;
  size_t mapped_ = 0;  // bytes mapped at data_, 0 for a heap block
};

// Makes the heap map every block of 256 KiB or more on its own, and give
// it back to the system when it is freed. Left alone, glibc raises that
// threshold each time it frees such a block, up to 32 MiB, after which the
// large vectors of searches and sorts come from the heap's arena and the
// memory they leave stays with the process. Called once, first thing in
// main(), by a program that keeps running (the viewer).
void MapLargeHeapBlocks() noexcept;

// n elements of a trivial type T, all zero, in a BigBuffer.
template <typename T>
class BigArray {
  static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);

 public:
  BigArray() = default;
  // Throws std::bad_alloc when there is no room.
  explicit BigArray(size_t n, Pages pages = Pages::kOrdinary)
      : buffer_(Bytes(n), pages), size_(n) {}
  BigArray(BigArray&& other) noexcept
      : buffer_(std::move(other.buffer_)), size_(std::exchange(other.size_, 0)) {}
  BigArray& operator=(BigArray&& other) noexcept {
    buffer_ = std::move(other.buffer_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  T* data() { return reinterpret_cast<T*>(buffer_.data()); }
  const T* data() const { return reinterpret_cast<const T*>(buffer_.data()); }
  size_t size() const { return size_; }
  T& operator[](size_t k) { return data()[k]; }
  const T& operator[](size_t k) const { return data()[k]; }

 private:
  static size_t Bytes(size_t n) {
    if (n > SIZE_MAX / sizeof(T)) throw std::bad_alloc();
    return n * sizeof(T);
  }

  BigBuffer buffer_;
  size_t size_ = 0;
};

}  // namespace abonix

#endif  // ABONIX_DIRECTORY_BIG_BUFFER_H_
