#include "search/row_sorter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "directory/cp1251.h"
#include "directory/zvon_writer.h"

namespace abonix {
namespace {

// The column at a list place, for loops over the places.
Column C(int place) { return kColumns[place].column; }

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

// Sorts from rows in any order (another column's, reversed, random, with
// repeats) against a plain stable sort by the shown cell texts, on a list
// long enough to be shared between threads. Surnames are more than 65,536
// (wider keys than the other names), each text twice.
TEST(RowSorterTest, AnyOrderMatchesAStableSortOfTheCells) {
  std::mt19937 rng(5);
  ZvonContents c;
  constexpr uint32_t kSurnames = 140000;
  for (uint32_t i = 0; i < kSurnames; ++i)
    c.surnames.push_back(Cp("ф") + std::to_string(i % (kSurnames / 2)) + (i % 7 ? "a" : "B"));
  for (int i = 0; i < 40; ++i)
    c.first_names.push_back(std::string(1, char('a' + i % 26)) + std::to_string(i % 9));
  for (int i = 0; i < 30; ++i) c.patronymics.push_back(Cp("о") + std::to_string(i % 11));
  for (int i = 0; i < 3000; ++i) {
    c.records.push_back({1000000 + uint32_t(rng() % 9000000) + (i % 50 == 0 ? 10000000u : 0u),
                         rng() % 60 == 0 ? 1000000u : uint32_t(rng() % kSurnames),
                         rng() % 40 == 0 ? 64000u : uint32_t(rng() % 30), uint32_t(rng() % 40)});
  }
  std::string bytes = EncodeZvon(c);
  CPhoneBase base;
  ASSERT_TRUE(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  // Each record's place among the shown cells of a column (equal cells share
  // one), so that the reference sort compares numbers.
  std::vector<int> place[kColumnCount];
  for (int column = 0; column < kColumnCount; ++column) {
    std::vector<int32_t> by_cell(base.RecordCount());
    for (int r = 0; r < base.RecordCount(); ++r) by_cell[r] = r;
    auto compare = [&](int32_t a, int32_t b) {
      return column == 0 ? int(base.NumberAt(b)) - int(base.NumberAt(a))
                         : MbsICmp(CellText(base, a, C(column)), CellText(base, b, C(column)));
    };
    std::sort(by_cell.begin(), by_cell.end(),
              [&](int32_t a, int32_t b) { return compare(a, b) < 0; });
    place[column].assign(base.RecordCount(), 0);
    for (size_t k = 1; k < by_cell.size(); ++k)
      place[column][by_cell[k]] =
          place[column][by_cell[k - 1]] + (compare(by_cell[k - 1], by_cell[k]) != 0);
  }
  auto reference = [&](int column, bool reverse, std::vector<int32_t> rows) {
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
      return reverse ? place[column][b] < place[column][a] : place[column][a] < place[column][b];
    });
    return rows;
  };

