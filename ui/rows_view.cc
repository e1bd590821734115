/*
 * Implements RowsView on QAbstractItemView, placing rows by arithmetic on one fixed row height.
 * The vertical scroll bar's value is the top row, and RowAtY and RowRect convert between rows and
 * viewport pixels; painting, hit-testing and selection all go through them. Column placement,
 * order and hiding come wholly from the header, which updateGeometries sizes and offsets. Model
 * signals that change the rows run RowsChanged. It recomputes the scroll ranges, repaints, and
 * tells assistive technology that the table was reset.
 */
#include "ui/rows_view.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cstdint>

#include "ui/rows_view_accessible.h"

namespace abonix {

namespace {

// Row positions far outside the viewport are pinned here: nothing is drawn
// there, and the arithmetic stays inside an int on any number of rows.
constexpr int64_t kFarAway = int64_t(1) << 29;

// Rounds towards minus infinity, so a y just above the viewport names the row above the top one.
// With rows 20 high, y -1 gives -((1+19)/20) = -1, not 0, and y -21 gives -2.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

RowsView::RowsView(QHeaderView* header, QWidget* parent)
    : QAbstractItemView(parent),
      header_(header ? header : new QHeaderView(Qt::Horizontal)),
      row_height_(fontMetrics().height() + 4) {
  // Assistive technology sees the rows as a table of cells.
  static const bool accessible = (QAccessible::installFactory(&RowsViewAccessible::Factory), true);
  (void)accessible;
  // As a child of the view, the header is deleted with it; taking no focus keeps keys with the
  // rows.
  header_->setParent(this);
  header_->setFocusPolicy(Qt::NoFocus);
  header_->setOffset(0);
  // A change in column sizes or order moves cells sideways and can change the total width, so the
  // scroll range and the whole viewport are redone.
  auto relayout = [this] {
    updateGeometries();
    viewport()->update();
  };
  connect(header_, &QHeaderView::sectionResized, this, relayout);
  connect(header_, &QHeaderView::sectionMoved, this, relayout);
  connect(header_, &QHeaderView::geometriesChanged, this, relayout);
  header_->show();
}

void RowsView::setModel(QAbstractItemModel* model) {
  // Returning early for the same model keeps its connections from being dropped and not re-made.
  if (model == this->model()) return;
  // Only this view's own connections go; the base class looks after its own.
  for (const QMetaObject::Connection& connection : model_connections_) disconnect(connection);
  model_connections_.clear();
  QAbstractItemView::setModel(model);
  header_->setModel(this->model());
  if (model) {
    model_connections_ = {
        connect(model, &QAbstractItemModel::rowsInserted, this, &RowsView::RowsChanged),
        connect(model, &QAbstractItemModel::rowsRemoved, this, &RowsView::RowsChanged),
        connect(model, &QAbstractItemModel::modelReset, this, &RowsView::RowsChanged),
        connect(model, &QAbstractItemModel::layoutChanged, this, &RowsView::RowsChanged),
    };
  }
  // Runs even with no model, so the scroll range falls to zero and the old rows are no longer
  // drawn.
  RowsChanged();
}

void RowsView::SetRowHeight(int height) {
  // Kept at least 1 because RowAtY divides by the row height and RowsInSight divides the viewport
  // height by it.
  row_height_ = std::max(1, height);
  RowsChanged();
}

void RowsView::SetShowGrid(bool show) {
  show_grid_ = show;
  viewport()->update();
}

void RowsView::selectRow(int row) {
  // Nothing happens for a row outside the model or when there are no columns. The current column
  // is kept if there is one, else the column shown first is used. ClearAndSelect with Rows
  // replaces any selection by the whole row.
  if (row < 0 || row >= RowCount() || header_->count() == 0) return;
  const QModelIndex index = model()->index(
      row, currentIndex().isValid() ? currentIndex().column() : header_->logicalIndex(0),
      rootIndex());
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int RowsView::TopRow() const { return verticalScrollBar()->value(); }

int RowsView::RowsInSight() const { return std::max(1, viewport()->height() / row_height_); }

int RowsView::RowCount() const { return model() ? model()->rowCount(rootIndex()) : 0; }

int RowsView::RowAtY(int y) const { return TopRow() + FloorDiv(y, row_height_); }

QRect RowsView::RowRect(int row) const {
  // Computed in 64 bits because (row - top) * height can pass an int with millions of rows. Row
  // 50,000,000 at top 0 with height 20 gives 1,000,000,000 and is pinned at 536,870,912, off
  // screen but representable.
  const int64_t y = int64_t(row - int64_t(TopRow())) * row_height_;
  const int top = int(std::clamp(y, -kFarAway, kFarAway));
  return QRect(-horizontalOffset(), top, header_->length(), row_height_);
}

QRect RowsView::visualRect(const QModelIndex& index) const {
  // Indexes of another model or parent, rows past the end, and hidden or absent columns get an
  // empty rectangle, so there is nothing to draw or scroll to.
  if (!index.isValid() || index.model() != model() || index.parent() != rootIndex() ||
      index.row() >= RowCount() || index.column() >= header_->count() ||
      header_->isSectionHidden(index.column())) {
    return {};
  }
  // With the grid on, each cell gives up its last pixel column and row to the lines painted along
  // its right and bottom edges.
  const int grid = show_grid_ ? 1 : 0;
  return QRect(header_->sectionViewportPosition(index.column()), RowRect(index.row()).top(),
               header_->sectionSize(index.column()) - grid, row_height_ - grid);
}

void RowsView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid() || index.model() != model() || index.row() >= RowCount()) return;
  const int row = index.row();
  const int in_sight = RowsInSight();
  const int top = TopRow();
  int new_top = top;
  // The top row is set and the scroll bar clamps it into its range, so PositionAtTop on the last
  // row still leaves a full page in sight. With EnsureVisible, top 100, 20 rows in sight and row
  // 125, new_top is 106, making row 125 the bottom row in sight.
  switch (hint) {
    case PositionAtTop:
      new_top = row;
      break;
    case PositionAtBottom:
      new_top = row - in_sight + 1;
      break;
    case PositionAtCenter:
      new_top = row - in_sight / 2;
      break;
    case EnsureVisible:
      if (row < top) {
        new_top = row;
      } else if (row >= top + in_sight) {
        new_top = row - in_sight + 1;
      }
      break;
  }
  verticalScrollBar()->setValue(new_top);

