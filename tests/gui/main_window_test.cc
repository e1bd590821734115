// The main window's start-up, its failures, the input modes, Escape and
// Enter, and the window's own menu.
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/about_dlg.h"
#include "app/name_boxes.h"
#include "app/phone_book_dlg.h"
#include "app/results_actions.h"
#include "app/search_flow.h"
#include "app/title_line.h"
#include "directory/phone_base.h"
#include "res/pictures.h"
#include "tests/gui/gui_fixture.h"
#include "ui/auto_combo.h"
#include "ui/menus.h"
#include "ui/qt_text.h"
#include "ui/sort_list.h"

using namespace abonix;

namespace {

// Closes the modal window that comes up next, reporting what it was.
void CloseNextModal(QString* class_name) {
  // Records the class name of the modal window, for example "abonix::CAboutDlg", then closes it so
  // the modal loop of the code under test returns. The QString that class_name points to must stay
  // alive until that window has come and gone.
  AnswerNextModal([class_name](QWidget* modal) {
    *class_name = QString::fromLatin1(modal->metaObject()->className());
    modal->close();
  });
}

}  // namespace

// Each private slot is one test; each slot ending in _data feeds rows to its namesake.
class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void startsWithBaseTitleAndTemplateState();
  void loadFailuresShowTheirMessageAndWriteNothing_data();
  void loadFailuresShowTheirMessageAndWriteNothing();
  void directoryFileNameMatchesRegardlessOfCase();
  void windowIconIsTheInstalledIcon();
  void qtPresenterCaptionsEveryBoxAbonix_data();
  void qtPresenterCaptionsEveryBoxAbonix();
  void focusSwitchesModesWithoutClearingFields();
  void firstFocusLoadsFirstNamesOnce();
  void escapeClearsTheFocusedField_data();
  void escapeClearsTheFocusedField();
  void escapeInAnOpenListClearsTheFieldAndKeepsTheList();  // the mode list keeps it
  void enterSearchesAndNeverCloses_data();
  void enterSearchesAndNeverCloses();
  void freeAreaMenuOffersAboutWithItsPrompt();
  void rightClickOnAControlOpensNoWindowMenu();
  void helpKeyOpensAbout();
};

void MainWindowTest::startsWithBaseTitleAndTemplateState() {
  WindowFixture f;
  QVERIFY(f.initialised);
  CPhoneBookDlg& w = *f.window;
  QCOMPARE(w.windowTitle(), kIdleTitle);
  // The base title counts the sample's ten records.
  QCOMPARE(FromCp1251(PartOf<TitleLine>(w).Base()), QStringLiteral("Zvon (10 записей)"));
  QCOMPARE(SearchModeBox(w)->count(), 4);
  const QStringList modes = {QStringLiteral("точный"), QStringLiteral("часть фамилии"),
                             QStringLiteral("начало фамилии"), QStringLiteral("конец фамилии")};
  for (int i = 0; i < 4; ++i) QCOMPARE(SearchModeBox(w)->itemText(i), modes[i]);
  QCOMPARE(SearchModeBox(w)->currentIndex(), 0);
  // Seven characters, the length of every number in the sample.
  QCOMPARE(PhoneBox(w)->maxLength(), 7);
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(PhoneBox(w)));
  // With the focus in the phone box the window is in phone mode: the phone frame is enabled and
  // the owner frame is greyed.
  QVERIFY(!PartOf<SearchFlow>(w).OwnerMode());
  QVERIFY(PhoneGroup(w)->isEnabled());
  QVERIFY(!OwnerGroup(w)->isEnabled());
  QVERIFY(!w.windowIcon().isNull());
  QCOMPARE(ResultsList(w)->HeaderItemCount(), 4);
  QCOMPARE(ResultsList(w)->ItemCount(), 0);
  // No surname list until a letter is typed, and no current row: copying
  // the row copies nothing.
  QCOMPARE(SurnameBox(w)->count(), 0);
  QCOMPARE(PartOf<ResultsActions>(w).CurrentRowText(), std::string());
}

