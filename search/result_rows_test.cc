#include "search/result_rows.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "directory/cp1251.h"
#include "directory/zvon_writer.h"
#include "search/row_sorter.h"

namespace abonix {
namespace {

// The column at a list place, for loops over the places.
Column C(int place) { return kColumns[place].column; }

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

class RowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZvonContents c;
    c.surnames = {Cp("иванов"), "smith", Cp("ёлкин"), Cp("абрамов"), "Smith", Cp("яковлев")};
    c.first_names = {Cp("иван"), Cp("анна"), ""};
    c.patronymics = {Cp("иванович")};
    c.records = {
        // number, surname, first name, patronymic
        {1234567, 0, 0, 0},        // 0 Иванов Иван Иванович
        {2000000, 1, 1, 65535},    // 1 Smith Анна, no patronymic
        {3000000, 2, 65535, 0},    // 2 ёлкин, no first name
        {1500000, 3, 0, 0},        // 3 Абрамов
        {1500000, 4, 1, 0},        // 4 Smith (stored capitalised)
        {9999999, 1000000, 0, 0},  // 5 no surname
        {1000000, 5, 2, 0},        // 6 Яковлев, empty first name string
    };
    std::string bytes = EncodeZvon(c);
    ASSERT_TRUE(base_.LoadFromMemory(bytes.data(), bytes.size()).ok());
  }
  std::vector<int32_t> Sorted(int column, bool reverse, std::vector<int32_t> rows) {
    RowSorter sorter(base_);
    sorter.Sort(C(column), reverse, &rows);
    return rows;
  }
  CPhoneBase base_;
};

TEST_F(RowsTest, CellsAndRowText) {
  EXPECT_EQ(Cp1251ToUtf8(RowText(base_, 0)), "1234567 Иванов Иван Иванович");
  EXPECT_EQ(Cp1251ToUtf8(RowText(base_, 1)),
            "2000000 Smith Анна ");  // empty patronymic keeps its space
  EXPECT_EQ(Cp1251ToUtf8(RowText(base_, 2)), "3000000 ёлкин  Иванович");
  EXPECT_EQ(Cp1251ToUtf8(RowText(base_, 5)), "9999999  Иван Иванович");
  EXPECT_EQ(RowText(base_, -1), "   ");
  EXPECT_EQ(CellText(base_, 0, Column::kNumber), "1234567");
  EXPECT_EQ(CellText(base_, 7, Column::kSurname), "");  // no such record
  // The list's places: four columns, nothing beyond them.
  EXPECT_EQ(ColumnAt(0), Column::kNumber);
  EXPECT_EQ(ColumnAt(3), Column::kPatronymic);
  EXPECT_FALSE(ColumnAt(4));
  EXPECT_FALSE(ColumnAt(-1));
}

TEST_F(RowsTest, ResultsTextKeepsTheResultsOrderAndLowerCase) {
  EXPECT_EQ(Cp1251ToUtf8(ResultsText(base_, {1, 0, 2, 5})),
            "2000000, smith анна \r\n"
            "1234567, иванов иван иванович\r\n"
            "3000000, ёлкин  иванович\r\n"
            "9999999,  иван иванович\r\n");
  EXPECT_EQ(ResultsText(base_, {}), "");
  EXPECT_EQ(Cp1251ToUtf8(ResultsText(base_, {0, 0})),
            "1234567, иванов иван иванович\r\n1234567, иванов иван иванович\r\n");
  // The text is sized before it is written: one allocation of exactly its
  // length, with names missing, empty and above their sentinels counted.
  const std::string every = ResultsText(base_, {6, 5, 4, 3, 2, 1, 0, -1, 7});
  EXPECT_EQ(every.capacity(), every.size());
}

TEST_F(RowsTest, SortOrders) {
  const std::vector<int32_t> rows = {0, 1, 2, 3, 4, 5, 6};
  // First sort after a reset: numbers descending, names ascending (empty
  // first, then Latin, then ё, then А..Я). Equal keys keep their order: 3
  // before 4 (same number), 1 before 4 (smith and Smith).
  EXPECT_EQ(Sorted(0, false, rows), (std::vector<int32_t>{5, 2, 1, 3, 4, 0, 6}));
  EXPECT_EQ(Sorted(0, true, rows), (std::vector<int32_t>{6, 0, 3, 4, 1, 2, 5}));
  EXPECT_EQ(Sorted(1, false, rows), (std::vector<int32_t>{5, 1, 4, 2, 3, 0, 6}));
  EXPECT_EQ(Sorted(1, true, rows), (std::vector<int32_t>{6, 0, 3, 2, 1, 4, 5}));
  EXPECT_EQ(Sorted(1, false, {4, 1}), (std::vector<int32_t>{4, 1}));  // Smith == smith: kept
  EXPECT_EQ(Sorted(2, false, rows), (std::vector<int32_t>{2, 6, 1, 4, 0, 3, 5}));
  EXPECT_EQ(Sorted(3, true, rows), (std::vector<int32_t>{0, 2, 3, 4, 5, 6, 1}));
}

