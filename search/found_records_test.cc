#include "search/found_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace abonix {
namespace {

// Whatever the form (a set, a packed list where every result is a record,
// else the list as found), the results come back as found; a set also gives
// them ascending, as the list shows them.
TEST(FoundRecordsTest, GivesBackTheResultsAsFound) {
  struct Case {
    const char* what;
    std::vector<int32_t> found;
    int record_count;
    bool set;
    bool packed;
  };
  std::vector<int32_t> every(1000), sparse, up(300);
  for (int k = 0; k < 1000; ++k) every[size_t(k)] = 999 - k;
  for (int k = 0; k < 300; ++k) up[size_t(k)] = k;
  for (int r = 999; r >= 0; r -= 40) sparse.push_back(r);
  // Whole blocks of the set empty and full, and a block's last word the
  // one its k-th record ends in.
  std::vector<int32_t> blocks;
  for (int r = 4999; r >= 0; --r) {
    if ((r / 512) % 2 == 0 || r % 512 == 511) blocks.push_back(r);
  }
  std::vector<int32_t> twice = every;
  twice.insert(twice.begin() + 500, twice[500]);  // 499 twice: not strictly down
  std::vector<int32_t> outside = every;
  outside[0] = 1000;
  std::vector<int32_t> groups = {900, 800, 700, 950, 850, 5};  // two groups, each down
  const Case cases[] = {
      {"every record, last first", every, 1000, true, false},
      {"records in every other block of words", blocks, 5000, true, false},
      {"every 40th: the list is smaller", sparse, 1000, false, true},
      {"running up", up, 1000, false, true},
      {"a record twice", twice, 1000, false, true},
      {"an index outside the records", outside, 1000, false, false},
      {"groups, each running down", groups, 1000, false, true},
      {"the last record, one between and the first", {63, 5, 0}, 64, true, false},
      {"two of 64: a list as small as the set", {63, 0}, 64, false, true},
      {"one record: a list is smaller", {0}, 1, false, true},
      {"none", {}, 1000, false, false},
      {"no directory", {2, 1}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const FoundRecords kept = FoundRecords::Keep(c.found, c.record_count);
    EXPECT_EQ(kept.IsSet(), c.set);
    EXPECT_EQ(kept.size(), c.found.size());
    EXPECT_EQ(kept.InOrderFound(), c.found);
    for (size_t k = 0; k < c.found.size(); ++k)
      ASSERT_EQ(kept.BackToFront(k), c.found[c.found.size() - 1 - k]) << k;
    const RecordIndexArray ascending = kept.Ascending(c.record_count);
    if (c.set) {
      EXPECT_TRUE(kept.List().empty());
      ASSERT_EQ(ascending.size(), c.found.size());
      for (size_t k = 0; k < ascending.size(); ++k)
        EXPECT_EQ(ascending[k], c.found[c.found.size() - 1 - k]) << k;
    } else {
      EXPECT_EQ(kept.IsPacked(), c.packed);
      if (c.packed) {
        EXPECT_TRUE(kept.List().empty());
        ASSERT_EQ(kept.Packed().size(), c.found.size());
        for (size_t k = 0; k < c.found.size(); ++k) EXPECT_EQ(kept.Packed()[k], c.found[k]) << k;
      } else {
        EXPECT_EQ(kept.List(), c.found);
      }
      EXPECT_TRUE(ascending.empty());
    }
  }
}

}  // namespace
}  // namespace abonix
