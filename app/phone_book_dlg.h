// The main window: the search form, the results list and the title that
// serves as the status line. It owns the loaded directory and the results of
// the last search for its whole life.
#ifndef ABONIX_APP_PHONE_BOOK_DLG_H_
#define ABONIX_APP_PHONE_BOOK_DLG_H_

#include <QDialog>
#include <QIcon>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/directory_places.h"
#include "directory/phone_base.h"

class QGroupBox;
class QLineEdit;
class QComboBox;
class QMenu;
class QPushButton;

namespace abonix {

class CAutoCombo;
class CSortList;

// The kinds of size change the layout is told about.
enum SizeType { kSizeRestored = 0, kSizeMinimized = 1, kSizeMaximized = 2 };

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
  bool LoadFailed() const { return load_failed_; }
  bool LoadDirectory();

  // The title: the idle text, the count found, the progress or the time.
  void SetStatus(int found, int value, bool percent);
  // The title with a menu item's prompt (Windows-1251).
  void ShowPrompt(const std::string& text);
  // A highlighted menu item (0 when the menu closes): its prompt, or the idle title.
  void OnMenuSelect(int item_id);

  // Phone mode (false) or owner mode (true).
  void SetOwnerMode(bool on);
  bool OwnerMode() const { return owner_mode_; }

  // The OK command: the search.
  void OnOK();
  // The About window, modally over this one.
  void OnAbout();

  // Lays the controls out after the client area became cx × cy.
  void OnSize(int type, int cx, int cy);
  void FitColumns();
  void RestorePlacement();
  // What closing the window stores.
  void SavePlacement();

  void ShowResults();
  void FillNameBox(CAutoCombo& box, const std::vector<std::string>& names, char letter);
  void OnEditChangeSurname();

  // Copy and export.
  std::string GetRowText() const;
  std::string BuildResultsText();
  bool CopyToClipboard(const std::string& text);
  void OnCopyItem();
  void OnCopyAll();
  void OnSaveAll();
  // The row commands.
  void OnDblclkList(int row);
  void OnRclickList(int row);
  void OnFindOtherPhones();
  void OnCommand(int command);

  // Read access for the program's parts and its tests.
  const std::vector<int32_t>& SearchResults() const { return search_results_; }
  const std::string& BaseTitle() const { return base_title_; }
  int CurrentItem() const { return current_item_; }
  int SearchMode() const { return search_mode_; }
  char SurnameLetter() const { return surname_letter_; }
  const CPhoneBase& Directory() const { return base_; }
  // The template's size, the smallest the window can be made (client area).
  QSize MinimumTrackSize() const { return min_track_size_; }
  QRect LastClientRect() const { return last_client_; }
  // The control with a template identifier, or nullptr.
  QWidget* Control(int id) const;
  QLineEdit* PhoneBox() const { return phone_box_; }
  CAutoCombo* SurnameBox() const { return surname_box_; }
  CAutoCombo* FirstNameBox() const { return first_name_box_; }
  CAutoCombo* PatronymicBox() const { return patronymic_box_; }
  QComboBox* SearchModeBox() const { return mode_box_; }
  QPushButton* SearchButton() const { return search_button_; }
  CSortList* List() const { return list_; }
  QGroupBox* PhoneGroup() const { return phone_group_; }
  QGroupBox* OwnerGroup() const { return owner_group_; }

 signals:
  // A pop-up menu of this window is about to open (tests answer it).
  void MenuAboutToOpen(QMenu* menu);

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
  void CreateControls();
  // Sets the restored outer rectangle again once the frame is known; false
  // until the window stands there.
  bool ApplyPendingOuterSize();
  void PollPendingOuterSize();
  // The frame around the client area; null while the platform does not know it.
  QMargins FrameMargins() const;
  // Remembers the frame of the window in its normal state.
  void NoteNormalFrame();
  // Moves the form's values into the controls (false) or out of them (true).
  void UpdateData(bool save);
  // Escape and Enter, before the control with the focus sees them; target
  // is the object the key was sent to. True when the key was used up.
  bool PreTranslateKey(QKeyEvent* event, QObject* target);
  void OnFocusIn(QObject* watched);
  CAutoCombo* NameBoxOf(QObject* object) const;
  // Runs a pop-up menu at a screen position and returns the command chosen, 0 for none.
  int RunMenu(QMenu* menu, const QPoint& position);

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
  std::map<int, QWidget*> controls_;

  int search_mode_ = -1;
  QIcon icon_;
  CPhoneBase base_;
  std::string base_title_;
  char surname_letter_ = 0;
  int current_item_ = -1;
  bool owner_mode_ = false;
  QSize min_track_size_;
  QRect last_client_;
  std::vector<int32_t> search_results_;

  QRect pending_outer_;  // the restored outer rectangle, until it holds
  QMargins normal_frame_;
  std::vector<DirectoryPlace> places_;
  bool initialised_ = false;
  bool load_failed_ = false;
};

}  // namespace abonix

#endif  // ABONIX_APP_PHONE_BOOK_DLG_H_
