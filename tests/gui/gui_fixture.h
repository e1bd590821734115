// Shared pieces of the viewer's tests: a small directory whose every record
// is known, a presenter that answers message boxes and the save dialog, and
// settings kept in a temporary folder.
#ifndef ABONIX_TESTS_GUI_GUI_FIXTURE_H_
#define ABONIX_TESTS_GUI_GUI_FIXTURE_H_

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "directory/zvon_writer.h"
#include "ui/presenter.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

namespace abonix {

class CAutoCombo;
class CPhoneBookDlg;
class CSortList;

// Ten records over eight surnames (stored lower case, Windows-1251):
//
//   record  number   surname   first name  patronymic
//   0       1234567  иванов    иван        иванович
//   1       2345678  петров    петр        петрович
//   2       3456789  иванова   мария       ивановна
//   3       1234568  иванов    иван        иванович
//   4       5555555  smith     иван        (none)
//   5       6666666  ёлкин     (none)      сергеевич
//   6       7777777  абрамов   анна        ивановна
//   7       1234569  иванов    иван        иванович
//   8       2345678  сидоров   петр        петрович
//   9       9999999  ивлев     петр        иванович
ZvonContents SampleContents();
std::string SampleBytes();

// Windows-1251 bytes of UTF-8 text.
std::string Cp(const char* utf8);

// Writes bytes as a file; false on failure.
bool WriteBytes(const QString& path, const std::string& bytes);
std::string ReadBytes(const QString& path);

// Answers message boxes and save dialogs from queues and keeps what was shown.
class ScriptedPresenter : public Presenter {
 public:
  struct Shown {
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
    QWidget* focus;  // the focus widget when the box came up
  };

  ScriptedPresenter();
  ~ScriptedPresenter() override;

  MessageAnswer ShowMessage(QWidget* parent, const QString& text, MessageIcon icon,
                            MessageButtons buttons) override;
  QString GetSaveFileName(QWidget* parent, const SaveRequest& request) override;

  std::deque<MessageAnswer> answers;  // empty: OK, and No to a question
  std::deque<QString> file_names;     // empty: cancelled
  std::vector<Shown> shown;
  std::vector<SaveRequest> save_requests;
};

// Settings of the run kept in a temporary folder.
class SettingsScope {
 public:
  SettingsScope();
  ~SettingsScope();
  QString ConfigFile() const;
  bool HasStoredPlacement() const;
  void Store(int x, int y, int w, int h, int z);
  // "x", "y", "w", "h", "z" as stored, missing ones as -99999.
  std::vector<int> Stored() const;

 private:
  QTemporaryDir dir_;
};

// A main window over the sample directory (or given bytes), initialised and
// shown, active, with the focus in the phone box.
struct WindowFixture {
  explicit WindowFixture(const std::string& bytes = SampleBytes());
  ~WindowFixture();

  QTemporaryDir folder;
  SettingsScope settings;
  ScriptedPresenter presenter;
  std::unique_ptr<CPhoneBookDlg> window;
  bool initialised = false;
};

// Types text into the focused widget of window key by key, Cyrillic included.
void TypeText(QWidget* widget, const QString& text);

// The window title of the sample directory while idle.
extern const QString kIdleTitle;

// Types phone into the phone box and presses Enter, as a user searches.
void SearchPhone(CPhoneBookDlg& w, const QString& phone);

// Answers the modal window that comes up next: looks for it every 10 ms and,
// once it is visible, runs answer on it, which must close it. Looking stops
// at the deadline, so a window that never comes fails the test on what answer
// would have recorded instead of leaving it hanging.
void AnswerNextModal(std::function<void(QWidget*)> answer, int deadline_ms = 5000);

// The main window's controls, found by their object names as a user finds
// them by their place; nullptr when the window has no such control.
QLineEdit* PhoneBox(const QWidget& window);
CAutoCombo* SurnameBox(const QWidget& window);
CAutoCombo* FirstNameBox(const QWidget& window);
CAutoCombo* PatronymicBox(const QWidget& window);
QComboBox* SearchModeBox(const QWidget& window);
QPushButton* SearchButton(const QWidget& window);
CSortList* ResultsList(const QWidget& window);
QGroupBox* PhoneGroup(const QWidget& window);
QGroupBox* OwnerGroup(const QWidget& window);

// The one part of a type that the window wires (its search, name boxes,
// actions, layout or title); the test fails when there is none.
template <typename Part>
Part& PartOf(const QWidget& window) {
  Part* part = window.findChild<Part*>();
  if (part == nullptr) qFatal("the window has no part of the type asked for");
  return *part;
}

}  // namespace abonix

#endif  // ABONIX_TESTS_GUI_GUI_FIXTURE_H_