  // A column is scrolled only when it is partly out of view, and a column wider than the viewport
  // is aligned by its left edge.
  if (index.column() < header_->count()) {
    const int x = header_->sectionPosition(index.column());
    const int width = header_->sectionSize(index.column());
    const int left = horizontalScrollBar()->value();
    const int view_width = viewport()->width();
    if (x < left) {
      horizontalScrollBar()->setValue(x);
    } else if (x + width > left + view_width) {
      horizontalScrollBar()->setValue(std::min(x, x + width - view_width));
    }
  }
}

QModelIndex RowsView::indexAt(const QPoint& point) const {
  const int row = RowAtY(point.y());
  const int column = header_->logicalIndexAt(point.x());
  // RowAtY can name rows above or below the model, and logicalIndexAt gives -1 beyond the last
  // column; either gives an invalid index.
  if (row < 0 || row >= RowCount() || column < 0) return {};
  return model()->index(row, column, rootIndex());
}

QModelIndex RowsView::moveCursor(CursorAction action, Qt::KeyboardModifiers) {
  const int rows = RowCount();
  const int columns = header_->count();
  if (rows == 0 || columns == 0) return {};
  const QModelIndex current = currentIndex();
  if (!current.isValid()) {  // the first key goes to the first row, End to the last
    return model()->index(action == MoveEnd ? rows - 1 : 0, header_->logicalIndex(0), rootIndex());
  }
  int row = current.row();
  // Left and right step in visual order, following the header as the user arranged it. The result
  // is clamped to the table, so a key at an edge leaves the cursor where it is.
  int visual = header_->visualIndex(current.column());
  switch (action) {
    case MoveUp:
      --row;
      break;
    case MoveDown:
      ++row;
      break;
    case MovePageUp:
      row -= RowsInSight();
      break;
    case MovePageDown:
      row += RowsInSight();
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = rows - 1;
      break;
    case MoveLeft:
    case MovePrevious:
      --visual;
      break;
    case MoveRight:
    case MoveNext:
      ++visual;
      break;
  }
  row = std::clamp(row, 0, rows - 1);
  visual = std::clamp(visual, 0, columns - 1);
  return model()->index(row, header_->logicalIndex(visual), rootIndex());
}

int RowsView::horizontalOffset() const { return horizontalScrollBar()->value(); }

int RowsView::verticalOffset() const {
  // The top row times the row height can pass an int, so the product is taken in 64 bits and
  // capped at INT32_MAX.
  return int(std::min<int64_t>(int64_t(TopRow()) * row_height_, INT32_MAX));
}

bool RowsView::isIndexHidden(const QModelIndex& index) const {
  return header_->isSectionHidden(index.column());
}

void RowsView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) {
  const int rows = RowCount();
  const int columns = header_->count();
  if (rows == 0 || columns == 0) return;
  // Whole rows are selected: every row the rectangle's vertical span touches, clamped into the
  // table, across columns 0 to count-1, whatever its horizontal extent.
  const QRect area = rect.normalized();
  const int top = std::clamp(RowAtY(area.top()), 0, rows - 1);
  const int bottom = std::clamp(RowAtY(area.bottom()), 0, rows - 1);
  const QItemSelection selection(model()->index(top, 0, rootIndex()),
                                 model()->index(bottom, columns - 1, rootIndex()));
  selectionModel()->select(selection, command);
}

