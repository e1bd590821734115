// The list's view: it draws what a standard table draws, and tens of millions
// of rows cost it nothing per row.
#include "ui/rows_view.h"

#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <fstream>

using namespace abonix;

namespace {

// Rows that are only numbers: as many as asked, and nothing stored.
class CountingModel : public QAbstractTableModel {
 public:
  explicit CountingModel(int rows) : rows_(rows) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : rows_;
  }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override {
    return parent.isValid() ? 0 : 3;
  }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole) return {};
    return QStringLiteral("%1:%2").arg(index.row()).arg(index.column());
  }

 private:
  int rows_;
};

// Fills model's cells with "Ячейка row.column" and names its three columns.
void FillCells(QStandardItemModel* model) {
  for (int r = 0; r < model->rowCount(); ++r)
    for (int c = 0; c < model->columnCount(); ++c)
      model->setItem(r, c, new QStandardItem(QStringLiteral("Ячейка %1.%2").arg(r).arg(c)));
  model->setHorizontalHeaderLabels(
      {QStringLiteral("№"), QStringLiteral("Фамилия"), QStringLiteral("Имя")});
}

size_t ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  size_t pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * size_t(sysconf(_SC_PAGESIZE));
}

}  // namespace

class RowsViewTest : public QObject {
  Q_OBJECT

 private slots:
  void drawsWhatAStandardTableDraws();
  void fiftyMillionRowsCostNothingPerRow();
  void followsItsModelAfterItIsSetAgainOrSwapped();
  void assistiveTechnologySeesATableOfCells();
};

// The same rows, widths, selection and size in a QTableView (its row header
// hidden, rows of the view's height) and in the view: the same pixels.
void RowsViewTest::drawsWhatAStandardTableDraws() {
  QStandardItemModel model(40, 3);
  FillCells(&model);

  RowsView view;
  QTableView table;
  table.verticalHeader()->hide();
  table.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table.verticalHeader()->setDefaultSectionSize(view.RowHeight());
  table.setWordWrap(false);
  table.horizontalHeader()->setHighlightSections(false);
  for (QAbstractItemView* v :
       {static_cast<QAbstractItemView*>(&view), static_cast<QAbstractItemView*>(&table)}) {
    v->setModel(&model);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->resize(360, 200);
  }
  for (int c = 0; c < 3; ++c) {
    view.setColumnWidth(c, 90 + 10 * c);
    table.setColumnWidth(c, 90 + 10 * c);
  }
  view.selectRow(2);
  table.selectRow(2);
  view.show();
  table.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  QVERIFY(QTest::qWaitForWindowExposed(&table));

  for (int scroll : {0, 17}) {
    view.verticalScrollBar()->setValue(scroll);
    table.verticalScrollBar()->setValue(scroll);
    const QImage ours = view.grab().toImage();
    const QImage theirs = table.grab().toImage();
    QCOMPARE(ours.size(), theirs.size());
    int differing = 0;
    for (int y = 0; y < ours.height(); ++y)
      for (int x = 0; x < ours.width(); ++x) differing += ours.pixel(x, y) != theirs.pixel(x, y);
    QVERIFY2(
        differing == 0,
        qPrintable(
            QStringLiteral("%1 pixels differ after scrolling %2 rows").arg(differing).arg(scroll)));
  }
}

// A table view keeps an entry per row in its row header (hundreds of
// megabytes here); this view keeps none, and still reaches every row.
void RowsViewTest::fiftyMillionRowsCostNothingPerRow() {
  constexpr int kRows = 50000000;
  CountingModel model(kRows);
  RowsView view;
  view.resize(300, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  const size_t before = ResidentBytes();
  view.setModel(&model);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  QApplication::processEvents();
  QVERIFY2(ResidentBytes() < before + (16 << 20),
           qPrintable(QString::number((ResidentBytes() - before) >> 20) + " MiB"));

  // The last row can be brought into sight whole, and is found where drawn.
  QCOMPARE(view.verticalScrollBar()->maximum(), kRows - view.RowsInSight());
  view.setFocus();
  QTest::keyClick(&view, Qt::Key_End);
  const QModelIndex last = view.currentIndex();
  QCOMPARE(last.row(), kRows - 1);
  const QRect rect = view.visualRect(last);
  QVERIFY(view.viewport()->rect().contains(rect));
  QCOMPARE(view.indexAt(rect.center()), last);
  QVERIFY(view.selectionModel()->isRowSelected(kRows - 1, QModelIndex()));

  // A row in the middle, by the scroll bar, then by a click.
  view.verticalScrollBar()->setValue(kRows / 2);
  QCOMPARE(view.TopRow(), kRows / 2);
  const QPoint second_row(10, view.RowHeight() + view.RowHeight() / 2);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, second_row);
  QCOMPARE(view.currentIndex().row(), kRows / 2 + 1);
  QCOMPARE(view.indexAt(second_row).row(), kRows / 2 + 1);
}

