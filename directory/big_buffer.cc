/*
 * Allocates zeroed blocks in one of two ways and frees each the same way it was obtained. Large
 * blocks use an anonymous mmap, over-mapped and trimmed to start on a 2 MiB boundary; small ones
 * use calloc from the heap. The NoThrow constructor does the work, and the throwing constructor
 * and TryMake wrap it. mapped_ records which path was taken, so Release, UseHugePages and
 * ReleasePages act on mapped blocks alone. A zero size gives an empty buffer with nothing
 * allocated.
 */
#include "directory/big_buffer.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "directory/under_asan.h"

namespace abonix {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

#ifdef ABONIX_UNDER_ASAN
constexpr bool kMapLargeBlocks = false;
#else
constexpr bool kMapLargeBlocks = true;
#endif

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25  // Linux 6.1 and later; older kernels refuse it, which is harmless
#endif

// Maps size bytes (a multiple of the page size) starting on a huge-page
// boundary, or returns null. Huge pages are asked for when huge is set.
unsigned char* MapAligned(size_t size, bool huge) noexcept {
  // One extra huge page guarantees a 2 MiB boundary with size bytes after it inside the span; e.g.
  // raw at 0x7f0000101000 rounds up to 0x7f0000200000, and the 0xFF000 bytes before it are
  // unmapped along with the tail.
  const size_t span = size + kHugePage;
  void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
  // Give back what lies before the boundary and after the block.
  if (aligned > start) munmap(raw, aligned - start);
  const uintptr_t end = aligned + size;
  if (start + span > end) munmap(reinterpret_cast<void*>(end), start + span - end);
#ifdef MADV_HUGEPAGE
  if (huge) madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);  // a hint
#endif
  return reinterpret_cast<unsigned char*>(aligned);
}

}  // namespace

BigBuffer::BigBuffer(size_t size, Pages pages) : BigBuffer(size, pages, NoThrow{}) {
  if (size != 0 && data_ == nullptr) throw std::bad_alloc();
}

BigBuffer::BigBuffer(size_t size, Pages pages, NoThrow) noexcept {
  if (size == 0) return;
  if (kMapLargeBlocks && size >= kMapFrom) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // Keeps the page rounding below and the kHugePage added in MapAligned from wrapping past
    // SIZE_MAX; such a request leaves the buffer empty.
    if (size > SIZE_MAX - kHugePage - page) return;
    // Page is a power of two, so this rounds up; e.g. 1 MiB + 3 with 4096-byte pages becomes 1 MiB
    // + 4096, while size_ keeps the requested 1 MiB + 3.
    const size_t rounded = (size + page - 1) & ~(page - 1);
    data_ = MapAligned(rounded, pages == Pages::kHuge);
    if (data_ == nullptr) return;
    mapped_ = rounded;
  } else {
    // calloc gives the heap block the same all-zero start that fresh anonymous pages have.
    data_ = static_cast<unsigned char*>(std::calloc(size, 1));
    if (data_ == nullptr) return;
  }
  // Set only on success, so a failed allocation leaves empty() true and data_ null.
  size_ = size;
}

BigBuffer BigBuffer::TryMake(size_t size, Pages pages) noexcept {
  return BigBuffer(size, pages, NoThrow{});
}

void BigBuffer::UseHugePages() const noexcept {
  if (mapped_ == 0) return;
#ifdef MADV_HUGEPAGE
  madvise(data_, mapped_, MADV_HUGEPAGE);
  // Both calls are hints whose results are ignored; a kernel that refuses the collapse still has
  // the earlier MADV_HUGEPAGE request.
  madvise(data_, mapped_, MADV_COLLAPSE);
#endif
}

void MapLargeHeapBlocks() noexcept { mallopt(M_MMAP_THRESHOLD, 256 * 1024); }

void BigBuffer::ReleasePages(size_t from, size_t to) noexcept {
  if (mapped_ == 0) return;
  to = std::min(to, size_);
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  // from rounds up and to rounds down, so a page only partly inside the range keeps its bytes;
  // e.g. from 5000, to 20000 with 4096-byte pages drops bytes 8192 to 16384 only.
  const size_t first = (from + page - 1) & ~(page - 1);
  const size_t end = to & ~(page - 1);
  if (first < end) madvise(data_ + first, end - first, MADV_DONTNEED);
}

void BigBuffer::Release() noexcept {
  if (data_ == nullptr) return;
  if (mapped_ != 0) {
    // Unmaps the rounded length in mapped_, not size_, matching what was mapped.
    munmap(data_, mapped_);
  } else {
    std::free(data_);
  }
  // Cleared so that a later Release, from the destructor after a move-assignment, does nothing.
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

}  // namespace abonix
