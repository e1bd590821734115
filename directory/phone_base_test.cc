#include "directory/phone_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>

#include "directory/zvon_writer.h"

namespace abonix {
namespace {

TEST(NameHashTest, WorkedExamples) {
  EXPECT_EQ(NameHash(""), 0u);
  EXPECT_EQ(NameHash("abc"), 104609u);
  EXPECT_EQ(NameHash("a"), 97u);
  // Bytes from 0x80 count as negative: "я" (0xFF) is -1.
  EXPECT_EQ(NameHash("\xFF"), uint64_t(-1));
  EXPECT_EQ(NameHash("\xFF\xFF"), uint64_t(-1) + (uint64_t(-1) << 5));
  // Positions 12 and 0 share the shift 0, so the two bytes can trade places.
  std::string a = "x" + std::string(11, 'm') + "y", b = "y" + std::string(11, 'm') + "x";
  EXPECT_EQ(NameHash(a), NameHash(b));
  // Position 24 still counts (shift 60), 25 to 63 do not.
  std::string base(24, 'k');
  EXPECT_NE(NameHash(base + "a"), NameHash(base + "b"));
  std::string thirty(25, 'k');
  EXPECT_EQ(NameHash(thirty + "abcde"), NameHash(thirty));
  // Position 64 comes back with a shift of 4.
  std::string long_name(64, 'k');
  EXPECT_EQ(NameHash(long_name + "\x01"), NameHash(long_name) + (uint64_t(1) << 4));
  // 1 << 55 at position 11 wraps cleanly.
  std::string with_high = std::string(11, 'a') + "\x80";
  EXPECT_EQ(NameHash(with_high) - NameHash(std::string(11, 'a')), uint64_t(int64_t(-128)) << 55);
}

// A small directory: records chosen so that each query rule shows.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZvonContents c;
    c.surnames = {"ivanov", "petrov", "", std::string(25, 'z') + "a", std::string(25, 'z') + "b"};
    c.first_names = {"ivan", "petr"};
    c.patronymics = {"ivanovich"};
    c.records = {
        // number, surname, first name, patronymic
        {1234567, 0, 0, 0},                // 0
        {7654321, 1, 0, 1},                // 1 patronymic beyond the array
        {1234567, 0, 0, 0},                // 2 same number and person as 0
        {1230567, 1000000, 64000, 64000},  // 3 no names at all
        {1234567, 999999, 63999, 63999},   // 4 indices at the sentinels, beyond the arrays
        {11234567, 4, 0, 0},               // 5 eight digits: only the low seven match a pattern
        {2000000, 3, 0, 0},                // 6
    };
    std::string bytes = EncodeZvon(c);
    ASSERT_TRUE(base_.LoadFromMemory(bytes.data(), bytes.size()).ok());
  }
  CPhoneBase base_;
};

TEST_F(QueryTest, NameLookups) {
  EXPECT_EQ(base_.SurnameIndexOf("ivanov"), 0);
  EXPECT_EQ(base_.SurnameIndexOf("petrov"), 1);
  EXPECT_EQ(base_.SurnameIndexOf(""), -1);
  EXPECT_EQ(base_.SurnameIndexOf("sidorov"), -1);
  EXPECT_EQ(base_.SurnameIndexOf("Ivanov"), -1);  // compared as typed
  // Equal hashes: the lower index wins for both names.
  EXPECT_EQ(base_.SurnameIndexOf(std::string(25, 'z') + "a"), 3);
  EXPECT_EQ(base_.SurnameIndexOf(std::string(25, 'z') + "b"), 3);
  EXPECT_EQ(base_.FirstNameIndexOf("petr"), 1);
  EXPECT_EQ(base_.PatronymicIndexOf("ivanovich"), 0);
  EXPECT_EQ(base_.PatronymicIndexOf("ivan"), -1);
}

TEST_F(QueryTest, WalksGoFromTheLastRecordDown) {
  std::vector<int> found;
  for (int i = base_.FindByNumber(1234567, -1); i != -1; i = base_.FindByNumber(1234567, i))
    found.push_back(i);
  EXPECT_EQ(found, (std::vector<int>{4, 2, 0}));
  found.clear();
  for (int i = base_.FindByOwner(0, 0, -1, -1); i != -1; i = base_.FindByOwner(0, 0, -1, i))
    found.push_back(i);
  EXPECT_EQ(found, (std::vector<int>{2, 0}));
}

