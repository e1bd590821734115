// The main window: the search form, the results list and the title that
// serves as the status line. It creates the controls, routes the keys and
// wires the controls to the parts that do the work: the search, the name
// boxes, the actions on the results, the layout and the placement. It owns
// the loaded directory for its whole life.
#ifndef ABONIX_APP_PHONE_BOOK_DLG_H_
#define ABONIX_APP_PHONE_BOOK_DLG_H_

#include <QDialog>
#include <QIcon>
#include <QString>
#include <utility>
#include <vector>

#include "app/directory_places.h"
#include "directory/phone_base.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace abonix {

class CAutoCombo;
class CSortList;
class FormResizer;
class NameBoxes;
class ResultsActions;
class SearchFlow;
class TitleLine;
class WindowPlacement;

class CPhoneBookDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CPhoneBookDlg(QWidget* parent = nullptr);
  ~CPhoneBookDlg() override;

  // The directory file of a folder: "users.Zvon", or where a file system
  // tells case apart and that exact name is missing, the first file whose
  // name is "users.Zvon" in any case.
  static QString DirectoryFilePath(const QString& folder);
  // Where initialisation looks for the directory file, in order; the
  // places of this process unless set before.
  void SetDirectoryPlaces(std::vector<DirectoryPlace> places) { places_ = std::move(places); }
  // Looks in one folder alone, for users.Zvon in any letter case.
  void SetDirectoryFolder(const QString& folder);

  // Initialisation: the controls' contents, the directory load, the base
  // title and the stored placement. False when the directory did not load
  // (its message has been shown); the window then ends without running.
  bool OnInitDialog();
  // Initialises (unless done) and runs the window modally.
  int DoModal();
  // Whether initialisation failed to load the directory.
  bool LoadFailed() const { return load_failed_; }
  // The loaded directory (the viewer's benchmark waits for its indexes).
  const CPhoneBase& Directory() const { return base_; }

  // The OK command: the search.
  void OnOK();
  // The About window, modally over this one.
  void OnAbout();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
#ifdef Q_OS_WIN
  bool nativeEvent(const QByteArray& event_type, void* message, qintptr* result) override;
#endif

 private:
  // The template's controls, laid out in dialog units.
  void CreateControls();
  // The parts that work on the controls, and their connections.
  void CreateParts();
  // Loads the directory from the first place that has it; false after its
  // message has been shown.
  bool LoadDirectory();
  // Escape and Enter, before the control with the focus sees them; target
  // is the object the key was sent to. True when the key was used up.
  bool PreTranslateKey(QKeyEvent* event, QObject* target);
  // A control took the focus: the phone box means phone mode, a name box owner mode.
  void OnFocusIn(QObject* watched);

  // Controls, in template order.
  QGroupBox* phone_group_ = nullptr;
  QLineEdit* phone_box_ = nullptr;
  QGroupBox* owner_group_ = nullptr;
  CAutoCombo* surname_box_ = nullptr;
  CAutoCombo* first_name_box_ = nullptr;
  CAutoCombo* patronymic_box_ = nullptr;
  QComboBox* mode_box_ = nullptr;
  QPushButton* search_button_ = nullptr;
  CSortList* list_ = nullptr;

  // The parts, children of the window.
  TitleLine* title_ = nullptr;
  FormResizer* resizer_ = nullptr;
  WindowPlacement* placement_ = nullptr;
  NameBoxes* names_ = nullptr;
  SearchFlow* search_ = nullptr;
  ResultsActions* actions_ = nullptr;

  QIcon icon_;
  CPhoneBase base_;
  std::vector<DirectoryPlace> places_;
  bool initialised_ = false;
  bool load_failed_ = false;
};

}  // namespace abonix

#endif  // ABONIX_APP_PHONE_BOOK_DLG_H_