void MainWindowTest::loadFailuresShowTheirMessageAndWriteNothing_data() {
  // The markers "<fifo>" and "<folder>" are not file contents. The test slot turns them into a
  // named pipe or a folder at the directory's file name.
  QTest::addColumn<QByteArray>("bytes");  // empty: no file at all; <fifo>, <folder>: one of those
  QTest::addColumn<QString>("message");
  QTest::addColumn<int>("icon");
  QTest::newRow("missing") << QByteArray() << "Can't load database file"
                           << int(MessageIcon::kExclamation);
  // What is not a regular file is refused at once: a FIFO without a writer
  // must not hold the start-up.
  QTest::newRow("FIFO") << QByteArray("<fifo>") << "Can't load database file"
                        << int(MessageIcon::kExclamation);
  QTest::newRow("folder") << QByteArray("<folder>") << "Can't load database file"
                          << int(MessageIcon::kExclamation);
  // Three bytes, shorter than the four-byte magic, count as a wrong format. A wrong magic counts
  // the same, whereas a correct magic followed by version 3, by version 5, or by nothing at all
  // gives one of the version messages.
  QTest::newRow("three bytes") << QByteArray("Zvo") << "Wrong format of database file"
                               << int(MessageIcon::kStop);
  QTest::newRow("wrong magic") << QByteArray("Zvan\x04\0\0", 7) << "Wrong format of database file"
                               << int(MessageIcon::kStop);
  QTest::newRow("version 3") << QByteArray("Zvon\x03", 5)
                             << "Old version of database file\nuse convertor first!"
                             << int(MessageIcon::kStop);
  QTest::newRow("version 5") << QByteArray("Zvon\x05", 5) << "Wrong version of database file"
                             << int(MessageIcon::kStop);
  QTest::newRow("magic only") << QByteArray("Zvon") << "Wrong version of database file"
                              << int(MessageIcon::kStop);
}

void MainWindowTest::loadFailuresShowTheirMessageAndWriteNothing() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, message);
  QFETCH(int, icon);
  QTemporaryDir folder;
  if (bytes == "<fifo>") {
    // QFile::encodeName converts the path to the local 8-bit form that the POSIX call takes.
    QCOMPARE(mkfifo(QFile::encodeName(folder.filePath("users.Zvon")).constData(), 0644), 0);
  } else if (bytes == "<folder>") {
    QVERIFY(QDir(folder.path()).mkdir("users.Zvon"));
  } else if (!bytes.isEmpty()) {
    QVERIFY(WriteBytes(folder.filePath("users.Zvon"), bytes.toStdString()));
  }
  // Only the cases where no usable file was found (missing, FIFO, folder) append the looked-up
  // path on a new line. Format and version errors show the bare message.
  if (bytes.isEmpty() || bytes.startsWith('<')) {
    // No file found (what is no regular file counts as none): the message
    // names the one place looked at.
    message += QLatin1Char('\n') + folder.filePath("users.Zvon");
  }
  // Declared before the window, so C++ destroys them after it.
  SettingsScope settings;
  ScriptedPresenter presenter;
  CPhoneBookDlg window;
  window.SetDirectoryFolder(folder.path());

  // A failed load makes OnInitDialog return false after exactly one box with an OK button. The
  // window then reports LoadFailed and shows zero records in its base title.
  QVERIFY(!window.OnInitDialog());
  QCOMPARE(int(presenter.shown.size()), 1);
  QCOMPARE(presenter.shown[0].text, message);
  QCOMPARE(int(presenter.shown[0].icon), icon);
  QCOMPARE(int(presenter.shown[0].buttons), int(MessageButtons::kOk));
  QVERIFY(window.LoadFailed());
  QCOMPARE(FromCp1251(PartOf<TitleLine>(window).Base()), QStringLiteral("Zvon (0 записей)"));

  // The window ends without running and stores no placement.
  QCOMPARE(window.DoModal(), int(QDialog::Rejected));
  QVERIFY(!window.isVisible());
  QVERIFY(!settings.HasStoredPlacement());
}

