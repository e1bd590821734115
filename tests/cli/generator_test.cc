#include "cli/generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "directory/zvon_writer.h"

namespace abonix::cli {
namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

bool EndsWith(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

GeneratorOptions Options(uint32_t records, uint64_t seed, uint32_t surnames = 0) {
  GeneratorOptions options;
  options.records = records;
  options.seed = seed;
  options.surnames = surnames;
  return options;
}

ZvonContents Generate(uint32_t records, uint64_t seed, uint32_t surnames = 0) {
  return GenerateDirectory(Options(records, seed, surnames));
}

// The records per surname, commonest first; records without one left out.
std::vector<int> GroupSizes(const ZvonContents& contents) {
  std::unordered_map<uint32_t, int> counts;
  for (const ZvonRecord& record : contents.records) {
    if (record.surname <= kNoSurname) ++counts[record.surname];
  }
  std::vector<int> sizes;
  for (const auto& [surname, count] : counts) sizes.push_back(count);
  std::sort(sizes.rbegin(), sizes.rend());
  return sizes;
}

uint64_t Fnv1a(const std::string& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
  return hash;
}

TEST(GeneratorTest, DefaultsToOneMillionRecords) {
  EXPECT_EQ(GeneratorOptions().records, 1000000u);
}

TEST(GeneratorTest, SameSeedGivesTheSameFile) {
  EXPECT_EQ(EncodeZvon(Generate(20000, 7)), EncodeZvon(Generate(20000, 7)));
  EXPECT_NE(EncodeZvon(Generate(20000, 7)), EncodeZvon(Generate(20000, 8)));
}

// The stored benchmark figures and the files others made with `zvon gen`
// stand on the standard law's exact output; a change to it must be a choice.
TEST(GeneratorTest, StandardOutputUnchanged) {
  const std::string bytes = EncodeZvon(Generate(20000, 1));
  EXPECT_EQ(bytes.size(), 258321u);
  EXPECT_EQ(Fnv1a(bytes), 0xee879b9040d832a6ull);
}

TEST(GeneratorTest, ZeroRecords) {
  ZvonContents contents = Generate(0, 1);
  EXPECT_TRUE(contents.records.empty());
  EXPECT_TRUE(contents.surnames.empty());
}

TEST(GeneratorTest, ManyDistinctSurnamesAtAMillionRecords) {
  ZvonContents contents = Generate(1000000, 1);
  // 10,000,000 records give about 220,000; a million about 59,000.
  EXPECT_GE(contents.surnames.size(), 50000u);
  EXPECT_LT(contents.surnames.size(), 1000000u);  // every index below the sentinel
  EXPECT_LE(contents.first_names.size(), 64000u);
  EXPECT_LE(contents.patronymics.size(), 64000u);
}

TEST(GeneratorTest, EachNameStoredOnceInLowerCaseAndUsed) {
  ZvonContents contents = Generate(100000, 3);
  for (const auto* names : {&contents.surnames, &contents.first_names, &contents.patronymics}) {
    std::unordered_set<std::string> seen;
    for (const std::string& name : *names) {
      EXPECT_FALSE(name.empty());
      EXPECT_EQ(ToLowerCp1251(name), name);
      EXPECT_TRUE(seen.insert(name).second) << Cp1251ToUtf8(name);
    }
  }
  std::vector<bool> used(contents.surnames.size());
  for (const ZvonRecord& record : contents.records) {
    if (record.surname <= kNoSurname) {
      ASSERT_LT(record.surname, contents.surnames.size());
      used[record.surname] = true;
    }
    if (record.first_name <= kNoName) {
      ASSERT_LT(record.first_name, contents.first_names.size());
    }
    if (record.patronymic <= kNoName) {
      ASSERT_LT(record.patronymic, contents.patronymics.size());
    }
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), false), 0);
}

TEST(GeneratorTest, ZipfLikeSurnameFrequencies) {
  ZvonContents contents = Generate(200000, 1);
  std::unordered_map<uint32_t, int> counts;
  for (const ZvonRecord& record : contents.records) ++counts[record.surname];
  std::vector<int> sorted;
  for (const auto& [surname, count] : counts) sorted.push_back(count);
  std::sort(sorted.rbegin(), sorted.rend());
  // The commonest surname (one gender's form) has about 0.5 % of the
  // records, many times the thousandth; there is a long tail of surnames met once.
  EXPECT_GT(sorted[0], 200000 / 400);
  EXPECT_LT(sorted[0], 200000 / 40);
  EXPECT_GT(sorted[0], 10 * sorted[1000]);
  EXPECT_GT(std::count(sorted.begin(), sorted.end(), 1), 5000);
}

