// The results list: a table over record indices whose cells are computed
// when shown, a header that marks the sorted column with an arrow right of
// its text, and the sort by a header click.
#ifndef ABONIX_UI_SORT_LIST_H_
#define ABONIX_UI_SORT_LIST_H_

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QImage>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "directory/record_index_array.h"
#include "search/found_records.h"
#include "search/result_rows.h"
#include "ui/rows_view.h"

namespace abonix {

class CPhoneBase;
class RowSorter;

// Rows are record indices in the order shown; each row's cells are the
// record's number and capitalised names. The record index is the row's item
// data (Qt::UserRole).
class ResultsModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit ResultsModel(QObject* parent = nullptr);

  void SetDirectory(const CPhoneBase* base);
  // Replaces all rows at once; no search's results are kept.
  void SetRows(std::vector<int32_t> rows);
  // Takes a search's results, in the order found, and shows them back to
  // front without a copy (results running down the records are kept as a
  // set of records).
  void ShowResults(std::vector<int32_t> results);
  // The results last taken, in the order found; empty once the rows were
  // replaced otherwise.
  std::vector<int32_t> Results() const { return found_.InOrderFound(); }
  // The record index shown in a row, -1 outside the rows.
  int32_t RecordAt(int row) const;
  // Reorders the rows by column, announced as a change of layout. False,
  // with the rows as they were, when there was no room for the sort.
  bool SortRows(RowSorter* sorter, Column column, bool reverse_order);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

 private:
  // Runs change, which makes the rows new_count long, announced to the view.
  template <typename Change>
  void ReplaceRows(size_t new_count, Change change);

  const CPhoneBase* base_ = nullptr;
  RecordIndexArray rows_;   // the rows, once set or sorted
  FoundRecords found_;      // a search's results, in the order found
  bool backwards_ = false;  // the rows are found_ back to front, not rows_
};

// A header that draws one arrow right of the text of one section.
class SortHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit SortHeader(QWidget* parent = nullptr);

  // Shows arrow on section (logical index); a null image or -1 shows none.
  void SetArrow(int section, const QImage& arrow);
  int ArrowSection() const { return arrow_section_; }
  const QImage& Arrow() const { return arrow_; }
  // Where the arrow of a section stands, in header coordinates (empty when
  // the section shows none).
  QRect ArrowRect(int section) const;

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int logical_index) const override;

 private:
  QRect ArrowRectIn(const QRect& section_rect, int logical_index) const;

  int arrow_section_ = -1;
  QImage arrow_;
};

class CSortList : public RowsView {
  Q_OBJECT

 public:
  explicit CSortList(QWidget* parent = nullptr);
  ~CSortList() override;

  // The directory whose records the rows show; must outlive the list's rows
  // and its sorts (SetDirectory(nullptr) waits for work begun in the background).
  void SetDirectory(const CPhoneBase* base);

  // Prepares the sorts by name (the order of each column's names) on a thread
  // of its own; clicks before it is done prepare what they need themselves.
  void PrepareSorts();

  // Removes the header arrow, sets ReverseOrder back to true and deletes all rows.
  void ResetList();
  // Shows these record indices as the rows, in this order.
  void ShowRows(std::vector<int32_t> rows);
  // Takes a search's results (in the order found) and shows them back to
  // front without copying them.
  void ShowResults(std::vector<int32_t> results);
  // The results shown last, in the order found (what is copied and saved).
  std::vector<int32_t> Results() const { return model_->Results(); }
  // A click on a header section: sorts by that column (logical index), with
  // ReverseOrder toggled first, and marks it with the arrow. Ignored while
  // the list is empty. Without room for the sort, the list, the arrow and
  // ReverseOrder stay as they were, and the system's beep sounds.
  void OnColumnClick(int section);

  bool ReverseOrder() const { return reverse_order_; }
  int ItemCount() const;
  // The record index a row shows, -1 for no such row.
  int ItemData(int row) const;
  // A cell's text as shown (Windows-1251), by the column's place in the list
  // (the model's column index) or by the column; empty for no such cell.
  std::string ItemText(int row, int section) const;
  std::string ItemText(int row, Column column) const;
  int HeaderItemCount() const;
  SortHeader* Header() const { return sort_header_; }
  ResultsModel* Model() const { return model_; }
  const QImage& UpArrow() const { return up_arrow_; }
  const QImage& DownArrow() const { return down_arrow_; }

 signals:
  // A double-click or a right-click of the left or right button on the rows
  // area; row is the row under the mouse, -1 when there is none.
  void ItemDoubleClicked(int row);
  void ItemRightClicked(int row);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  ResultsModel* model_;
  SortHeader* sort_header_;  // the view's header, as the sort header it is
  std::unique_ptr<RowSorter> sorter_;
  const CPhoneBase* base_ = nullptr;
  bool reverse_order_ = true;
  QImage up_arrow_;
  QImage down_arrow_;
};

}  // namespace abonix

#endif  // ABONIX_UI_SORT_LIST_H_
