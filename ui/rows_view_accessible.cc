/*
 * Presents a RowsView to assistive technology as a table. RowsViewAccessible answers table queries
 * from the view's model, selection model and geometry. cellAt creates cell interfaces lazily,
 * registers each with Qt and keeps its id under a row-major key. The cached ids are deleted when a
 * model change event arrives or when the table interface is destroyed. Each RowsViewCell keeps
 * only its row, its column and a guarded pointer to the view, and looks its index up again on
 * every query.
 */
#include "ui/rows_view_accessible.h"

#include <QWindow>
#include <algorithm>
#include <climits>

#include "ui/rows_view.h"

namespace abonix {

namespace {

// One cell: its place, read afresh from the view each time it is asked, so a
// cell outlived by its row is merely invalid.
class RowsViewCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
 public:
  RowsViewCell(RowsView* view, int row, int column) : view_(view), row_(row), column_(column) {}

  // A cell is valid only while its row and column still lie inside the view's model.
  bool isValid() const override { return Index().isValid(); }
  // The cell has no QObject of its own; the view is reached through parent().
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    return view_ ? QAccessible::queryAccessibleInterface(view_.data()) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QString text(QAccessible::Text type) const override {
    if (type != QAccessible::Name) return {};
    return Index().data(Qt::DisplayRole).toString();
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const QModelIndex index = Index();
    if (!index.isValid()) return {};
    // Mapped to global screen coordinates. A cell that visualRect rejects, such as one in a hidden
    // column, gets an empty size.
    const QRect area = view_->visualRect(index);
    return QRect(view_->viewport()->mapToGlobal(area.topLeft()), area.size());
  }
  QAccessible::Role role() const override { return QAccessible::Cell; }
  QAccessible::State state() const override {
    QAccessible::State state;
    const QModelIndex index = Index();
    if (!index.isValid()) {
      state.invalid = true;
      return state;
    }
    state.selectable = true;
    state.focusable = true;
    state.selected = isSelected();
    state.focused = view_->hasFocus() && view_->currentIndex() == index;
    // Invisible when scrolled out of the viewport, or when in a hidden column, whose empty
    // visualRect intersects nothing.
    state.invisible = !view_->viewport()->rect().intersects(view_->visualRect(index));
    return state;
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface)
      return static_cast<QAccessibleTableCellInterface*>(this);
    return nullptr;
  }

  bool isSelected() const override {
    const QModelIndex index = Index();
    return index.isValid() && view_->selectionModel() && view_->selectionModel()->isSelected(index);
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
  QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  QModelIndex Index() const {
    // Bounds are checked again on each call, so a cell left over from a shrunk model yields an
    // invalid index.
    if (!view_ || !view_->model()) return {};
    const QAbstractItemModel* model = view_->model();
    if (row_ >= model->rowCount(view_->rootIndex()) ||
        column_ >= model->columnCount(view_->rootIndex())) {
      return {};
    }
    return model->index(row_, column_, view_->rootIndex());
  }

  // QPointer becomes null when the view is deleted, so a cell that outlives it answers with nulls
  // and an invalid state.
  QPointer<RowsView> view_;
  int row_;
  int column_;
};

}  // namespace

RowsViewAccessible::RowsViewAccessible(RowsView* view)
    : QAccessibleWidget(view, QAccessible::Table) {}

// The cells were registered with Qt, so they are deleted through QAccessible rather than left in
// its registry.
RowsViewAccessible::~RowsViewAccessible() { LetCellsGo(); }

QAccessibleInterface* RowsViewAccessible::Factory(const QString&, QObject* object) {
  if (auto* view = qobject_cast<RowsView*>(object)) return new RowsViewAccessible(view);
  return nullptr;
}

RowsView* RowsViewAccessible::View() const { return static_cast<RowsView*>(widget()); }