void MainWindowTest::directoryFileNameMatchesRegardlessOfCase() {
  QTemporaryDir folder;
  QVERIFY(WriteBytes(folder.filePath("USERS.zvon"), SampleBytes()));
  // Only "USERS.zvon" exists, and it is found despite the different case.
  QCOMPARE(CPhoneBookDlg::DirectoryFilePath(folder.path()), folder.filePath("USERS.zvon"));
  // The exact name wins over another spelling.
  QVERIFY(WriteBytes(folder.filePath("users.Zvon"), SampleBytes()));
  QCOMPARE(CPhoneBookDlg::DirectoryFilePath(folder.path()), folder.filePath("users.Zvon"));

  // A separate folder with a third spelling also loads fully through OnInitDialog, without any
  // message.
  QTemporaryDir other;
  QVERIFY(WriteBytes(other.filePath("Users.ZVON"), SampleBytes()));
  SettingsScope settings;
  ScriptedPresenter presenter;
  CPhoneBookDlg window;
  window.SetDirectoryFolder(other.path());
  QVERIFY(window.OnInitDialog());
  QVERIFY(
      window.windowTitle().startsWith(QStringLiteral("Zvon (10 записей)")));  // the records loaded
  QVERIFY(presenter.shown.empty());
}

void MainWindowTest::windowIconIsTheInstalledIcon() {
  WindowFixture f;
  QVERIFY(f.initialised);
  const QIcon icon = f.window->windowIcon();
  // The icon must hold exactly as many sizes as kAppIconSizes lists.
  QCOMPARE(int(icon.availableSizes().size()), int(std::size(kAppIconSizes)));
  // Each size, pixel for pixel, is the image that is installed into the
  // hicolor icon theme (compared premultiplied, as a pixmap holds it).
  for (int size : kAppIconSizes) {
    const QString installed =
        QStringLiteral(ABONIX_SOURCE_DIR "/dist/icons/hicolor/%1x%1/abonix.png").arg(size);
    const QImage expected = QImage(installed).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QVERIFY2(!expected.isNull(), qPrintable(installed));
    QCOMPARE(expected.size(), QSize(size, size));
    const QImage shown = icon.pixmap(QSize(size, size))
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // QImage equality compares size, format and every pixel, which is why both images are
    // converted to the same format first.
    QVERIFY2(shown == expected, qPrintable(installed));
  }
}

// Each row pairs a MessageIcon and MessageButtons value with the QMessageBox icon and buttons it
// must produce.
void MainWindowTest::qtPresenterCaptionsEveryBoxAbonix_data() {
  QTest::addColumn<int>("icon");
  QTest::addColumn<int>("buttons");
  QTest::addColumn<int>("qtIcon");
  QTest::addColumn<int>("qtButtons");
  QTest::newRow("exclamation") << int(MessageIcon::kExclamation) << int(MessageButtons::kOk)
                               << int(QMessageBox::Warning) << int(QMessageBox::Ok);
  QTest::newRow("stop") << int(MessageIcon::kStop) << int(MessageButtons::kOk)
                        << int(QMessageBox::Critical) << int(QMessageBox::Ok);
  QTest::newRow("question") << int(MessageIcon::kQuestion) << int(MessageButtons::kYesNo)
                            << int(QMessageBox::Question)
                            << int(QMessageBox::Yes | QMessageBox::No);
}

