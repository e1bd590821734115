#include "search/result_rows.h"

#include <gtest/gtest.h>

#include "directory/cp1251.h"
#include "directory/zvon_writer.h"

namespace abonix {
namespace {

std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

class RowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ZvonContents c;
    c.surnames = {Cp("иванов"), "smith", Cp("ёлкин"), Cp("абрамов"), "Smith", Cp("яковлев")};
    c.first_names = {Cp("иван"), Cp("анна"), ""};
    c.patronymics = {Cp("иванович")};
    c.records = {  // number, surname, first name, patronymic
        {1234567, 0, 0, 0},              // 0 Иванов Иван Иванович
        {2000000, 1, 1, 65535},          // 1 Smith Анна, no patronymic
        {3000000, 2, 65535, 0},          // 2 ёлкин, no first name
        {1500000, 3, 0, 0},              // 3 Абрамов
        {1500000, 4, 1, 0},              // 4 Smith (stored capitalised)
        {9999999, 1000000, 0, 0},        // 5 no surname
        {1000000, 5, 2, 0},              // 6 Яковлев, empty first name string
    };
    std::string bytes = EncodeZvon(c);
    ASSERT_TRUE(base_.LoadFromMemory(bytes.data(), bytes.size()).ok());
  }
  std::vector<int32_t> Sorted(int column, bool reverse, std::vector<int32_t> rows) {
    RowSorter sorter(base_);
    sorter.Sort(column, reverse, &rows);
    return rows;
  }
  CPhoneBase base_;
};

TEST_F(RowsTest, CellsAndRowText) {
  EXPECT_EQ(Cp1251ToUtf8(RowText(base_, 0)), "1234567 Иванов Иван Иванович");
  EXPECT_EQ(Cp1251ToUtf8(RowText(base_, 1)), "2000000 Smith Анна ");  // empty patronymic keeps its space
  EXPECT_EQ(Cp1251ToUtf8(RowText(base_, 2)), "3000000 ёлкин  Иванович");
  EXPECT_EQ(Cp1251ToUtf8(RowText(base_, 5)), "9999999  Иван Иванович");
  EXPECT_EQ(RowText(base_, -1), "   ");
  EXPECT_EQ(CellText(base_, 0, 0), "1234567");
  EXPECT_EQ(CellText(base_, 0, 4), "");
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
      sorter.Sort(column, reverse, results, /*backwards=*/true, &out);
      EXPECT_EQ(out, Sorted(column, reverse, shown)) << column << reverse;
      // Packed rows, as the list keeps them: the same order, first from the
      // results and then sorted again in place.
      RecordIndexArray packed;
      sorter.Sort(column, reverse, results, /*backwards=*/true, &packed);
      ASSERT_EQ(packed.size(), out.size());
      for (size_t k = 0; k < out.size(); ++k) EXPECT_EQ(packed[k], out[k]) << column << reverse << k;
      const int next = (column + 1) % kColumnCount;
      sorter.Sort(next, !reverse, &packed);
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

}  // namespace
}  // namespace abonix