void RowsViewAccessible::LetCellsGo() {
  for (QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
  cells_.clear();
}

void* RowsViewAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

QAccessible::Role RowsViewAccessible::role() const { return QAccessible::Table; }

int RowsViewAccessible::rowCount() const {
  const RowsView* view = View();
  return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

int RowsViewAccessible::columnCount() const {
  const RowsView* view = View();
  return view->model() ? view->model()->columnCount(view->rootIndex()) : 0;
}

int RowsViewAccessible::childCount() const {
  // Computed in 64 bits and capped at INT_MAX: 10,000,000 rows by 300 columns would be
  // 3,000,000,000 and is reported as 2,147,483,647.
  const qint64 cells = qint64(rowCount()) * columnCount();
  return int(std::min<qint64>(cells, INT_MAX));
}

QAccessibleInterface* RowsViewAccessible::child(int index) const {
  const int columns = columnCount();
  if (index < 0 || columns == 0) return nullptr;
  // Child numbers are row-major: with 4 columns, child 10 is row 2, column 2. Rows past the end
  // give nullptr from cellAt.
  return cellAt(index / columns, index % columns);
}

int RowsViewAccessible::indexOfChild(const QAccessibleInterface* child) const {
  if (child == nullptr || child->role() != QAccessible::Cell) return -1;
  auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
  // Only cells whose table is this interface are counted. The row-major number is computed in 64
  // bits, and -1 is returned when it would not fit an int.
  if (cell == nullptr || cell->table() != this) return -1;
  const qint64 index = qint64(cell->rowIndex()) * columnCount() + cell->columnIndex();
  return index <= INT_MAX ? int(index) : -1;
}

QAccessibleInterface* RowsViewAccessible::childAt(int x, int y) const {
  RowsView* view = View();
  const QModelIndex index = view->indexAt(view->viewport()->mapFromGlobal(QPoint(x, y)));
  return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
}

QAccessibleInterface* RowsViewAccessible::focusChild() const {
  const QModelIndex current = View()->currentIndex();
  return current.isValid() ? cellAt(current.row(), current.column()) : nullptr;
}

QAccessibleInterface* RowsViewAccessible::cellAt(int row, int column) const {
  const int columns = columnCount();
  if (row < 0 || column < 0 || row >= rowCount() || column >= columns) return nullptr;
  // With 5 columns, row 3 column 1 has key 16.
  const qint64 key = qint64(row) * columns + column;
  if (auto found = cells_.constFind(key); found != cells_.constEnd()) {
    // An id that Qt no longer resolves is overwritten by a freshly registered cell; once
    // registered, the cells belong to Qt's registry.
    if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*found)) return cell;
  }
  auto* cell = new RowsViewCell(View(), row, column);
  cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
  return cell;
}

QList<int> RowsViewAccessible::selectedRows() const {
  QList<int> rows;
  const QItemSelectionModel* selection = View()->selectionModel();
  if (selection == nullptr) return rows;
  // selectedRows lists only rows whose every column is selected, in the selection model's order,
  // hence the sort.
  for (const QModelIndex& index : selection->selectedRows()) rows.push_back(index.row());
  std::sort(rows.begin(), rows.end());
  return rows;
}

int RowsViewAccessible::selectedRowCount() const { return int(selectedRows().size()); }

QList<QAccessibleInterface*> RowsViewAccessible::selectedCells() const {
  QList<QAccessibleInterface*> cells;
  for (int row : selectedRows()) {
    for (int column = 0; column < columnCount(); ++column) cells.push_back(cellAt(row, column));
  }
  return cells;
}

// Whole selected rows times the number of columns, which matches what selectedCells lists.
int RowsViewAccessible::selectedCellCount() const { return selectedRowCount() * columnCount(); }

QString RowsViewAccessible::columnDescription(int column) const {
  const RowsView* view = View();
  return view->model() ? view->model()->headerData(column, Qt::Horizontal).toString() : QString();
}

bool RowsViewAccessible::isRowSelected(int row) const {
  const QItemSelectionModel* selection = View()->selectionModel();
  return selection && row >= 0 && row < rowCount() &&
         selection->isRowSelected(row, View()->rootIndex());
}

bool RowsViewAccessible::selectRow(int row) {
  if (row < 0 || row >= rowCount()) return false;
  // The view replaces the selection with this row and makes it the current one.
  View()->selectRow(row);
  return true;
}

bool RowsViewAccessible::unselectRow(int row) {
  QItemSelectionModel* selection = View()->selectionModel();
  if (selection == nullptr || row < 0 || row >= rowCount() || columnCount() == 0) return false;
  const QModelIndex index = View()->model()->index(row, 0, View()->rootIndex());
  // Deselect with Rows clears the whole row, starting from its column 0 index, and leaves other
  // rows selected.
  selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
  return true;
}

// Dropping every cell on any model change means no cached key outlives a change in row or column
// count.
void RowsViewAccessible::modelChange(QAccessibleTableModelChangeEvent*) { LetCellsGo(); }

}  // namespace abonix