void MainWindowTest::qtPresenterCaptionsEveryBoxAbonix() {
  QFETCH(int, icon);
  QFETCH(int, buttons);
  QFETCH(int, qtIcon);
  QFETCH(int, qtButtons);
  // With no scripted presenter, the test expects CurrentPresenter to show a real QMessageBox,
  // which the answer below inspects and then clicks.
  SetPresenter(nullptr);
  QString caption, text;
  int seen_icon = -1, seen_buttons = -1;
  AnswerNextModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr) return;
    caption = box->windowTitle();
    text = box->text();
    seen_icon = box->icon();
    seen_buttons = int(box->standardButtons());
    // Clicks Yes when the box offers it and OK otherwise, so the expected answer is kYes for the
    // yes/no row and kOk for the others.
    box->button(box->standardButtons() & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)
        ->click();
  });
  // The text contains a newline and a bold tag, and the box's text must equal it unchanged.
  const QString message =
      QStringLiteral("Old version of database file\nuse <b>convertor</b> first!");
  const MessageAnswer answer =
      CurrentPresenter().ShowMessage(nullptr, message, MessageIcon(icon), MessageButtons(buttons));
  QCOMPARE(caption, QStringLiteral("Abonix"));
  QCOMPARE(text, message);
  QCOMPARE(seen_icon, qtIcon);
  QCOMPARE(seen_buttons, qtButtons);
  QCOMPARE(int(answer),
           int(buttons == int(MessageButtons::kYesNo) ? MessageAnswer::kYes : MessageAnswer::kOk));
}

void MainWindowTest::focusSwitchesModesWithoutClearingFields() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // Typed key by key, as a user would type it, rather than set directly.
  TypeText(PhoneBox(w), "1234567");
  SurnameBox(w)->SetText(QStringLiteral("иванов"));

  // Tab moves the focus into the surname box and switches to owner mode. The phone box becomes
  // read-only but keeps its text, and the two frames swap their enabled state.
  QTest::keyClick(PhoneBox(w), Qt::Key_Tab);  // into the surname box
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(SurnameBox(w)));
  QVERIFY(PartOf<SearchFlow>(w).OwnerMode());
  QVERIFY(PhoneBox(w)->isReadOnly());
  QCOMPARE(PhoneBox(w)->text(), QStringLiteral("1234567"));
  QVERIFY(!PhoneGroup(w)->isEnabled());
  QVERIFY(OwnerGroup(w)->isEnabled());
  QVERIFY(PhoneBox(w)->isEnabled());  // greying a frame leaves its field usable
  // Read-only, the field shows the window's face instead of white.
  auto field_colour = [&] {
    const QImage shot = PhoneBox(w)->grab().toImage();
    const QPoint inside(PhoneBox(w)->width() - 6, PhoneBox(w)->height() / 2);
    return QColor(shot.pixel(inside * shot.devicePixelRatio()));
  };
  QCOMPARE(field_colour(), w.palette().color(QPalette::Window));

  // The search-mode box, the button and the list change nothing.
  for (QWidget* other :
       std::initializer_list<QWidget*>{SearchModeBox(w), SearchButton(w), ResultsList(w)}) {
    other->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), other);
    QVERIFY(PartOf<SearchFlow>(w).OwnerMode());
  }

  // A click still works on the read-only phone box and switches back to phone mode. The surname
  // typed earlier survives the switch.
  QTest::mouseClick(PhoneBox(w), Qt::LeftButton);  // read-only, and still returns to phone mode
  QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(PhoneBox(w)));
  QVERIFY(!PartOf<SearchFlow>(w).OwnerMode());
  QVERIFY(!PhoneBox(w)->isReadOnly());
  QCOMPARE(field_colour(), w.palette().color(QPalette::Base));
  QVERIFY(field_colour() != w.palette().color(QPalette::Window));
  QVERIFY(PhoneGroup(w)->isEnabled());
  QVERIFY(!OwnerGroup(w)->isEnabled());
  QCOMPARE(SurnameBox(w)->Text(), QStringLiteral("иванов"));

  // Starting each time from phone mode, focusing either of the other two name boxes also switches
  // to owner mode.
  for (CAutoCombo* box : {FirstNameBox(w), PatronymicBox(w)}) {
    PhoneBox(w)->setFocus(Qt::TabFocusReason);
    QVERIFY(!PartOf<SearchFlow>(w).OwnerMode());
    box->setFocus(Qt::TabFocusReason);
    QVERIFY(PartOf<SearchFlow>(w).OwnerMode());
  }
}