TEST(GeneratorTest, LongTailSameSeedGivesTheSameFile) {
  const std::string bytes = EncodeZvon(Generate(20000, 7, 2500));
  EXPECT_EQ(bytes, EncodeZvon(Generate(20000, 7, 2500)));
  EXPECT_NE(bytes, EncodeZvon(Generate(20000, 8, 2500)));
  EXPECT_NE(bytes, EncodeZvon(Generate(20000, 7, 2000)));
  EXPECT_NE(bytes, EncodeZvon(Generate(20000, 7)));
}

// The asked number of distinct surnames is met within a few per cent where
// the records can carry it; where they cannot (too many for the records, or
// fewer than the head's two forms), the count is the one ExpectedSurnames
// says, and that is well off the asked one. The model behind it holds for
// the standard law too.
TEST(GeneratorTest, LongTailDistinctSurnamesNearTheAskedNumber) {
  struct Case {
    uint32_t records, surnames;
    bool reachable;
  };
  // Last, one rank (its male and female forms) and the standard law.
  const Case kCases[] = {
      {50000, 4000, true}, {200000, 20000, true},  {200000, 3000, true}, {100000, 1000, true},
      {1000, 5000, false}, {200000, 60000, false}, {100000, 1, false},   {200000, 0, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.records << " records, " << c.surnames << " asked");
    const GeneratorOptions options = Options(c.records, 3, c.surnames);
    const double expected = ExpectedSurnames(options);
    const double got = double(GenerateDirectory(options).surnames.size());
    EXPECT_NEAR(got, expected, 0.02 * expected + 2);
    if (c.surnames == 0) continue;
    if (c.reachable) {
      EXPECT_NEAR(got, c.surnames, 0.03 * c.surnames);
    } else {
      EXPECT_GT(std::abs(expected - c.surnames), 0.05 * c.surnames);
    }
  }
  EXPECT_EQ(Generate(100000, 3, 1).surnames.size(), 2u);
}

// Near what the records can carry (as 240,000 at 10,000,000), the long tail:
// the commonest surname has several times the standard law's share, group
// sizes fall steeply from it, and most surnames are met once.
TEST(GeneratorTest, LongTailGroupSizes) {
  const int kRecords = 200000;
  const std::vector<int> tail = GroupSizes(Generate(kRecords, 1, 20000));
  const std::vector<int> standard = GroupSizes(Generate(kRecords, 1));
  ASSERT_GT(tail.size(), 1000u);
  EXPECT_GT(tail[0], kRecords / 100);  // 1-2.5 % of the records
  EXPECT_LT(tail[0], kRecords / 40);
  EXPECT_GT(tail[0], 2 * standard[0]);
  EXPECT_GT(tail[0], 100 * tail[1000]);
  const auto once = std::count(tail.begin(), tail.end(), 1);
  EXPECT_GT(double(once), 0.5 * double(tail.size()));
  // A few very common: the 100 commonest hold a large share of the records.
  int top100 = 0;
  for (int i = 0; i < 100; ++i) top100 += tail[i];
  EXPECT_GT(top100, kRecords / 4);
}

// Asking far fewer surnames than the records could carry cuts the law short:
// the tail shortens, the head stays.
TEST(GeneratorTest, LongTailFewSurnamesKeepTheHead) {
  const std::vector<int> sizes = GroupSizes(Generate(200000, 2, 3000));
  EXPECT_GT(sizes[0], 200000 / 100);
  EXPECT_LT(std::count(sizes.begin(), sizes.end(), 1), std::ptrdiff_t(sizes.size() / 4));
}

TEST(GeneratorTest, NumbersAreSevenDigitsWithAFewReused) {
  const uint32_t kRecords = 100000;
  ZvonContents contents = Generate(kRecords, 11);
  std::unordered_map<uint32_t, int> counts;
  for (const ZvonRecord& record : contents.records) {
    ASSERT_GE(record.number, 1000000u);
    ASSERT_LE(record.number, 9999999u);
    ++counts[record.number];
  }
  size_t reused = kRecords - counts.size();
  EXPECT_GT(reused, 0u);
  EXPECT_LT(reused, kRecords / 200);
}

