#include "ui/sort_list.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <new>

#include "directory/phone_base.h"
#include "res/pictures.h"
#include "search/result_rows.h"
#include "search/row_sorter.h"
#include "ui/qt_text.h"
#include "ui/wait_cursor.h"

namespace abonix {

// ---- ResultsModel ----

ResultsModel::ResultsModel(QObject* parent) : QAbstractTableModel(parent) {}

void ResultsModel::SetDirectory(const CPhoneBase* base) {
  beginResetModel();
  base_ = base;
  rows_ = RecordIndexArray();
  found_ = FoundRecords();
  backwards_ = false;
  endResetModel();
}

void ResultsModel::SetRows(std::vector<int32_t> rows) {
  ReplaceRows(rows.size(), [&] {
    int bound = 0;
    for (int32_t r : rows) bound = std::max(bound, r + 1);
    rows_.Resize(rows.size(), bound);
    for (size_t k = 0; k < rows.size(); ++k) rows_.Set(k, rows[k]);
    found_ = FoundRecords();
    backwards_ = false;
  });
}

void ResultsModel::ShowResults(std::vector<int32_t> results) {
  const size_t count = results.size();
  // The old rows go first, so that they and the new ones are never held
  // together.
  ReplaceRows(0, [&] {
    rows_ = RecordIndexArray();
    found_ = FoundRecords();
  });
  FoundRecords found = FoundRecords::Keep(std::move(results), base_ ? base_->RecordCount() : 0);
  ReplaceRows(count, [&] {
    found_ = std::move(found);
    backwards_ = true;
  });
}

template <typename Change>
void ResultsModel::ReplaceRows(size_t new_count, Change change) {
  // Rows coming into an empty list, or all leaving it, are announced as such:
  // the view then keeps its own state and only adds or drops the rows, which
  // costs far less on millions of rows than a reset of everything.
  const int old_rows = rowCount();
  const int new_rows = int(new_count);
  if (old_rows == 0 && new_rows > 0) {
    beginInsertRows(QModelIndex(), 0, new_rows - 1);
    change();
    endInsertRows();
  } else if (old_rows > 0 && new_rows == 0) {
    beginRemoveRows(QModelIndex(), 0, old_rows - 1);
    change();
    endRemoveRows();
  } else if (old_rows == 0 && new_rows == 0) {
    change();
  } else {
    beginResetModel();
    change();
    endResetModel();
  }
}

int32_t ResultsModel::RecordAt(int row) const {
  if (row < 0 || row >= rowCount()) return -1;
  return backwards_ ? found_.BackToFront(size_t(row)) : rows_[size_t(row)];
}

bool ResultsModel::SortRows(RowSorter* sorter, Column column, bool reverse_order) {
  // The same rows in a new order: a layout change, not a reset, so the view
  // keeps its rows and only repaints. Nothing held by position (the
  // selection, the current row) follows the records through the sort.
  emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
  // A sort that finds no room for its work leaves the rows it was given
  // as they were.
  bool sorted = true;
  try {
    if (backwards_ && found_.IsSet()) {
      // The set read back to front runs up the records: their records are
      // read in order.
      rows_ = found_.Ascending(base_->RecordCount());
      sorter->Sort(column, reverse_order, &rows_);
    } else if (backwards_ && found_.IsPacked()) {
      sorter->Sort(column, reverse_order, found_.Packed(), /*backwards=*/true, &rows_);
    } else if (backwards_) {
      sorter->Sort(column, reverse_order, found_.List(), /*backwards=*/true, &rows_);
    } else {
      sorter->Sort(column, reverse_order, &rows_);
    }
    backwards_ = false;
  } catch (const std::bad_alloc&) {
    sorted = false;
    if (backwards_) rows_ = RecordIndexArray();  // found_ is still what is shown
  }
  const QModelIndexList held = persistentIndexList();
  if (sorted) changePersistentIndexList(held, QModelIndexList(held.size()));
  emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
  return sorted;
}

int ResultsModel::rowCount(const QModelIndex& parent) const {
  if (parent.isValid()) return 0;
  return int(backwards_ ? found_.size() : rows_.size());
}

int ResultsModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant ResultsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount() || base_ == nullptr) return {};
  const int record = RecordAt(index.row());
  switch (role) {
    case Qt::DisplayRole:
      if (std::optional<Column> column = ColumnAt(index.column()))
        return FromCp1251(CellText(*base_, record, *column));
      return {};
    case Qt::UserRole:
      return record;
    default:
      return {};
  }
}

QVariant ResultsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !ColumnAt(section)) return {};
  return FromCp1251(kColumns[section].header);
}

// ---- SortHeader ----

SortHeader::SortHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void SortHeader::SetArrow(int section, const QImage& arrow) {
  arrow_section_ = arrow.isNull() ? -1 : section;
  arrow_ = arrow_section_ < 0 ? QImage() : arrow;
  viewport()->update();
}