void MainWindowTest::firstFocusLoadsFirstNamesOnce() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  QCOMPARE(FirstNameBox(w)->count(), 0);
  QCOMPARE(PatronymicBox(w)->count(), 0);
  QCOMPARE(SurnameBox(w)->count(), 0);

  FirstNameBox(w)->setFocus(Qt::TabFocusReason);
  // The sample has four distinct first names, since record 5 has none. Sorted, they are анна,
  // иван, мария, петр. The stored indices, анна 3 and петр 1, match the order in which the names
  // first appear in the records.
  QCOMPARE(FirstNameBox(w)->count(), 4);
  QCOMPARE(PatronymicBox(w)->count(), 0);
  QCOMPARE(SurnameBox(w)->count(), 0);  // the surname box loads by letter, not on focus
  // Sorted, each entry carrying its array index.
  QCOMPARE(FirstNameBox(w)->itemText(0), QStringLiteral("анна"));
  QCOMPARE(FirstNameBox(w)->itemData(0).toInt(), 3);
  QCOMPARE(FirstNameBox(w)->itemText(3), QStringLiteral("петр"));
  QCOMPARE(FirstNameBox(w)->itemData(3).toInt(), 1);

  // A later focus does not load again: the selection made meanwhile survives.
  FirstNameBox(w)->setCurrentIndex(2);
  PhoneBox(w)->setFocus(Qt::TabFocusReason);
  FirstNameBox(w)->setFocus(Qt::TabFocusReason);
  QCOMPARE(FirstNameBox(w)->currentIndex(), 2);

  SurnameBox(w)->setFocus(Qt::TabFocusReason);
  QCOMPARE(SurnameBox(w)->count(), 0);
  PatronymicBox(w)->setFocus(Qt::TabFocusReason);
  // The patronymic box loads on its first focus: four distinct patronymics.
  QCOMPARE(PatronymicBox(w)->count(), 4);
}

void MainWindowTest::escapeClearsTheFocusedField_data() {
  QTest::addColumn<QString>("focus");  // object name of the focused control
  QTest::addColumn<bool>("shift");
  // Each letter in this column marks one field that must be empty after the key.
  QTest::addColumn<QString>("cleared");  // letters: p phone, s surname, f first, o patronymic
  QTest::newRow("phone") << "phoneBox" << false << "p";
  QTest::newRow("surname") << "surnameBox" << false << "s";
  QTest::newRow("first name") << "firstNameBox" << false << "f";
  QTest::newRow("patronymic") << "patronymicBox" << false << "o";
  QTest::newRow("search mode") << "searchModeBox" << false << "";
  QTest::newRow("button") << "searchButton" << false << "";
  QTest::newRow("list") << "resultsList" << false << "";
  // Shift+Escape clears the three owner fields and leaves the phone, whatever has the focus, even
  // the phone box or the button.
  QTest::newRow("shift in phone") << "phoneBox" << true << "sfo";
  QTest::newRow("shift on button") << "searchButton" << true << "sfo";
  QTest::newRow("shift in surname") << "surnameBox" << true << "sfo";
}

void MainWindowTest::escapeClearsTheFocusedField() {
  QFETCH(QString, focus);
  QFETCH(bool, shift);
  QFETCH(QString, cleared);
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // All four fields are filled first. Index 1 of the sorted first names is "иван".
  PhoneBox(w)->setText(QStringLiteral("1234567"));
  SurnameBox(w)->SetText(QStringLiteral("иванов"));
  FirstNameBox(w)->setFocus(Qt::TabFocusReason);  // loads the first names
  FirstNameBox(w)->setCurrentIndex(1);            // "иван"
  PatronymicBox(w)->SetText(QStringLiteral("иванович"));
  // Found by object name; QVERIFY stops the row when no such control exists.
  QWidget* target = w.findChild<QWidget*>(focus);
  QVERIFY(target);
  target->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), target);

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape,
                  shift ? Qt::ShiftModifier : Qt::NoModifier);

  // Escape never closes the dialog: it stays visible and its result stays 0.
  QVERIFY(w.isVisible());
  QCOMPARE(w.result(), 0);
  QCOMPARE(PhoneBox(w)->text().isEmpty(), cleared.contains('p'));
  QCOMPARE(SurnameBox(w)->Text().isEmpty(), cleared.contains('s'));
  QCOMPARE(FirstNameBox(w)->Text().isEmpty(), cleared.contains('f'));
  QCOMPARE(PatronymicBox(w)->Text().isEmpty(), cleared.contains('o'));
  // Clearing a text keeps the list and the selection.
  QCOMPARE(FirstNameBox(w)->count(), 4);
  QCOMPARE(FirstNameBox(w)->currentIndex(), 1);
  QCOMPARE(SearchButton(w)->text(), QStringLiteral("Искать"));
  QCOMPARE(SearchModeBox(w)->currentIndex(), 0);
}

