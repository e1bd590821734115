// What assistive technology sees of a RowsView: a table whose cells are the
// view's cells, made when asked for and let go when the rows change, and
// whose column descriptions are the header's texts.
#ifndef ABONIX_UI_ROWS_VIEW_ACCESSIBLE_H_
#define ABONIX_UI_ROWS_VIEW_ACCESSIBLE_H_

#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>

namespace abonix {

class RowsView;

class RowsViewAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit RowsViewAccessible(RowsView* view);
  ~RowsViewAccessible() override;

  // The factory Qt asks for a RowsView's interface (installed by the view).
  static QAccessibleInterface* Factory(const QString& class_name, QObject* object);

  void* interface_cast(QAccessible::InterfaceType type) override;
  QAccessible::Role role() const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;

  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override;
  int selectedCellCount() const override;
  QList<QAccessibleInterface*> selectedCells() const override;
  QString columnDescription(int column) const override;
  QString rowDescription(int) const override { return {}; }
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override;
  int columnCount() const override;
  int rowCount() const override;
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override;
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int row) const override;
  bool selectRow(int row) override;
  bool selectColumn(int) override { return false; }
  bool unselectRow(int row) override;
  bool unselectColumn(int) override { return false; }
  // Any change of the rows lets every cell go.
  void modelChange(QAccessibleTableModelChangeEvent* event) override;

 private:
  RowsView* View() const;
  void LetCellsGo();

  mutable QHash<qint64, QAccessible::Id> cells_;  // by row * columns + column
};

}  // namespace abonix

#endif  // ABONIX_UI_ROWS_VIEW_ACCESSIBLE_H_