TEST(GeneratorTest, SentinelsPresent) {
  for (uint32_t records : {100u, 1000u, 200000u}) {
    ZvonContents contents = Generate(records, 1);
    int no_surname = 0, no_first = 0, no_patronymic = 0;
    for (const ZvonRecord& record : contents.records) {
      no_surname += record.surname > kNoSurname;
      no_first += record.first_name > kNoName;
      no_patronymic += record.patronymic > kNoName;
      ASSERT_LE(record.surname, 0xFFFFFFu);
      ASSERT_LE(record.first_name, 0xFFFFu);
      ASSERT_LE(record.patronymic, 0xFFFFu);
    }
    EXPECT_GE(no_surname, 1) << records;
    EXPECT_GE(no_first, 1) << records;
    EXPECT_GE(no_patronymic, 1) << records;
    // A few, not many.
    EXPECT_LE(no_surname, int(records / 1000 + 2)) << records;
  }
}

TEST(GeneratorTest, PatronymicsAndSurnamesAgreeWithTheGender) {
  ZvonContents contents = Generate(200000, 5);
  const auto& male = GeneratorMaleFirstNames();
  const auto& female = GeneratorFemaleFirstNames();
  std::set<std::string> male_set(male.begin(), male.end()),
      female_set(female.begin(), female.end());
  const std::string ich = Cp("ич"), na = Cp("на"), a = Cp("а");
  int checked = 0, women = 0;
  for (const ZvonRecord& record : contents.records) {
    if (record.first_name > kNoName) continue;
    const std::string& first = contents.first_names[record.first_name];
    const bool is_female = female_set.count(first) != 0;
    ASSERT_TRUE(is_female || male_set.count(first)) << Cp1251ToUtf8(first);
    women += is_female;
    if (record.patronymic <= kNoName) {
      const std::string& patronymic = contents.patronymics[record.patronymic];
      EXPECT_TRUE(EndsWith(patronymic, is_female ? na : ich))
          << Cp1251ToUtf8(first) << " " << Cp1251ToUtf8(patronymic);
      ++checked;
    }
    if (record.surname <= kNoSurname) {
      // Male forms never end in -а (-ов, -ин, -ский, -енко, -ук, -ых); female
      // ones do, except the forms shared by both.
      const std::string& surname = contents.surnames[record.surname];
      if (!is_female) {
        EXPECT_FALSE(EndsWith(surname, a)) << Cp1251ToUtf8(surname);
      }
    }
  }
  EXPECT_GT(checked, 190000);
  EXPECT_GT(women, 80000);
  EXPECT_LT(women, 120000);
}

TEST(GeneratorTest, MaleAndFemaleSurnameForms) {
  ZvonContents contents = Generate(100000, 1);
  std::unordered_set<std::string> surnames(contents.surnames.begin(), contents.surnames.end());
  for (const char* name : {"смирнов", "смирнова", "иванов", "иванова", "кузнецов", "кузнецова"}) {
    EXPECT_TRUE(surnames.count(Cp(name))) << name;
  }
}

TEST(GeneratorTest, PatronymicOf) {
  struct Case {
    const char* name;
    const char* male;
    const char* female;
  };
  const Case kCases[] = {
      {"иван", "иванович", "ивановна"},        {"сергей", "сергеевич", "сергеевна"},
      {"николай", "николаевич", "николаевна"}, {"василий", "васильевич", "васильевна"},
      {"юрий", "юрьевич", "юрьевна"},          {"дмитрий", "дмитриевич", "дмитриевна"},
      {"игорь", "игоревич", "игоревна"},       {"илья", "ильич", "ильинична"},
      {"никита", "никитич", "никитична"},      {"пётр", "петрович", "петровна"},
      {"павел", "павлович", "павловна"},       {"лев", "львович", "львовна"},
      {"михаил", "михайлович", "михайловна"},  {"артём", "артёмович", "артёмовна"},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(PatronymicOf(Cp(c.name), false), Cp(c.male)) << c.name;
    EXPECT_EQ(PatronymicOf(Cp(c.name), true), Cp(c.female)) << c.name;
  }
}

TEST(GeneratorTest, EveryMaleNameHasPatronymics) {
  const std::string ich = Cp("ич"), na = Cp("на");
  for (const std::string& name : GeneratorMaleFirstNames()) {
    EXPECT_TRUE(EndsWith(PatronymicOf(name, false), ich)) << Cp1251ToUtf8(name);
    EXPECT_TRUE(EndsWith(PatronymicOf(name, true), na)) << Cp1251ToUtf8(name);
  }
}

}  // namespace
}  // namespace abonix::cli
