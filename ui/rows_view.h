// RowsView: a table of rows that all have one height, over any table model,
// with a header for its columns and none for its rows. It keeps nothing per
// row, so showing ten million rows costs what showing ten does: the rows are
// placed by arithmetic, and only those in sight are ever asked for.
#ifndef ABONIX_UI_ROWS_VIEW_H_
#define ABONIX_UI_ROWS_VIEW_H_

#include <QAbstractItemView>
#include <QHeaderView>

namespace abonix {

class RowsView : public QAbstractItemView {
  Q_OBJECT

 public:
  // header becomes the view's column header (the view takes it over);
  // nullptr gives a plain QHeaderView.
  explicit RowsView(QHeaderView* header = nullptr, QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;

  QHeaderView* horizontalHeader() const { return header_; }
  int columnWidth(int column) const { return header_->sectionSize(column); }
  void setColumnWidth(int column, int width) { header_->resizeSection(column, width); }
  int RowHeight() const { return row_height_; }
  void SetRowHeight(int height);
  // Lines between the cells, in the style's grid colour.
  void SetShowGrid(bool show);
  // Selects the whole row and makes it the current one.
  void selectRow(int row);
  // The first row in sight (the vertical scroll bar counts rows).
  int TopRow() const;
  // How many rows fit wholly in the viewport (at least one).
  int RowsInSight() const;

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;

 protected:
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void paintEvent(QPaintEvent* event) override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;

 private:
  void RowsChanged();
  int RowCount() const;
  // The row at a viewport y, which may be outside the rows.
  int RowAtY(int y) const;
  // A row's rectangle across all columns, in viewport coordinates.
  QRect RowRect(int row) const;

  QHeaderView* header_;
  QList<QMetaObject::Connection> model_connections_;
  int row_height_;
  bool show_grid_ = true;
};

}  // namespace abonix

#endif  // ABONIX_UI_ROWS_VIEW_H_