TEST_F(RowsTest, SortingResultsReadBackToFrontEqualsSortingTheShownRows) {
  const std::vector<int32_t> results = {6, 4, 3, 1, 0, 5, 2};  // as a search found them
  const std::vector<int32_t> shown(results.rbegin(), results.rend());
  for (int column = 0; column < kColumnCount; ++column) {
    for (bool reverse : {false, true}) {
      RowSorter sorter(base_);
      std::vector<int32_t> out;
      sorter.Sort(C(column), reverse, results, /*backwards=*/true, &out);
      EXPECT_EQ(out, Sorted(column, reverse, shown)) << column << reverse;
      // Packed rows, as the list keeps them: the same order, first from the
      // results and then sorted again in place.
      RecordIndexArray packed;
      sorter.Sort(C(column), reverse, results, /*backwards=*/true, &packed);
      ASSERT_EQ(packed.size(), out.size());
      for (size_t k = 0; k < out.size(); ++k)
        EXPECT_EQ(packed[k], out[k]) << column << reverse << k;
      const int next = (column + 1) % kColumnCount;
      sorter.Sort(C(next), !reverse, &packed);
      std::vector<int32_t> again = Sorted(next, !reverse, out);
      for (size_t k = 0; k < again.size(); ++k) EXPECT_EQ(packed[k], again[k]) << next << k;
    }
  }
}

TEST_F(RowsTest, SortKeepsDuplicateRowsAndSurvivesLargeInputs) {
  std::vector<int32_t> rows;
  for (int i = 0; i < 100000; ++i) rows.push_back(i % 7);
  std::vector<int32_t> sorted = Sorted(0, true, rows);
  ASSERT_EQ(sorted.size(), rows.size());
  for (size_t k = 1; k < sorted.size(); ++k)
    ASSERT_LE(base_.NumberAt(sorted[k - 1]), base_.NumberAt(sorted[k])) << k;
}

// The block writer gives the results text, converted to UTF-8 when asked,
// whatever the block size: lines never split across a sink call unless a
// single line is longer than a block, and a failing sink stops it.
TEST_F(RowsTest, ResultsTextInBlocks) {
  const std::vector<int32_t> results = {1, 0, 2, 5, -1, 99, 6, 6, 3};
  const std::string text = ResultsText(base_, results);
  for (size_t block_size : {size_t(8), size_t(31), size_t(64), size_t(1) << 20}) {
    for (bool utf8 : {false, true}) {
      for (std::string_view prefix : {std::string_view(), std::string_view("12\t")}) {
        std::string written;
        size_t calls = 0;
        ASSERT_TRUE(WriteResultsText(
            base_, results.data(), results.size(), utf8, prefix,
            [&](std::string_view block) {
              EXPECT_FALSE(block.empty());
              if (block.size() > block_size) {
                EXPECT_EQ(block.back(), '\n');
              }
              written.append(block);
              ++calls;
              return true;
            },
            block_size));
        std::string expected;
        for (size_t at = 0; at < text.size();) {
          const size_t end = text.find('\n', at) + 1;
          expected += std::string(prefix) + text.substr(at, end - at);
          at = end;
        }
        if (utf8) expected = Cp1251ToUtf8(expected);
        EXPECT_EQ(written, expected) << block_size << utf8 << prefix;
        if (block_size >= 64) {
          EXPECT_LE(calls, (expected.size() + block_size - 1) / block_size * 2);
        }
      }
    }
  }
  size_t calls = 0;
  EXPECT_FALSE(WriteResultsText(
      base_, results.data(), results.size(), true, {},
      [&](std::string_view) { return ++calls < 2; }, 16));
  EXPECT_EQ(calls, 2u);
}

}  // namespace
}  // namespace abonix