QRegion RowsView::visualRegionForSelection(const QItemSelection& selection) const {
  // Only the rows in sight matter: a selection of millions of rows gives one
  // rectangle per column, not one per row.
  QRegion region;
  const int first = TopRow();
  // The last row is one past those wholly in sight, so a partly shown bottom row is covered too.
  const int last = first + RowsInSight();
  for (const QItemSelectionRange& range : selection) {
    if (range.parent() != rootIndex()) continue;
    const int top = std::max(range.top(), first);
    const int bottom = std::min(range.bottom(), last);
    if (top > bottom) continue;
    const int y = RowRect(top).top();
    const int height = (bottom - top + 1) * row_height_;
    for (int column = range.left(); column <= range.right(); ++column) {
      if (column >= header_->count() || header_->isSectionHidden(column)) continue;
      region +=
          QRect(header_->sectionViewportPosition(column), y, header_->sectionSize(column), height);
    }
  }
  return region;
}

void RowsView::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  const QRect area = event->rect();
  const int rows = RowCount();
  const int columns = header_->count();
  if (rows == 0 || columns == 0) return;
  // Only the rows the damaged rectangle touches are visited, so the cost of a paint depends on the
  // rows in sight and not on the size of the model.
  const int first = std::max(0, RowAtY(area.top()));
  const int last = std::min(rows - 1, RowAtY(area.bottom()));
  if (first > last) return;

  QStyleOptionViewItem base_option;
  initViewItemOption(&base_option);
  const bool focused = hasFocus();
  const QModelIndex current = currentIndex();
  const QItemSelectionModel* selection = selectionModel();
  const int grid = show_grid_ ? 1 : 0;

  for (int row = first; row <= last; ++row) {
    const int y = RowRect(row).top();
    // Columns are walked in visual order, skipping hidden ones and those outside the damaged area.
    // Each cell gets the row panel drawn beneath it before its delegate paints, with selected and
    // focus states taken from the selection model and the current index.
    for (int visual = 0; visual < columns; ++visual) {
      const int column = header_->logicalIndex(visual);
      if (header_->isSectionHidden(column)) continue;
      const int x = header_->sectionViewportPosition(column);
      const int width = header_->sectionSize(column);
      if (x + width <= area.left() || x > area.right()) continue;
      const QModelIndex index = model()->index(row, column, rootIndex());
      QStyleOptionViewItem option = base_option;
      option.rect = QRect(x, y, width - grid, row_height_ - grid);
      if (selection && selection->isSelected(index)) option.state |= QStyle::State_Selected;
      if (focused && index == current) option.state |= QStyle::State_HasFocus;
      style()->drawPrimitive(QStyle::PE_PanelItemViewRow, &option, &painter, this);
      itemDelegateForIndex(index)->paint(&painter, option, index);
    }
  }

  if (!show_grid_) return;
  // The style hint returns an int that holds an RGBA value.
  const QColor colour = QColor::fromRgba(
      static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &base_option, this)));
  painter.setPen(colour);
  // Horizontal lines run along each row's bottom pixel up to the end of the last column. Vertical
  // lines run along each visible column's right pixel, no lower than the last painted row. These
  // are the pixels each cell gave up in visualRect.
  const int rows_bottom = RowRect(last).bottom();
  const int columns_right = std::min(area.right(), header_->length() - horizontalOffset() - 1);
  for (int row = first; row <= last; ++row) {
    const int y = RowRect(row).bottom();
    painter.drawLine(area.left(), y, columns_right, y);
  }
  const int top = std::max(area.top(), RowRect(first).top());
  for (int visual = 0; visual < columns; ++visual) {
    const int column = header_->logicalIndex(visual);
    if (header_->isSectionHidden(column)) continue;
    const int x = header_->sectionViewportPosition(column) + header_->sectionSize(column) - 1;
    if (x < area.left() || x > area.right()) continue;
    painter.drawLine(x, top, x, std::min(area.bottom(), rows_bottom));
  }
}