void MainWindowTest::escapeInAnOpenListClearsTheFieldAndKeepsTheList() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  CAutoCombo* box = FirstNameBox(w);
  box->setFocus(Qt::TabFocusReason);
  box->SetText(QStringLiteral("ив"));
  box->showPopup();
  QTRY_VERIFY(box->view()->isVisible());
  // The key goes to the open list's view, and the box still clears its field while the list stays
  // open.
  QTest::keyClick(box->view(), Qt::Key_Escape);
  QCOMPARE(box->Text(), QString());
  QVERIFY(box->view()->isVisible());  // the list does not get the key
  QVERIFY(w.isVisible());
  // Its own Enter still takes the highlighted entry, without searching.
  box->view()->setCurrentIndex(box->view()->model()->index(1, 0));
  QTest::keyClick(box->view(), Qt::Key_Return);
  QTRY_VERIFY(!box->view()->isVisible());
  QCOMPARE(box->currentIndex(), 1);
  QCOMPARE(box->Text(), QStringLiteral("иван"));
  QCOMPARE(w.windowTitle(), kIdleTitle);

  // The search-mode list swallows Escape too: it stays open, and neither the
  // mode nor any field changes.
  QComboBox* modes = SearchModeBox(w);
  modes->setFocus(Qt::TabFocusReason);
  // Mode 2 is chosen before the list opens. Escape must leave both that mode and the first-name
  // text as they are.
  modes->setCurrentIndex(2);
  modes->showPopup();
  QTRY_VERIFY(modes->view()->isVisible());
  QTest::keyClick(modes->view(), Qt::Key_Escape);
  QVERIFY(modes->view()->isVisible());
  QCOMPARE(modes->currentIndex(), 2);
  QCOMPARE(box->Text(), QStringLiteral("иван"));
  QVERIFY(w.isVisible());
  modes->view()->setCurrentIndex(modes->view()->model()->index(3, 0));
  QTest::keyClick(modes->view(), Qt::Key_Return);  // its own Enter chooses
  QTRY_VERIFY(!modes->view()->isVisible());
  QCOMPARE(modes->currentIndex(), 3);
  QCOMPARE(w.windowTitle(), kIdleTitle);
}

// Enter and Return from the phone box, the button, the mode box and the list must each run a
// search.
void MainWindowTest::enterSearchesAndNeverCloses_data() {
  QTest::addColumn<QString>("focus");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::newRow("return in phone") << "phoneBox" << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("keypad enter in phone")
      << "phoneBox" << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
  QTest::newRow("return on button") << "searchButton" << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("return in mode box")
      << "searchModeBox" << int(Qt::Key_Return) << int(Qt::NoModifier);
  QTest::newRow("return in list") << "resultsList" << int(Qt::Key_Return) << int(Qt::NoModifier);
}