TEST_F(QueryTest, BeforeBounds) {
  const int n = base_.RecordCount();
  EXPECT_EQ(base_.FindByNumber(1234567, 0), -1);
  EXPECT_EQ(base_.FindByOwner(-1, -1, -1, 0), -1);
  EXPECT_EQ(base_.FindByOwner(-1, -1, -1, n + 1), -1);
  EXPECT_EQ(base_.FindByOwner(-1, -1, -1, n), n - 1);
  EXPECT_EQ(base_.FindByOwner(-1, -1, -1, -1), n - 1);
  EXPECT_EQ(base_.FindByNumber(1234567, 1), 0);
  EXPECT_EQ(base_.FindByNumber(7654321, n + 5), -1);
}

TEST_F(QueryTest, KeysMinusOneMatchAnythingOtherNegativesNothing) {
  EXPECT_EQ(base_.FindByOwner(-1, -1, -1, -1), 6);
  EXPECT_EQ(base_.FindByOwner(-2, -1, -1, -1), -1);
  EXPECT_EQ(base_.FindByOwner(-1, -1, -7, -1), -1);
  EXPECT_EQ(base_.FindByOwner(-1, 1, -1, -1), -1);  // nobody is called petr
  EXPECT_EQ(base_.FindByOwner(1, 0, 1, -1), 1);
  // Raw field values at and above the sentinels are keys like any other.
  EXPECT_EQ(base_.FindByOwner(1000000, -1, -1, -1), 3);
}

TEST_F(QueryTest, Patterns) {
  auto walk = [&](std::vector<uint8_t> p) {
    std::vector<int> found;
    for (int i = base_.FindByPattern(p.data(), -1); i != -1; i = base_.FindByPattern(p.data(), i))
      found.push_back(i);
    std::vector<int32_t> all;
    base_.FindAllByPattern(p.data(), &all);
    EXPECT_EQ(std::vector<int>(all.begin(), all.end()), found);
    return found;
  };
  const uint8_t W = 255;
  EXPECT_EQ(walk({1, 2, 3, 4, 5, 6, 7}), (std::vector<int>{5, 4, 2, 0}));
  EXPECT_EQ(walk({1, 2, 3, W, 5, 6, 7}), (std::vector<int>{5, 4, 3, 2, 0}));
  EXPECT_EQ(walk({W, W, W, W, W, W, W}), (std::vector<int>{6, 5, 4, 3, 2, 1, 0}));
  EXPECT_EQ(walk({2, W, W, W, W, W, W}), (std::vector<int>{6}));
  EXPECT_EQ(walk({W, W, W, W, W, W, 1}), (std::vector<int>{1}));
  EXPECT_EQ(walk({9, 9, 9, 9, 9, 9, 9}), (std::vector<int>{}));
}

TEST_F(QueryTest, GetRecord) {
  std::string s = "keep", f = "keep", p = "keep";
  int number = -5;
  EXPECT_FALSE(base_.GetRecord(-1, &s, &f, &p, &number));
  EXPECT_FALSE(base_.GetRecord(base_.RecordCount(), &s, &f, &p, &number));
  EXPECT_EQ(s, "keep");
  EXPECT_EQ(number, -5);
  ASSERT_TRUE(base_.GetRecord(1, &s, &f, &p, &number));
  EXPECT_EQ(s, "petrov");
  EXPECT_EQ(f, "ivan");
  EXPECT_EQ(p, "");  // patronymic 1 lies beyond the one-name array
  EXPECT_EQ(number, 7654321);
  ASSERT_TRUE(base_.GetRecord(3, &s, &f, &p));  // above the sentinels
  EXPECT_EQ(s + f + p, "");
  ASSERT_TRUE(base_.GetRecord(4, &s, &f, &p));  // at the sentinels, beyond the arrays
  EXPECT_EQ(s + f + p, "");
}

TEST_F(QueryTest, IndexedLookupsAgreeWithScans) {
  for (int number : {1234567, 7654321, 11234567, 2000000, 1, 0, -1, 9999999})
    EXPECT_EQ(base_.LastByNumber(number), base_.FindByNumber(number, -1)) << number;
}

// A random directory with many repeats, sentinels and colliding names,
// groups of several hundred records.
ZvonContents RandomDirectory() {
  std::mt19937 rng(7);
  ZvonContents c;
  for (int i = 0; i < 40; ++i) c.surnames.push_back("s" + std::to_string(i));
  c.surnames.push_back("");
  for (int i = 0; i < 7; ++i) c.first_names.push_back("f" + std::to_string(i));
  for (int i = 0; i < 5; ++i) c.patronymics.push_back("p" + std::to_string(i));
  for (int i = 0; i < 20000; ++i) {  // groups of several hundred records
    ZvonRecord r;
    r.number = 1000000 + rng() % 300;
    r.surname = rng() % 50 == 0 ? 1000000 : rng() % 43;  // some beyond the array
    r.first_name = rng() % 30 == 0 ? 65000 : rng() % 7;
    r.patronymic = rng() % 5;
    c.records.push_back(r);
  }
  return c;
}

