/*
 * Shared helpers for the GUI tests. They build a sample directory in Windows-1251 and write and
 * read files as raw bytes. They also provide a presenter that records each message and save
 * request and answers from queues, a redirect of user settings into a temporary folder, and a
 * fixture that opens the viewer window on the sample. ScriptedPresenter installs itself with
 * SetPresenter when built and removes itself when destroyed, so it answers only during its
 * lifetime. SettingsScope must exist before a window reads or writes settings, so that window
 * placement and the export folder land in its folder. The widget finders look controls up by
 * object name and return null when a name is absent.
 */
#include "tests/gui/gui_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include "app/phone_book_dlg.h"
#include "directory/cp1251.h"
#include "ui/auto_combo.h"
#include "ui/sort_list.h"

namespace abonix {

// The directory and the results text use Windows-1251, so test literals written in UTF-8 go
// through this conversion.
std::string Cp(const char* utf8) { return Utf8ToCp1251(utf8); }

ZvonContents SampleContents() {
  ZvonContents c;
  // Records refer to these lists by position; for example, {3456789, 1, 2, 2} is иванова мария
  // ивановна.
  for (const char* name :
       {"иванов", "иванова", "ивлев", "петров", "smith", "ёлкин", "абрамов", "сидоров"}) {
    c.surnames.push_back(Cp(name));
  }
  for (const char* name : {"иван", "петр", "мария", "анна"}) c.first_names.push_back(Cp(name));
  for (const char* name : {"иванович", "петрович", "ивановна", "сергеевич"}) {
    c.patronymics.push_back(Cp(name));
  }
  // kNone lies beyond every name list and marks a missing name: record 4 has no patronymic, record
  // 5 no first name.
  constexpr uint32_t kNone = 64000;
  // number, surname, first name, patronymic
  c.records = {
      {1234567, 0, 0, 0},     {2345678, 3, 1, 1},     {3456789, 1, 2, 2}, {1234568, 0, 0, 0},
      {5555555, 4, 0, kNone}, {6666666, 5, kNone, 3}, {7777777, 6, 3, 2}, {1234569, 0, 0, 0},
      {2345678, 7, 1, 1},     {9999999, 2, 1, 0},
  };
  return c;
}

std::string SampleBytes() { return EncodeZvon(SampleContents()); }

bool WriteBytes(const QString& path, const std::string& bytes) {
  QFile file(path);
  // Truncate makes the new bytes replace the whole file. The result is false when the open fails
  // or fewer bytes than given are written.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

std::string ReadBytes(const QString& path) {
  QFile file(path);
  // An unreadable file yields an empty string, the same as an empty file.
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray data = file.readAll();
  return std::string(data.constData(), size_t(data.size()));
}

// ---- ScriptedPresenter ----

ScriptedPresenter::ScriptedPresenter() { SetPresenter(this); }

ScriptedPresenter::~ScriptedPresenter() { SetPresenter(nullptr); }

MessageAnswer ScriptedPresenter::ShowMessage(QWidget*, const QString& text, MessageIcon icon,
                                             MessageButtons buttons) {
  // The widget that had focus when the message came is recorded too, so tests can check where
  // focus was.
  shown.push_back({text, icon, buttons, QApplication::focusWidget()});
  // Queued answers are used first, in order. Without one, a yes/no question gets No and anything
  // else gets OK.
  if (!answers.empty()) {
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo : MessageAnswer::kOk;
}

QString ScriptedPresenter::GetSaveFileName(QWidget*, const SaveRequest& request) {
  // Every request is recorded, even one that is cancelled. With no queued name the empty result
  // counts as a cancelled dialog.
  save_requests.push_back(request);
  if (file_names.empty()) return {};
  const QString name = file_names.front();
  file_names.pop_front();
  return name;
}

// ---- SettingsScope ----

SettingsScope::SettingsScope() {
  // Both native and INI user-scope settings point at the temporary folder dir_, so any QSettings
  // written during the scope lands there.
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.path());
}

SettingsScope::~SettingsScope() = default;

QString SettingsScope::ConfigFile() const {
  return QSettings(QStringLiteral("Lunavik"), QStringLiteral("Abonix")).fileName();
}

// True once the config file exists, that is, once any setting has been written, not only the
// window group.
bool SettingsScope::HasStoredPlacement() const { return QFile::exists(ConfigFile()); }

void SettingsScope::Store(int x, int y, int w, int h, int z) {
  QSettings settings(QStringLiteral("Lunavik"), QStringLiteral("Abonix"));
  settings.beginGroup(QStringLiteral("Window"));
  settings.setValue(QStringLiteral("x"), x);
  settings.setValue(QStringLiteral("y"), y);
  settings.setValue(QStringLiteral("w"), w);
  settings.setValue(QStringLiteral("h"), h);
  settings.setValue(QStringLiteral("z"), z);
  settings.endGroup();
  // sync writes the file to disk at once, so a window created next reads these values.
  settings.sync();
}

std::vector<int> SettingsScope::Stored() const {
  QSettings settings(QStringLiteral("Lunavik"), QStringLiteral("Abonix"));
  settings.beginGroup(QStringLiteral("Window"));
  std::vector<int> values;
  for (const char* key : {"x", "y", "w", "h", "z"}) {
    bool ok = false;
    const int value = settings.value(QLatin1String(key)).toInt(&ok);
    // A key that is missing or not a number reads as -99999, so a test can tell it was not stored.
    values.push_back(ok ? value : -99999);
  }
  return values;
}

// ---- WindowFixture ----

WindowFixture::WindowFixture(const std::string& bytes) {
  // With empty bytes no file is written, and the window starts without a directory.
  if (!bytes.empty()) WriteBytes(folder.filePath(QStringLiteral("users.Zvon")), bytes);
  window = std::make_unique<CPhoneBookDlg>();
  window->SetDirectoryFolder(folder.path());
  initialised = window->OnInitDialog();
  // If loading fails the window stays hidden; tests check initialised.
  if (!initialised) return;
  window->show();
  window->activateWindow();
  // The result of waiting for activation is ignored, so the fixture carries on even if activation
  // times out.
  QApplication::setActiveWindow(window.get());
  (void)QTest::qWaitForWindowActive(window.get());
}

WindowFixture::~WindowFixture() {
  // The window is hidden before it is destroyed.
  if (window) window->hide();
  window.reset();
}

void TypeText(QWidget* widget, const QString& text) {
  for (QChar ch : text) {
    // Qt's key code of a character key is its capital's code point.
    const auto key = Qt::Key(ch.toUpper().unicode());
    // Sends a press and release carrying the character as its text, so the widget sees typed
    // input.
    QTest::sendKeyEvent(QTest::Click, widget, key, QString(ch), Qt::NoModifier);
  }
}

const QString kIdleTitle = QStringLiteral("Zvon (10 записей) - справочник мобильных телефонов");

void SearchPhone(CPhoneBookDlg& w, const QString& phone) {
  QLineEdit* box = PhoneBox(w);
  // The box gets focus as if tabbed into, then its text is set; Return starts the search.
  box->setFocus(Qt::TabFocusReason);
  box->setText(phone);
  QTest::keyClick(box, Qt::Key_Return);
}

void AnswerNextModal(std::function<void(QWidget*)> answer, int deadline_ms) {
  // The timer is parented to qApp so it outlives this call. It polls every 10 ms from the event
  // loop that the caller's modal window runs next.
  auto* poll = new QTimer(qApp);
  poll->setInterval(10);
  // The lambda is copied into the connection; the shared pointer keeps a single clock for all
  // copies.
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  // The timer stops and schedules its deletion before answer runs, so answer is called at most
  // once. After deadline_ms with no visible modal widget, it warns and gives up.
  QObject::connect(poll, &QTimer::timeout, [poll, clock, deadline_ms, answer] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal->isVisible()) {
      poll->stop();
      poll->deleteLater();
      answer(modal);
    } else if (clock->elapsed() > deadline_ms) {
      qWarning("no modal window came up within %d ms", deadline_ms);
      poll->stop();
      poll->deleteLater();
    }
  });
  poll->start();
}