void RowsView::updateGeometries() {
  // The header's height is reserved as a top margin of the viewport, and the header is placed over
  // that margin.
  const int header_height = header_->isHidden() ? 0 : header_->sizeHint().height();
  setViewportMargins(0, header_height, 0, 0);
  const QRect frame = viewport()->geometry();
  header_->setGeometry(frame.left(), frame.top() - header_height, frame.width(), header_height);

  const int in_sight = RowsInSight();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setSingleStep(1);
  vertical->setPageStep(in_sight);
  // The vertical range counts rows and ends where the last row is the bottom one in sight: 1000
  // rows with 20 in sight gives 0 to 980.
  vertical->setRange(0, std::max(0, RowCount() - in_sight));

  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width();
  horizontal->setSingleStep(std::max(1, row_height_));
  horizontal->setPageStep(width);
  // The horizontal range counts pixels of the header's total width, and the header's offset
  // follows the scroll value so it stays aligned with the cells.
  horizontal->setRange(0, std::max(0, header_->length() - width));
  header_->setOffset(horizontal->value());

  QAbstractItemView::updateGeometries();
}

void RowsView::scrollContentsBy(int dx, int dy) {
  if (dx != 0) header_->setOffset(horizontalScrollBar()->value());
  // dy counts rows, as the scroll bar does, so it is turned into pixels in 64 bits. A jump bigger
  // than the viewport repaints it whole, which also keeps the int passed to scroll small.
  const int64_t pixels = int64_t(dy) * row_height_;
  if (pixels > viewport()->height() || -pixels > viewport()->height()) {
    viewport()->update();
  } else {
    viewport()->scroll(dx, int(pixels));
  }
}

void RowsView::RowsChanged() {
  updateGeometries();
  viewport()->update();
  // A reset is reported for every kind of row change, which makes RowsViewAccessible drop every
  // cell it has made. It is skipped when no assistive client is active.
  if (QAccessible::isActive()) {
    QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace abonix
