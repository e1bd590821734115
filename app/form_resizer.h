// How the main window's controls follow its size: the layout table of
// ui/form_layout.h applied to the change of the client area, and the results
// list's columns fitted to the list.
#ifndef ABONIX_APP_FORM_RESIZER_H_
#define ABONIX_APP_FORM_RESIZER_H_

#include <QObject>
#include <QRect>
#include <QSize>
#include <map>

class QWidget;

namespace abonix {

class CSortList;

// The kinds of size change the layout is told about.
enum SizeType { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

class FormResizer : public QObject {
  Q_OBJECT

 public:
  // Lays out the controls of window, whose child it becomes.
  explicit FormResizer(QWidget* window);

  // A control the layout table names by its identifier.
  void AddControl(int id, QWidget* control);
  // The control with a template identifier, or nullptr.
  QWidget* Control(int id) const;
  // The window at its template size: the smallest it can be made, and the
  // client area later changes are measured from; the list's first column
  // widths, fitted.
  void Start(CSortList* list);
  // Lays the controls out after the client area became cx × cy.
  void OnSize(int type, int cx, int cy);
  // Shares the list's width beside column 0 equally among the other columns.
  void FitColumns();
  // The client area the controls were last laid out for.
  QRect LastClientRect() const { return last_client_; }

 private:
  QWidget* window_;
  CSortList* list_ = nullptr;
  std::map<int, QWidget*> controls_;
  QRect last_client_;
};

}  // namespace abonix

#endif  // ABONIX_APP_FORM_RESIZER_H_