QLineEdit* PhoneBox(const QWidget& window) {
  // Finds the child by object name and returns null when there is none; the finders below work the
  // same way.
  return window.findChild<QLineEdit*>(QStringLiteral("phoneBox"));
}

CAutoCombo* SurnameBox(const QWidget& window) {
  return window.findChild<CAutoCombo*>(QStringLiteral("surnameBox"));
}

CAutoCombo* FirstNameBox(const QWidget& window) {
  return window.findChild<CAutoCombo*>(QStringLiteral("firstNameBox"));
}

CAutoCombo* PatronymicBox(const QWidget& window) {
  return window.findChild<CAutoCombo*>(QStringLiteral("patronymicBox"));
}

QComboBox* SearchModeBox(const QWidget& window) {
  return window.findChild<QComboBox*>(QStringLiteral("searchModeBox"));
}

QPushButton* SearchButton(const QWidget& window) {
  return window.findChild<QPushButton*>(QStringLiteral("searchButton"));
}

CSortList* ResultsList(const QWidget& window) {
  return window.findChild<CSortList*>(QStringLiteral("resultsList"));
}

QGroupBox* PhoneGroup(const QWidget& window) {
  return window.findChild<QGroupBox*>(QStringLiteral("phoneGroup"));
}

QGroupBox* OwnerGroup(const QWidget& window) {
  return window.findChild<QGroupBox*>(QStringLiteral("ownerGroup"));
}

}  // namespace abonix
