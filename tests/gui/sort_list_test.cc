// The results list: its model, the header arrows, the orders of the sort and
// the columns that keep their indices when dragged.
#include "ui/sort_list.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <fstream>

#include "app/phone_book_dlg.h"
#include "directory/phone_base.h"
#include "directory/under_asan.h"
#include "res/pictures.h"
#include "tests/gui/gui_fixture.h"

using namespace abonix;

namespace {

std::vector<int> ListRecords(const CSortList& list) {
  std::vector<int> records;
  for (int row = 0; row < list.ItemCount(); ++row) records.push_back(list.ItemData(row));
  return records;
}

void SearchEverything(CPhoneBookDlg& w) {
  PhoneBox(w)->setFocus(Qt::TabFocusReason);
  PhoneBox(w)->setText(QStringLiteral("???????"));
  QTest::keyClick(PhoneBox(w), Qt::Key_Return);
}

// A click on the header section that shows a column (logical index).
void ClickHeader(CSortList* list, int column) {
  QHeaderView* header = list->horizontalHeader();
  const int x = header->sectionViewportPosition(column) + header->sectionSize(column) / 2;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(x, header->height() / 2));
}

const QStringList kColumnNames = {QStringLiteral("№"), QStringLiteral("Фамилия"),
                                  QStringLiteral("Имя"), QStringLiteral("Отчество")};

}  // namespace

class SortListTest : public QObject {
  Q_OBJECT

 private slots:
  void modelPassesTheTester();
  void cellsShowNumbersAndCapitalisedNames();
  void headerClicksSortAndMarkOneColumn_data();
  void headerClicksSortAndMarkOneColumn();
  void newSearchRemovesTheArrowAndRestartsTheOrder();
  void clickOnAnEmptyListDoesNothing();
  void draggedHeadersKeepColumnIndices();
  void arrowImagesAreTheDescribedTriangles();
  void arrowIsDrawnRightOfTheHeaderText();
  void restingMouseSelectsTheRowUnderIt();
  void homeEndAndPageKeysMoveTheSelectedRow();
  void rowsChangeWithoutAModelReset();
  void theListKeepsTheResultsItShows();
  void aSortWithoutRoomLeavesTheListAsItWas();
};

void SortListTest::modelPassesTheTester() {
  CPhoneBase base;
  const std::string bytes = SampleBytes();
  QVERIFY(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  ResultsModel model;
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  model.SetDirectory(&base);
  model.SetRows({9, 0, 5});
  model.SetRows({});
  model.SetRows({4, 4, 1});
  QCOMPARE(model.rowCount(), 3);
  QCOMPARE(model.columnCount(), 4);
  QCOMPARE(model.data(model.index(2, 0), Qt::UserRole).toInt(), 1);
  QVERIFY(!model.data(model.index(0, 0), Qt::DecorationRole).isValid());
  for (int c = 0; c < 4; ++c)
    QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), kColumnNames[c]);
}

void SortListTest::cellsShowNumbersAndCapitalisedNames() {
  WindowFixture f;
  SearchEverything(*f.window);
  const CSortList& list = *ResultsList(*f.window);
  auto row = [&](int r) {
    QStringList cells;
    for (int c = 0; c < 4; ++c) cells << list.Model()->index(r, c).data().toString();
    return cells;
  };
  QCOMPARE(row(0), (QStringList{"1234567", "Иванов", "Иван", "Иванович"}));
  QCOMPARE(row(4), (QStringList{"5555555", "Smith", "Иван", ""}));       // no patronymic
  QCOMPARE(row(5), (QStringList{"6666666", "ёлкин", "", "Сергеевич"}));  // ё stays small
}