  std::vector<int32_t> shuffled((size_t(1) << 20) + 4321);
  for (size_t k = 0; k < shuffled.size(); ++k) shuffled[k] = int32_t(rng() % base.RecordCount());
  RowSorter sorter(base);
  // Read back to front, as the list shows a search's results (taken to run
  // in record order: the keys are read where they lie, twice).
  const std::vector<int32_t> shown(shuffled.rbegin(), shuffled.rend());
  // The same from the results kept packed, as a list keeps them.
  RecordIndexArray kept;
  kept.Resize(shuffled.size(), base.RecordCount());
  for (size_t k = 0; k < shuffled.size(); ++k) kept.Set(k, shuffled[k]);
  for (int column = 0; column < kColumnCount; ++column) {
    RecordIndexArray packed, from_kept;
    sorter.Sort(C(column), true, shuffled, /*backwards=*/true, &packed);
    sorter.Sort(C(column), true, kept, /*backwards=*/true, &from_kept);
    const std::vector<int32_t> expected = reference(column, true, shown);
    ASSERT_EQ(packed.size(), expected.size());
    ASSERT_EQ(from_kept.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
      ASSERT_EQ(packed[k], expected[k]) << column << " " << k;
      ASSERT_EQ(from_kept[k], expected[k]) << column << " " << k;
    }
  }
  // A sorter whose name orders are made on a thread gives the same orders,
  // whether a sort comes before that thread is done or after.
  {
    RowSorter prepared(base);
    prepared.PrepareInBackground();
    for (int round = 0; round < 2; ++round) {
      if (round == 1) {
        while (!prepared.Prepared()) std::this_thread::yield();
      }
      for (int column = 1; column < kColumnCount; ++column) {
        std::vector<int32_t> rows(shuffled.begin(), shuffled.begin() + 5000);
        const std::vector<int32_t> expected = reference(column, false, rows);
        prepared.Sort(C(column), false, &rows);
        ASSERT_EQ(rows, expected) << round << " " << column;
      }
    }
  }
  for (int from = 0; from < kColumnCount; ++from) {
    RecordIndexArray ordered;
    sorter.Sort(C(from), false, shuffled, /*backwards=*/false, &ordered);
    std::vector<int32_t> expected_from = reference(from, false, shuffled);
    std::vector<int32_t> rows(ordered.size());
    for (size_t k = 0; k < rows.size(); ++k) rows[k] = ordered[k];
    ASSERT_EQ(rows, expected_from) << from;
    for (int to = 0; to < kColumnCount; ++to) {
      for (bool reverse : {false, true}) {
        RecordIndexArray packed = ordered;
        sorter.Sort(C(to), reverse, &packed);
        std::vector<int32_t> expected = reference(to, reverse, expected_from);
        for (size_t k = 0; k < expected.size(); ++k)
          ASSERT_EQ(packed[k], expected[k]) << from << " " << to << " " << reverse << " " << k;
        std::vector<int32_t> plain = expected_from;
        sorter.Sort(C(to), reverse, &plain);
        ASSERT_EQ(plain, expected) << from << " " << to << " " << reverse;
      }
    }
  }
}

// Name sorts of rows that are each record at most once, as a search's are:
// a million records and more, sorted in place from a shuffled order, from a
// reverse, a third of them and one in 41. One surname stands on a fifth of the records
// (a group of its own among neighbouring surnames); the patronymics are too
// many to be dealt one by one, the first names few enough.
TEST(RowSorterTest, NameSortsOfDistinctRowsMatchAStableSort) {
  std::mt19937 rng(17);
  ZvonContents c;
  for (int i = 0; i < 3000; ++i) c.surnames.push_back(Cp("ф") + std::to_string(i * 7919 % 3001));
  for (int i = 0; i < 40; ++i) c.first_names.push_back(Cp("и") + std::to_string(i % 37));
  for (int i = 0; i < 600; ++i) c.patronymics.push_back(Cp("о") + std::to_string(i * 31 % 601));
  const int records = (1 << 20) + 5000;
  for (int i = 0; i < records; ++i) {
    c.records.push_back({uint32_t(rng() % 10000000), i % 5 == 0 ? 1234u : uint32_t(rng() % 3000),
                         uint32_t(rng() % 40), uint32_t(rng() % 600)});
  }
  std::string bytes = EncodeZvon(c);
  CPhoneBase base;
  ASSERT_TRUE(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  // The place of each name among its array's shown texts, equal texts sharing one.
  auto places = [](const std::vector<std::string>& names) {
    std::vector<std::string> shown;
    for (const std::string& name : names) shown.push_back(CapitalizeFirst(name));
    std::vector<std::string> sorted = shown;
    std::sort(sorted.begin(), sorted.end(),
              [](const std::string& a, const std::string& b) { return MbsICmp(a, b) < 0; });
    std::vector<int> place;
    for (const std::string& text : shown) {
      place.push_back(int(std::lower_bound(sorted.begin(), sorted.end(), text,
                                           [](const std::string& a, const std::string& b) {
                                             return MbsICmp(a, b) < 0;
                                           }) -
                          sorted.begin()));
    }
    return place;
  };
  const std::vector<int> place[] = {
      {}, places(c.surnames), places(c.first_names), places(c.patronymics)};
  auto field = [&](int column, int32_t r) {
    return column == 1   ? base.SurnameAt(r)
           : column == 2 ? base.FirstNameAt(r)
                         : base.PatronymicAt(r);
  };

  std::vector<int32_t> shuffled(size_t(base.RecordCount()));
  for (size_t k = 0; k < shuffled.size(); ++k) shuffled[k] = int32_t(k);
  std::shuffle(shuffled.begin(), shuffled.end(), rng);
  const std::vector<int32_t> reversed(shuffled.rbegin(), shuffled.rend());
  std::vector<int32_t> third, few;  // a third of the records, and one in 41
  for (size_t k = 0; k < shuffled.size(); k += 3) third.push_back(shuffled[k]);
  for (size_t k = 0; k < shuffled.size(); k += 41) few.push_back(shuffled[k]);
  RowSorter sorter(base);
  const std::vector<const std::vector<int32_t>*> row_sets = {&shuffled, &reversed, &third, &few};
  for (const std::vector<int32_t>* rows : row_sets) {
    for (int column = 1; column < kColumnCount; ++column) {
      for (bool reverse : {false, true}) {
        std::vector<int32_t> expected = *rows;
        std::stable_sort(expected.begin(), expected.end(), [&](int32_t a, int32_t b) {
          const int pa = place[column][field(column, a)], pb = place[column][field(column, b)];
          return reverse ? pb < pa : pa < pb;
        });
        RecordIndexArray packed;
        packed.Resize(rows->size(), base.RecordCount());
        for (size_t k = 0; k < rows->size(); ++k) packed.Set(k, (*rows)[k]);
        sorter.Sort(C(column), reverse, &packed);
        ASSERT_EQ(packed.size(), expected.size());
        size_t wrong = 0;
        for (size_t k = 0; k < expected.size(); ++k) wrong += packed[k] != expected[k];
        EXPECT_EQ(wrong, 0u) << rows->size() << " " << column << " " << reverse;
      }
    }
  }
}

// With the number index built, many rows are ordered by a walk of it; the
// order must be the counting sort's, rows of one number keeping the order
// they had. Numbers here repeat, and some rows are left out. The large
// directory is sorted by two threads, each walking half of the index.
class NumberSortFromTheIndex : public ::testing::TestWithParam<std::pair<int, uint32_t>> {};

TEST_P(NumberSortFromTheIndex, KeepsTheOrderOfEqualNumbers) {
  const auto [records, distinct] = GetParam();
  std::mt19937 rng(11);
  ZvonContents c;
  c.surnames = {Cp("иванов")};
  c.first_names = {Cp("иван")};
  c.patronymics = {Cp("иванович")};
  // One record in fifty has the middle number: the halves of the order
  // meet inside its records.
  for (int i = 0; i < records; ++i) {
    const uint32_t pick = i % 50 == 0 ? distinct / 2 : uint32_t(rng() % distinct);
    c.records.push_back({1000000 + pick * 3, 0, 0, 0});
  }
  std::string bytes = EncodeZvon(c);
  CPhoneBase plain, indexed;
  ASSERT_TRUE(plain.LoadFromMemory(bytes.data(), bytes.size()).ok());
  ASSERT_TRUE(indexed.LoadFromMemory(bytes.data(), bytes.size()).ok());
  indexed.BuildIndexes();
  ASSERT_NE(indexed.NumberOrderIfBuilt().order, nullptr);

  std::vector<uint32_t> number(size_t(plain.RecordCount()));
  for (size_t r = 0; r < number.size(); ++r) number[r] = plain.NumberAt(int(r));
  auto sorted = [&](std::vector<int32_t> rows, bool reverse) {
    std::stable_sort(rows.begin(), rows.end(), [&](int32_t a, int32_t b) {
      return reverse ? number[a] < number[b] : number[a] > number[b];
    });
    return rows;
  };

  std::vector<int32_t> all(number.size());
  for (size_t k = 0; k < all.size(); ++k) all[k] = int32_t(k);
  std::shuffle(all.begin(), all.end(), rng);
  std::vector<int32_t> quarter(all.begin(), all.begin() + all.size() / 4);
  std::vector<int32_t> repeated = quarter;
  repeated.push_back(quarter[7]);  // a row twice: sorted the other way, with the same result
  std::vector<int32_t> all_and_one_again = all;
  all_and_one_again.push_back(all[7]);
  std::vector<std::vector<int32_t>*> row_sets = {&all, &all_and_one_again};
  if (records < 100000) row_sets = {&all, &quarter, &repeated};
  for (const std::vector<int32_t>* rows : row_sets) {
    const std::vector<int32_t> backwards(rows->rbegin(), rows->rend());
    for (bool reverse : {false, true}) {
      const std::vector<int32_t> expected = sorted(*rows, reverse);
      const std::vector<int32_t> expected_backwards = sorted(backwards, reverse);
      for (const CPhoneBase* base : {&plain, &indexed}) {
        RowSorter sorter(*base);
        std::vector<int32_t> in_place = *rows;
        sorter.Sort(Column::kNumber, reverse, &in_place);
        EXPECT_EQ(in_place, expected) << rows->size() << " " << reverse;
        RecordIndexArray packed;
        sorter.Sort(Column::kNumber, reverse, *rows, /*backwards=*/true, &packed);
        std::vector<int32_t> unpacked(packed.size());
        for (size_t k = 0; k < unpacked.size(); ++k) unpacked[k] = packed[k];
        EXPECT_EQ(unpacked, expected_backwards) << rows->size() << " " << reverse;
        // Packed rows sorted in place: written over in the block they came in.
        RecordIndexArray shown;
        shown.Resize(rows->size(), base->RecordCount());
        for (size_t k = 0; k < rows->size(); ++k) shown.Set(k, (*rows)[k]);
        sorter.Sort(Column::kNumber, reverse, &shown);
        for (size_t k = 0; k < unpacked.size(); ++k) unpacked[k] = shown[k];
        EXPECT_EQ(unpacked, expected) << rows->size() << " " << reverse;
      }
    }
  }
}

// A few thousand records with a few hundred numbers (nearly all shared: the
// counting sort is used), and with tens of thousands (a few shared: the
// index is walked); a million and more with a few shared, walked by two
// threads.
INSTANTIATE_TEST_SUITE_P(RowSorterTest, NumberSortFromTheIndex,
                         ::testing::Values(std::pair{4000, 700u}, std::pair{4000, 40000u},
                                           std::pair{(1 << 20) + 77, 5000000u}));

}  // namespace
}  // namespace abonix