// The indexed walks against the plain scans, whatever indexes are built.
void CheckWalksAgainstScans(const CPhoneBase& base) {
  for (int s = -2; s < 45; ++s) {
    for (int f : {-1, 0, 3, 65000}) {
      for (int p : {-1, 2, 4}) {
        std::vector<int32_t> walked, indexed;
        for (int i = base.FindByOwner(s, f, p, -1); i != -1; i = base.FindByOwner(s, f, p, i))
          walked.push_back(i);
        base.FindAllByOwner(s, f, p, &indexed);
        ASSERT_EQ(indexed, walked) << s << " " << f << " " << p;
      }
    }
  }
  std::vector<int> numbers;
  for (int number = 999990; number < 1000310; ++number) {
    ASSERT_EQ(base.LastByNumber(number), base.FindByNumber(number, -1)) << number;
    numbers.push_back(number);
  }
  // Many numbers at once, repeated and out of range among them.
  numbers.insert(numbers.end(), {1000005, -1, 1000005, 0x1000000, 0});
  std::vector<int32_t> lasts;
  base.LastByNumbers(numbers, &lasts);
  ASSERT_EQ(lasts.size(), numbers.size());
  for (size_t k = 0; k < numbers.size(); ++k)
    ASSERT_EQ(lasts[k], base.FindByNumber(numbers[k], -1)) << numbers[k];
  // Many keys at once, repeated keys and -1 among them, as the surname scans ask.
  for (std::vector<int32_t> keys : {std::vector<int32_t>{3, 1, 3, 40, 2, 1},
                                    std::vector<int32_t>{5, -1, 5}, std::vector<int32_t>{}}) {
    for (int i = 0; i < 43; ++i) keys.push_back(i);  // enough to be answered in one pass
    for (int f : {-1, 3}) {
      std::vector<int32_t> expected, got;
      std::vector<size_t> counts, expected_counts;
      for (int32_t s : keys) {
        size_t before = expected.size();
        base.FindAllByOwner(s, f, 2, &expected);
        expected_counts.push_back(expected.size() - before);
      }
      base.FindAllByOwnerGroups(keys, f, 2, &got, &counts);
      ASSERT_EQ(got, expected) << f;
      ASSERT_EQ(counts, expected_counts) << f;
    }
  }
}

// Indexed walks against the plain scans on a random directory.
TEST(IndexedWalkTest, AgreeWithTheScansOnARandomDirectory) {
  ZvonContents c = RandomDirectory();
  std::string bytes = EncodeZvon(c);
  CPhoneBase base;
  ASSERT_TRUE(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  // First on the scan paths (a fresh load builds no index), then indexed.
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "scans");
    if (indexed) base.BuildIndexes();
    ASSERT_EQ(base.IndexesReady(), indexed);
    CheckWalksAgainstScans(base);
  }
}

// Searches asked while the indexes are being built on their own thread get
// the scans' answers; a load or the store's end while the build runs waits
// for it (a sanitizer build catches any read of freed arrays).
TEST(IndexedWalkTest, SearchesDuringABackgroundBuildAgreeWithTheScans) {
  const std::string bytes = EncodeZvon(RandomDirectory());
  CPhoneBase base;
  ASSERT_TRUE(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  base.StartIndexBuild();
  base.StartIndexBuild();  // a second start builds nothing twice
  CheckWalksAgainstScans(base);
  while (!base.IndexesReady()) std::this_thread::yield();
  CheckWalksAgainstScans(base);

  for (int round = 0; round < 3; ++round) {
    auto other = std::make_unique<CPhoneBase>();
    ASSERT_TRUE(other->LoadFromMemory(bytes.data(), bytes.size()).ok());
    other->StartIndexBuild();
    if (round == 1) other->BuildIndexes();  // both at once: each index built once
    if (round == 2) {
      ASSERT_TRUE(other->LoadFromMemory(bytes.data(), bytes.size()).ok());
    }
    ASSERT_EQ(other->RecordCount(), base.RecordCount());
    other.reset();
  }
}
}  // namespace
}  // namespace abonix
