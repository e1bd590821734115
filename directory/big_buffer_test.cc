#include "directory/big_buffer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "directory/record_index_array.h"
#include "directory/under_asan.h"

namespace abonix {
namespace {

bool AllZero(const unsigned char* p, size_t n) {
  for (size_t k = 0; k < n; ++k) {
    if (p[k] != 0) return false;
  }
  return true;
}

TEST(BigBufferTest, BlocksOfEverySizeAreZeroedAndWritable) {
  const size_t sizes[] = {1, 4095, BigBuffer::kMapFrom - 1, BigBuffer::kMapFrom,
                          (size_t(5) << 20) + 3};
  for (size_t size : sizes) {
    SCOPED_TRACE(size);
    BigBuffer buffer(size);
    ASSERT_EQ(buffer.size(), size);
    ASSERT_NE(buffer.data(), nullptr);
    EXPECT_TRUE(AllZero(buffer.data(), size));
    std::memset(buffer.data(), 0xA5, size);  // every byte is ours to write
    EXPECT_EQ(buffer.data()[size - 1], 0xA5);
#ifndef ABONIX_UNDER_ASAN
    EXPECT_EQ(buffer.Mapped(), size >= BigBuffer::kMapFrom);
    if (buffer.Mapped()) {
      // Mapped blocks start on a huge-page boundary.
      EXPECT_EQ(reinterpret_cast<uintptr_t>(buffer.data()) % (size_t(2) << 20), 0u);
    }
#endif
  }
}

// Huge pages asked for at the start or afterwards change no byte.
TEST(BigBufferTest, HugePagesKeepTheBytes) {
  for (Pages pages : {Pages::kOrdinary, Pages::kHuge}) {
    BigBuffer buffer((size_t(6) << 20) + 5, pages);
    for (size_t k = 0; k < buffer.size(); ++k) buffer.data()[k] = static_cast<unsigned char>(k * 7);
    buffer.UseHugePages();
    size_t wrong = 0;
    for (size_t k = 0; k < buffer.size(); ++k)
      wrong += buffer.data()[k] != static_cast<unsigned char>(k * 7);
    EXPECT_EQ(wrong, 0u);
  }
  BigBuffer small(100);
  small.data()[99] = 1;
  small.UseHugePages();  // a heap block: nothing to do
  EXPECT_EQ(small.data()[99], 1);
}

TEST(BigBufferTest, MovesHandTheBlockOverAndLeaveTheSourceEmpty) {
  BigBuffer a(BigBuffer::kMapFrom * 2);
  a.data()[7] = 42;
  unsigned char* block = a.data();
  BigBuffer b(std::move(a));
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(b.data(), block);
  EXPECT_EQ(b.data()[7], 42);

  BigBuffer c(16);
  c = std::move(b);  // c's own block is freed, b's taken over
  EXPECT_EQ(c.data(), block);
  EXPECT_EQ(c.size(), BigBuffer::kMapFrom * 2);
  EXPECT_TRUE(b.empty());
  c = BigBuffer();
  EXPECT_TRUE(c.empty());
  EXPECT_EQ(BigBuffer(0).data(), nullptr);
}

TEST(BigBufferTest, NoRoomIsAnEmptyBufferOrBadAlloc) {
#ifndef ABONIX_UNDER_ASAN  // its allocator stops the process on such a request
  const size_t impossible = SIZE_MAX / 2;
  EXPECT_TRUE(BigBuffer::TryMake(impossible).empty());
  EXPECT_THROW(BigBuffer{impossible}, std::bad_alloc);
#endif
  // Sizes whose bytes overflow are refused before anything is asked for.
  EXPECT_THROW(BigArray<uint32_t>{SIZE_MAX / 2}, std::bad_alloc);
  RecordIndexArray rows;
  rows.Resize(3, 10);
  rows.Set(2, 9);
  EXPECT_THROW(rows.Resize(SIZE_MAX / 2, 10), std::bad_alloc);
  EXPECT_EQ(rows.size(), 3u);  // unchanged by the failed resize
  EXPECT_EQ(rows[2], 9);
}

#ifndef ABONIX_UNDER_ASAN
// Resident pages of this process, from /proc/self/statm.
long ResidentPages() {
  FILE* f = std::fopen("/proc/self/statm", "r");
  if (f == nullptr) return -1;
  long size = 0, resident = -1;
  if (std::fscanf(f, "%ld %ld", &size, &resident) != 2) resident = -1;
  std::fclose(f);
  return resident;
}

// A sort's working memory, written in full and freed, leaves the process.
TEST(BigBufferTest, AFreedLargeBlockLeavesTheProcess) {
  const long page = sysconf(_SC_PAGESIZE);
  const size_t size = size_t(64) << 20;
  const long before = ResidentPages();
  ASSERT_GE(before, 0);
  {
    BigArray<uint32_t> keys(size / sizeof(uint32_t));
    std::memset(keys.data(), 1, size);
    EXPECT_GE(ResidentPages() - before, long(size / 2) / page);
  }
  EXPECT_LT(ResidentPages() - before, long(size / 8) / page);
}

// Rows read from both ends give their memory back as they go; the elements
// between the released stretches keep their values, those on a page cut in
// two among them.
TEST(BigBufferTest, ReleasedElementsLeaveTheProcessAndTheRestStays) {
  const long page = sysconf(_SC_PAGESIZE);
  constexpr size_t kCount = size_t(8) << 20;
  RecordIndexArray rows;
  rows.Resize(kCount, 1 << 24);
  rows.FillInOrder([k = 0]() mutable { return (k++ * 7919) % (1 << 24); });
  const long before = ResidentPages();
  ASSERT_GE(before, 0);
  const size_t front = 3000001, back = 5000003;  // not on page boundaries
  rows.ReleaseElements(0, front);
  rows.ReleaseElements(back, kCount);
  const long released = before - ResidentPages();
  EXPECT_GE(released, long((front + (kCount - back)) * 3 * 9 / 10) / page);
  size_t wrong = 0;
  for (size_t k = front; k < back; ++k) wrong += rows[k] != int32_t((k * 7919) % (1 << 24));
  EXPECT_EQ(wrong, 0u);
  EXPECT_EQ(rows[1], 0);  // a released page reads as zero (it held 7919)
}
#endif

TEST(BigBufferTest, RecordIndexArrayCopiesAreDeep) {
  RecordIndexArray a;
  a.Resize(1000000, 1 << 25);  // four bytes an index
  for (size_t k = 0; k < a.size(); ++k) a.Set(k, int32_t(k * 33));
  RecordIndexArray b = a;
  a.Set(5, 1);
  EXPECT_EQ(b[5], 165);
  EXPECT_EQ(b[999999], 999999 * 33);
  b = a;
  EXPECT_EQ(b[5], 1);
  EXPECT_EQ(b.size(), a.size());
}

}  // namespace
}  // namespace abonix