// Rows added after the model was set twice, or after another model came and
// went, reach the scroll bar and the selection.
void RowsViewTest::followsItsModelAfterItIsSetAgainOrSwapped() {
  QStandardItemModel model(5, 2), other(3, 2);
  RowsView view;
  view.resize(300, 120);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));
  view.setModel(&model);
  view.setModel(&other);
  view.setModel(&model);
  view.setModel(&model);
  model.insertRows(5, 95);
  QCOMPARE(view.verticalScrollBar()->maximum(), 100 - view.RowsInSight());
  view.verticalScrollBar()->setValue(60);
  const QPoint first_row(10, view.RowHeight() / 2);
  QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, first_row);
  QVERIFY(view.selectionModel()->isRowSelected(60, QModelIndex()));
  other.insertRows(3, 500);  // the model no longer shown changes nothing
  QCOMPARE(view.verticalScrollBar()->maximum(), 100 - view.RowsInSight());
  model.removeRows(0, 90);
  QCOMPARE(view.verticalScrollBar()->maximum(), std::max(0, 10 - view.RowsInSight()));
}

// A screen reader asks for a table: its size, its columns' names, each
// cell's text and place, the selected row, the focused cell; a cell whose
// row has gone is no longer offered.
void RowsViewTest::assistiveTechnologySeesATableOfCells() {
  QStandardItemModel model(30, 3);
  FillCells(&model);
  RowsView view;
  view.setModel(&model);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  view.setSelectionMode(QAbstractItemView::SingleSelection);
  view.resize(360, 200);
  view.show();
  QVERIFY(QTest::qWaitForWindowExposed(&view));

  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&view);
  QVERIFY(list != nullptr);
  QCOMPARE(list->role(), QAccessible::Table);
  QAccessibleTableInterface* table = list->tableInterface();
  QVERIFY(table != nullptr);
  QCOMPARE(table->rowCount(), 30);
  QCOMPARE(table->columnCount(), 3);
  QCOMPARE(list->childCount(), 90);
  QCOMPARE(table->columnDescription(1), QStringLiteral("Фамилия"));

  QAccessibleInterface* cell = table->cellAt(4, 2);
  QVERIFY(cell != nullptr);
  QCOMPARE(cell->role(), QAccessible::Cell);
  QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("Ячейка 4.2"));
  QCOMPARE(table->cellAt(4, 2), cell);  // the same cell each time
  QCOMPARE(list->indexOfChild(cell), 4 * 3 + 2);
  QCOMPARE(list->child(4 * 3 + 2), cell);
  const QRect drawn = view.visualRect(model.index(4, 2));
  QCOMPARE(cell->rect(), QRect(view.viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
  QCOMPARE(list->childAt(cell->rect().center().x(), cell->rect().center().y()), cell);
  QVERIFY(table->cellAt(30, 0) == nullptr);
  QVERIFY(table->cellAt(0, 3) == nullptr);

  QVERIFY(table->selectRow(7));
  QVERIFY(view.selectionModel()->isRowSelected(7, QModelIndex()));
  QCOMPARE(table->selectedRows(), QList<int>{7});
  QVERIFY(table->isRowSelected(7));
  QVERIFY(table->cellAt(7, 1)->tableCellInterface()->isSelected());
  view.setFocus();
  QTRY_VERIFY(view.hasFocus());
  QAccessibleInterface* focused = list->focusChild();
  QVERIFY(focused != nullptr);
  QCOMPARE(focused->tableCellInterface()->rowIndex(), 7);
  QVERIFY(focused->state().focused);
  QVERIFY(table->unselectRow(7));
  QVERIFY(!view.selectionModel()->isRowSelected(7, QModelIndex()));

  // Without a screen reader the cells stay and turn invalid; with one, the
  // view tells the table the rows changed and the cells are let go (told
  // here by hand: the offscreen platform has no screen reader to activate).
  const QAccessible::Id gone = QAccessible::uniqueId(table->cellAt(25, 1));
  model.removeRows(20, 10);
  QCOMPARE(table->rowCount(), 20);
  QVERIFY(table->cellAt(25, 1) == nullptr);
  QVERIFY(!QAccessible::accessibleInterface(gone)->isValid());
  const QAccessible::Id let_go = QAccessible::uniqueId(table->cellAt(15, 1));
  model.removeRows(10, 10);
  QAccessibleTableModelChangeEvent change(&view, QAccessibleTableModelChangeEvent::ModelReset);
  table->modelChange(&change);
  QCOMPARE(table->rowCount(), 10);
  QVERIFY(QAccessible::accessibleInterface(let_go) == nullptr);
  QCOMPARE(table->cellAt(4, 2)->text(QAccessible::Name), QStringLiteral("Ячейка 4.2"));
}

QTEST_MAIN(RowsViewTest)
#include "rows_view_test.moc"