void SortListTest::headerClicksSortAndMarkOneColumn_data() {
  QTest::addColumn<QList<int>>("clicks");
  QTest::addColumn<std::vector<int>>("records");
  QTest::addColumn<int>("arrowColumn");
  QTest::addColumn<bool>("down");
  // Latin first, then ё, then the Cyrillic capitals; equal texts keep their order.
  QTest::newRow("surname: ascending under an up arrow")
      << QList<int>{1} << std::vector<int>{4, 5, 6, 0, 3, 7, 2, 9, 1, 8} << 1 << false;
  QTest::newRow("surname then number: numbers ascending under a down arrow")
      << QList<int>{1, 0} << std::vector<int>{0, 3, 7, 1, 8, 2, 4, 5, 6, 9} << 0 << true;
  QTest::newRow("number first: descending under an up arrow")
      << QList<int>{0} << std::vector<int>{9, 6, 5, 4, 2, 1, 8, 7, 3, 0} << 0 << false;
  QTest::newRow("surname then first name: first names descending")
      << QList<int>{1, 2} << std::vector<int>{9, 1, 8, 2, 4, 0, 3, 7, 6, 5} << 2 << true;
  // Ивановна after Иванович: н (0xED) above и (0xE8).
  QTest::newRow("patronymic twice: descending, empty last")
      << QList<int>{3, 3} << std::vector<int>{5, 1, 8, 2, 6, 0, 3, 7, 9, 4} << 3 << true;
}