QRect SortHeader::ArrowRectIn(const QRect& section_rect, int logical_index) const {
  if (logical_index != arrow_section_ || arrow_.isNull()) return {};
  const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
  const QString text =
      model() ? model()->headerData(logical_index, orientation()).toString() : QString();
  const int text_width = fontMetrics().horizontalAdvance(text);
  const int x = section_rect.left() + margin + text_width + 2 * margin;
  const int y = section_rect.top() + (section_rect.height() - arrow_.height()) / 2;
  return QRect(QPoint(x, y), arrow_.size());
}

QRect SortHeader::ArrowRect(int section) const {
  const int position = sectionViewportPosition(section);
  if (position < 0 && section != arrow_section_) return {};
  return ArrowRectIn(QRect(position, 0, sectionSize(section), height()), section);
}

void SortHeader::paintSection(QPainter* painter, const QRect& rect, int logical_index) const {
  painter->save();
  QHeaderView::paintSection(painter, rect, logical_index);
  painter->restore();
  const QRect arrow = ArrowRectIn(rect, logical_index);
  if (arrow.isEmpty()) return;
  painter->save();
  painter->setClipRect(rect.adjusted(0, 0, -1, 0));
  painter->drawImage(arrow.topLeft(), arrow_);
  painter->restore();
}

// ---- CSortList ----

CSortList::CSortList(QWidget* parent)
    : RowsView(new SortHeader, parent), model_(new ResultsModel(this)) {
  sort_header_ = static_cast<SortHeader*>(horizontalHeader());
  up_arrow_ = SortArrowImage(/*up=*/true, palette());
  down_arrow_ = SortArrowImage(/*up=*/false, palette());

  setModel(model_);
  sort_header_->setSectionsClickable(true);
  sort_header_->setSectionsMovable(true);  // cells keep their column indices
  sort_header_->setSortIndicatorShown(false);
  sort_header_->setHighlightSections(false);
  sort_header_->setStretchLastSection(false);
  sort_header_->setMinimumSectionSize(1);
  sort_header_->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  connect(sort_header_, &QHeaderView::sectionClicked, this, &CSortList::OnColumnClick);

  SetShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);  // the row under the resting mouse is selected

  // The selection is shown only while the list has the focus.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight,
                   colours.color(QPalette::Inactive, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Inactive, QPalette::Text));
  setPalette(colours);
}

CSortList::~CSortList() = default;

void CSortList::SetDirectory(const CPhoneBase* base) {
  base_ = base;
  sorter_ = base ? std::make_unique<RowSorter>(*base) : nullptr;
  model_->SetDirectory(base);
}

void CSortList::PrepareSorts() {
  if (sorter_) sorter_->PrepareInBackground();
}

void CSortList::ResetList() {
  reverse_order_ = true;
  sort_header_->SetArrow(-1, QImage());
  model_->SetRows({});
}

void CSortList::ShowRows(std::vector<int32_t> rows) { model_->SetRows(std::move(rows)); }

void CSortList::ShowResults(std::vector<int32_t> results) {
  model_->ShowResults(std::move(results));
}

void CSortList::OnColumnClick(int section) {
  const std::optional<Column> column = ColumnAt(section);
  if (ItemCount() == 0 || !sorter_ || !column) return;
  WaitCursor wait;
  if (!model_->SortRows(sorter_.get(), *column, !reverse_order_)) {
    QApplication::beep();
    return;
  }
  reverse_order_ = !reverse_order_;
  sort_header_->SetArrow(section, reverse_order_ ? down_arrow_ : up_arrow_);
}

int CSortList::ItemCount() const { return model_->rowCount(); }

int CSortList::ItemData(int row) const { return model_->RecordAt(row); }

std::string CSortList::ItemText(int row, int section) const {
  const std::optional<Column> column = ColumnAt(section);
  return column ? ItemText(row, *column) : std::string();
}

std::string CSortList::ItemText(int row, Column column) const {
  const int record = ItemData(row);
  if (record < 0 || base_ == nullptr) return {};
  return CellText(*base_, record, column);
}

int CSortList::HeaderItemCount() const { return sort_header_->count(); }

void CSortList::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    emit ItemDoubleClicked(indexAt(event->position().toPoint()).row());
  }
  RowsView::mouseDoubleClickEvent(event);
}

void CSortList::mouseMoveEvent(QMouseEvent* event) {
  if (event->buttons() == Qt::NoButton) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Selecting without moving the current row keeps the view from scrolling
    // to a half-visible row under the mouse.
    if (index.isValid() && !selectionModel()->isRowSelected(index.row(), QModelIndex())) {
      selectionModel()->select(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
  }
  RowsView::mouseMoveEvent(event);
}

void CSortList::contextMenuEvent(QContextMenuEvent* event) {
  if (event->reason() != QContextMenuEvent::Mouse) {
    event->ignore();
    return;
  }
  event->accept();
  emit ItemRightClicked(indexAt(event->pos()).row());
}

}  // namespace abonix