void MainWindowTest::enterSearchesAndNeverCloses() {
  QFETCH(QString, focus);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // 9999999 belongs only to record 9, so every row expects one result carrying data 9.
  TypeText(PhoneBox(w), "9999999");
  QWidget* target = w.findChild<QWidget*>(focus);
  target->setFocus(Qt::TabFocusReason);

  QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));

  // The dialog stays open with result 0 rather than being accepted by Enter.
  QVERIFY(w.isVisible());
  QCOMPARE(w.result(), 0);
  QCOMPARE(ResultsList(w)->ItemCount(), 1);
  QCOMPARE(ResultsList(w)->ItemData(0), 9);
  // While results are shown, the title adds the found count after the base.
  QVERIFY(w.windowTitle().startsWith(QStringLiteral("Zvon (10 записей): найдено 1 (")));
}

void MainWindowTest::freeAreaMenuOffersAboutWithItsPrompt() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  QStringList texts;
  QString prompt, after_close, opened;
  // Every title change is recorded, and the menu's items are added to the same list.
  connect(w.window(), &QWidget::windowTitleChanged, [&](const QString& t) { texts << t; });
  connect(&PartOf<ResultsActions>(*f.window), &ResultsActions::MenuAboutToOpen, [&](QMenu* menu) {
    // The zero-delay timer runs once the menu's own event loop is running. Because the menu is the
    // context, the timer is dropped if the menu is destroyed first.
    QTimer::singleShot(0, menu, [&, menu] {
      QStringList items;
      for (QAction* a : menu->actions()) items << a->text();
      // The items are joined with "|". The later contains() matches "&О программе..." only as a
      // whole entry, so a menu with more items would give a longer string that does not match.
      texts << items.join('|');
      QAction* about = FindCommand(menu, 16);
      QVERIFY(about);
      menu->setActiveAction(about);
      // The title is read while the item is active, to catch the prompt the window shows for it.
      prompt = w.windowTitle();
      // The close must be armed before Return, because the About dialog runs modally inside
      // keyClick.
      CloseNextModal(&opened);
      QTest::keyClick(menu, Qt::Key_Return);
    });
  });
  // A point of the window outside every control: the gap under the phone group.
  const QPoint free_point(w.width() - 3, 3);
  QVERIFY(w.childAt(free_point) == nullptr || qobject_cast<QGroupBox*>(w.childAt(free_point)));
  // sendEvent is synchronous, so the menu, its timer and the About dialog have all finished before
  // the checks.
  QContextMenuEvent event(QContextMenuEvent::Mouse, free_point, w.mapToGlobal(free_point));
  QApplication::sendEvent(&w, &event);

  QVERIFY(texts.contains(QStringLiteral("&О программе...")));
  QCOMPARE(prompt, QStringLiteral("Zvon (10 записей) - информация о программе"));
  QCOMPARE(opened, QStringLiteral("abonix::CAboutDlg"));
  QCOMPARE(w.windowTitle(), kIdleTitle);  // the closing menu restores the idle title
}

void MainWindowTest::rightClickOnAControlOpensNoWindowMenu() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  int menus = 0;
  connect(&PartOf<ResultsActions>(*f.window), &ResultsActions::MenuAboutToOpen, [&](QMenu* menu) {
    ++menus;
    // Closes any menu that does open, so a failing run does not stay inside the menu loop.
    QTimer::singleShot(0, menu, &QMenu::close);
  });
  const QPoint on_button = SearchButton(w)->geometry().center();
  // The event's position is local to the button; its global position is taken from the button's
  // centre in the window.
  QContextMenuEvent event(QContextMenuEvent::Mouse, SearchButton(w)->rect().center(),
                          w.mapToGlobal(on_button));
  QApplication::sendEvent(SearchButton(w), &event);
  QCOMPARE(menus, 0);
}

void MainWindowTest::helpKeyOpensAbout() {
  WindowFixture f;
  QString opened;
  CloseNextModal(&opened);
  // F1 in the phone box opens the About dialog modally. CloseNextModal, armed above, closes it and
  // records its class.
  QTest::keyClick(PhoneBox(*f.window), Qt::Key_F1);
  QCOMPARE(opened, QStringLiteral("abonix::CAboutDlg"));
  // The main window stays open once the About dialog has closed.
  QVERIFY(f.window->isVisible());
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed for
// the Q_OBJECT class declared in this .cc file.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
