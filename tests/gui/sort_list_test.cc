// The results list: its model, the header arrows, the orders of the sort and
// the columns that keep their indices when dragged.
#include "ui/sort_list.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "app/phone_book_dlg.h"
#include "directory/phone_base.h"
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
  w.PhoneBox()->setFocus(Qt::TabFocusReason);
  w.PhoneBox()->setText(QStringLiteral("???????"));
  QTest::keyClick(w.PhoneBox(), Qt::Key_Return);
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
  const CSortList& list = *f.window->List();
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
  CSortList* list = f.window->List();
  for (int column : clicks) ClickHeader(list, column);
  QCOMPARE(ListRecords(*list), records);
  QCOMPARE(list->Header()->ArrowSection(), arrowColumn);
  QVERIFY(list->Header()->Arrow() == (down ? list->DownArrow() : list->UpArrow()));
  QCOMPARE(list->ReverseOrder(), down);
  QVERIFY(QApplication::overrideCursor() == nullptr);
  // The results keep the order found whatever the list shows.
  QCOMPARE(f.window->SearchResults(), (std::vector<int32_t>{9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

void SortListTest::newSearchRemovesTheArrowAndRestartsTheOrder() {
  WindowFixture f;
  CSortList* list = f.window->List();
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
  CSortList* list = f.window->List();
  ClickHeader(list, 1);
  QCOMPARE(list->Header()->ArrowSection(), -1);
  QVERIFY(list->ReverseOrder());
}

void SortListTest::draggedHeadersKeepColumnIndices() {
  WindowFixture f;
  CSortList* list = f.window->List();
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
  CSortList* list = f.window->List();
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
  CSortList* list = f.window->List();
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
  CSortList* list = f.window->List();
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
  list.ShowBackwards(&results);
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

  list.ResetList();
  QCOMPARE(list.ItemCount(), 0);
  QCOMPARE(removed.count(), 1);
  list.ShowRows({3, 1, 2});
  QCOMPARE(inserted.count(), 2);
  QCOMPARE(list.ItemData(0), 3);
  QCOMPARE(resets.count(), 0);
}

QTEST_MAIN(SortListTest)
#include "sort_list_test.moc"