void SortListTest::headerClicksSortAndMarkOneColumn() {
  QFETCH(QList<int>, clicks);
  QFETCH(std::vector<int>, records);
  QFETCH(int, arrowColumn);
  QFETCH(bool, down);
  WindowFixture f;
  SearchEverything(*f.window);
  CSortList* list = ResultsList(*f.window);
  for (int column : clicks) ClickHeader(list, column);
  QCOMPARE(ListRecords(*list), records);
  QCOMPARE(list->Header()->ArrowSection(), arrowColumn);
  QVERIFY(list->Header()->Arrow() == (down ? list->DownArrow() : list->UpArrow()));
  QCOMPARE(list->ReverseOrder(), down);
  QVERIFY(QApplication::overrideCursor() == nullptr);
  // The results keep the order found whatever the list shows.
  QCOMPARE(ResultsList(*f.window)->Results(), (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

void SortListTest::newSearchRemovesTheArrowAndRestartsTheOrder() {
  WindowFixture f;
  CSortList* list = ResultsList(*f.window);
  SearchEverything(*f.window);
  ClickHeader(list, 1);
  ClickHeader(list, 1);  // now descending, ReverseOrder true
  SearchEverything(*f.window);
  QCOMPARE(list->Header()->ArrowSection(), -1);
  QVERIFY(list->ReverseOrder());
  QCOMPARE(ListRecords(*list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  ClickHeader(list, 1);
  QCOMPARE(ListRecords(*list), (std::vector<int>{4, 5, 6, 0, 3, 7, 2, 9, 1, 8}));
  QCOMPARE(list->Header()->ArrowSection(), 1);
}

void SortListTest::clickOnAnEmptyListDoesNothing() {
  WindowFixture f;
  CSortList* list = ResultsList(*f.window);
  ClickHeader(list, 1);
  QCOMPARE(list->Header()->ArrowSection(), -1);
  QVERIFY(list->ReverseOrder());
}

void SortListTest::draggedHeadersKeepColumnIndices() {
  WindowFixture f;
  CSortList* list = ResultsList(*f.window);
  SearchEverything(*f.window);
  QHeaderView* header = list->horizontalHeader();
  QVERIFY(header->sectionsMovable());
  header->moveSection(header->visualIndex(1), 0);  // "Фамилия" first
  QCOMPARE(header->logicalIndexAt(1), 1);
  QCOMPARE(header->logicalIndex(0), 1);
  QCOMPARE(list->ItemText(0, 0), std::string("1234567"));
  QCOMPARE(list->ItemText(0, 1), Cp("Иванов"));
  ClickHeader(list, 1);  // the surname header, wherever it stands
  QCOMPARE(ListRecords(*list), (std::vector<int>{4, 5, 6, 0, 3, 7, 2, 9, 1, 8}));
  // A new search keeps the user's order of the headers.
  SearchEverything(*f.window);
  QCOMPARE(header->logicalIndex(0), 1);
  QCOMPARE(list->HeaderItemCount(), 4);
}

void SortListTest::arrowImagesAreTheDescribedTriangles() {
  QPalette palette;
  const QRgb ink = palette.color(QPalette::ButtonText).rgb();
  const QImage down = SortArrowImage(false, palette);
  const QImage up = SortArrowImage(true, palette);
  QCOMPARE(down.size(), QSize(14, 14));
  QCOMPARE(up.size(), QSize(14, 14));
  // Solid triangles in the 8 x 7 box from (3, 4): the down arrow's rows run
  // 8, 8, 6, 6, 4, 4, 2 pixels wide from the top, centred; the up arrow's the
  // other way up. Nothing outside them is painted.
  const int widths[7] = {8, 8, 6, 6, 4, 4, 2};
  for (int y = 0; y < 14; ++y) {
    for (int x = 0; x < 14; ++x) {
      auto inside = [&](int row) {
        if (row < 0 || row >= 7) return false;
        const int margin = (8 - widths[row]) / 2;
        return x >= 3 + margin && x <= 10 - margin;
      };
      QCOMPARE(down.pixel(x, y) == ink, inside(y - 4));
      QCOMPARE(up.pixel(x, y) == ink, inside(10 - y));
      if (!inside(y - 4)) QCOMPARE(qAlpha(down.pixel(x, y)), 0);
      if (!inside(10 - y)) QCOMPARE(qAlpha(up.pixel(x, y)), 0);
    }
  }
  // Plainly visible on the default header face: as dark against it as the text.
  const QColor face = palette.color(QPalette::Button);
  QVERIFY(std::abs(qGray(ink) - qGray(face.rgb())) >= 128);
}

void SortListTest::arrowIsDrawnRightOfTheHeaderText() {
  WindowFixture f;
  CSortList* list = ResultsList(*f.window);
  SearchEverything(*f.window);
  ClickHeader(list, 2);
  SortHeader* header = list->Header();
  const QRect arrow = header->ArrowRect(2);
  QVERIFY(!arrow.isEmpty());
  const int section_left = header->sectionViewportPosition(2);
  QVERIFY(arrow.left() > section_left + header->fontMetrics().horizontalAdvance(kColumnNames[2]));
  QVERIFY(arrow.right() < section_left + header->sectionSize(2));
  QVERIFY(header->ArrowRect(1).isEmpty());
  // The painted header carries the arrow's pixels where it says.
  const QImage shot = header->grab().toImage();
  const QImage& image = header->Arrow();
  const qreal ratio = shot.devicePixelRatio();
  int matching = 0, drawn = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) == 0) continue;
      ++drawn;
      const QPoint at((arrow.left() + x) * ratio, (arrow.top() + y) * ratio);
      if (shot.pixel(at) == image.pixel(x, y)) ++matching;
    }
  }
  QVERIFY(drawn > 10);
  QCOMPARE(matching, drawn);
}

void SortListTest::restingMouseSelectsTheRowUnderIt() {
  WindowFixture f;
  CSortList* list = ResultsList(*f.window);
  SearchEverything(*f.window);
  const QRect row3 = list->visualRect(list->Model()->index(3, 1));
  QTest::mouseMove(list->viewport(), row3.center());
  QTRY_VERIFY(list->selectionModel()->isRowSelected(3, QModelIndex()));
  QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
}

void SortListTest::homeEndAndPageKeysMoveTheSelectedRow() {
  // A hundred records: several pages of rows.
  ZvonContents c;
  c.surnames = {Cp("иванов")};
  c.first_names = {Cp("иван")};
  c.patronymics = {Cp("иванович")};
  for (uint32_t i = 0; i < 100; ++i) c.records.push_back({1000000 + i, 0, 0, 0});
  WindowFixture f(EncodeZvon(c));
  CSortList* list = ResultsList(*f.window);
  SearchEverything(*f.window);
  QCOMPARE(list->ItemCount(), 100);
  list->setFocus(Qt::TabFocusReason);

  auto press = [&](Qt::Key key) {
    QTest::keyClick(list, key);
    const QModelIndexList selected = list->selectionModel()->selectedRows();
    const int row = selected.size() == 1 ? selected[0].row() : -1;
    if (row != list->currentIndex().row()) return -2;  // the selection left behind
    return row;
  };
  QCOMPARE(press(Qt::Key_End), 99);
  QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
  QCOMPARE(press(Qt::Key_Home), 0);
  QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
  const int page_down = press(Qt::Key_PageDown);
  QVERIFY2(page_down > 1 && page_down < 99, qPrintable(QString::number(page_down)));
  const int second_page = press(Qt::Key_PageDown);
  QVERIFY(second_page > page_down);
  QVERIFY(press(Qt::Key_PageUp) < second_page);
  QCOMPARE(press(Qt::Key_End), 99);
  const int page_up = press(Qt::Key_PageUp);
  QVERIFY(page_up > 0 && page_up < 98);
  QCOMPARE(press(Qt::Key_Home), 0);
  QCOMPARE(press(Qt::Key_PageUp), 0);  // stays on the first row
}

// A search's rows arrive as inserted rows and a sort as a change of layout,
// never as a reset of the whole model; the selection does not follow the
// records through a sort, and the model stays consistent for the tester.
void SortListTest::rowsChangeWithoutAModelReset() {
  CPhoneBase base;
  const std::string bytes = SampleBytes();
  QVERIFY(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  CSortList list;
  list.SetDirectory(&base);
  ResultsModel& model = *list.Model();
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
  QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy layouts(&model, &QAbstractItemModel::layoutChanged);

  std::vector<int32_t> results;
  for (int i = base.RecordCount() - 1; i >= 0; --i) results.push_back(i);  // as ??????? finds them
  list.ShowResults(results);
  QCOMPARE(list.ItemCount(), base.RecordCount());
  QCOMPARE(inserted.count(), 1);
  QCOMPARE(list.ItemData(0), 0);

  list.selectRow(1);
  QVERIFY(list.selectionModel()->hasSelection());
  list.OnColumnClick(0);  // numbers descending
  QCOMPARE(layouts.count(), 1);
  QVERIFY(!list.selectionModel()->hasSelection());
  for (int row = 1; row < list.ItemCount(); ++row)
    QVERIFY(base.NumberAt(list.ItemData(row - 1)) >= base.NumberAt(list.ItemData(row)));
  list.OnColumnClick(1);
  QCOMPARE(layouts.count(), 2);

  // New results while rows are shown: the old rows leave before the new
  // ones are made, never both held at once.
  list.ShowResults({5, 2});
  QCOMPARE(removed.count(), 1);
  QCOMPARE(inserted.count(), 2);
  QCOMPARE(list.ItemData(0), 2);

  list.ResetList();
  QCOMPARE(list.ItemCount(), 0);
  QCOMPARE(removed.count(), 2);
  list.ShowRows({3, 1, 2});
  QCOMPARE(inserted.count(), 3);
  QCOMPARE(list.ItemData(0), 3);
  QCOMPARE(resets.count(), 0);
}

// The results handed to the list are the list's: what the caller does with
// its own vector afterwards changes nothing shown, a sort leaves the order
// found (which is what is saved) alone, and the next rows drop them.
void SortListTest::theListKeepsTheResultsItShows() {
  CPhoneBase base;
  const std::string bytes = SampleBytes();
  QVERIFY(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  CSortList list;
  list.SetDirectory(&base);
  auto shown = [&list] {
    QList<int> records;
    for (int row = 0; row < list.ItemCount(); ++row) records.append(list.ItemData(row));
    return records;
  };
  // Results running down the records (kept as a set of records) and results
  // in surname groups, each running down (kept as they are).
  const std::vector<int32_t> orders[] = {{7, 3, 0}, {7, 3, 9, 0}};
  for (const std::vector<int32_t>& order : orders) {
    {
      std::vector<int32_t> found = order;
      list.ShowResults(found);
      found.assign({9, 9, 9, 9, 9});  // the search refills its own array
    }
    QList<int> back_to_front(order.rbegin(), order.rend());
    QCOMPARE(shown(), back_to_front);
    QCOMPARE(list.ItemText(int(order.size()) - 1, 0), std::string("1234569"));
    QCOMPARE(list.Results(), order);
    list.OnColumnClick(0);  // numbers descending
    QList<int> by_number = back_to_front;
    std::stable_sort(by_number.begin(), by_number.end(),
                     [&](int a, int b) { return base.NumberAt(a) > base.NumberAt(b); });
    QCOMPARE(shown(), by_number);
    list.OnColumnClick(1);  // surnames descending, from the numbers' order
    QCOMPARE(list.Results(), order);
  }
  list.ResetList();
  QCOMPARE(list.ItemCount(), 0);
  QVERIFY(list.Results().empty());
}

// A header click whose sort finds no room (the address space limited to a
// little more than the process holds) neither ends the program nor changes
// the list, its arrow or its order; with room again the same click sorts.
void SortListTest::aSortWithoutRoomLeavesTheListAsItWas() {
#ifdef ABONIX_UNDER_ASAN
  QSKIP("AddressSanitizer reserves more address space than any limit allows");
#else
  ZvonContents contents;
  contents.surnames = {"b", "a"};
  contents.first_names = {"c"};
  contents.patronymics = {"d"};
  for (uint32_t r = 0; r < 2000000; ++r) contents.records.push_back({3000000 - r, r % 2, 0, 0});
  const std::string bytes = EncodeZvon(contents);
  CPhoneBase base;
  QVERIFY(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  CSortList list;
  list.SetDirectory(&base);
  std::vector<int32_t> found;
  for (int r = base.RecordCount() - 1; r >= 0; --r) found.push_back(r);
  list.ShowResults(std::move(found));

  const pid_t pid = fork();
  if (pid == 0) {
    // A crash here ends this process plainly (not through the test
    // framework's handlers), and nothing may keep it waiting.
    for (int sig : {SIGABRT, SIGSEGV, SIGBUS, SIGILL, SIGFPE}) signal(sig, SIG_DFL);
    alarm(30);
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    const rlim_t limit = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (2 << 20);
    struct rlimit tight = {limit, RLIM_INFINITY};
    if (setrlimit(RLIMIT_AS, &tight) != 0) _exit(3);
    int failed = 0;
    for (int column : {0, 1}) {
      list.OnColumnClick(column);
      if (list.ItemData(0) != 0 || list.ItemData(1999999) != 1999999 || !list.ReverseOrder() ||
          list.Header()->ArrowSection() != -1 || list.Results().size() != 2000000)
        failed |= 1 << column;
    }
    struct rlimit room = {RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_AS, &room);
    list.OnColumnClick(1);  // surnames ascending: "a" (odd records) first
    if (list.ItemData(0) != 1 || list.ItemData(1999999) != 1999998 || list.ReverseOrder() ||
        list.Header()->ArrowSection() != 1)
      failed |= 4;
    _exit(failed);
  }
  int status = 0;
  QCOMPARE(waitpid(pid, &status, 0), pid);
  QVERIFY2(WIFEXITED(status), qPrintable(QStringLiteral("ended by status %1").arg(status)));
  QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

QTEST_MAIN(SortListTest)
#include "sort_list_test.moc"
