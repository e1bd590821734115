// Searches run from the window: the title texts, the rows and their order,
// the messages with their icons and the focus they leave, the confirmation
// and the wait cursor.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/about_dlg.h"
#include "app/phone_book_dlg.h"
#include "app/results_actions.h"
#include "app/search_flow.h"
#include "app/title_line.h"
#include "tests/gui/gui_fixture.h"
#include "ui/auto_combo.h"
#include "ui/sort_list.h"

using namespace abonix;

namespace {

// The message expected for every refused phone text except six wildcards, which gets its own text.
const QString kBadPhone = QStringLiteral(
    "Поиск ведется лишь по номерам вида Nхххххх, где N=1-9,\n"
    "в шаблоне номера разрешено использовать символ '?'");

// Reads the record index stored in each row from top to bottom. The checks therefore see the
// displayed order, not the order found that Results() returns.
std::vector<int> ListRecords(const CPhoneBookDlg& w) {
  std::vector<int> records;
  for (int row = 0; row < ResultsList(w)->ItemCount(); ++row)
    records.push_back(ResultsList(w)->ItemData(row));
  return records;
}

// Fills the owner form as a user would leave it, then runs the search.
void OwnerSearch(CPhoneBookDlg& w, const QString& surname, const QString& first,
                 const QString& patronymic, int mode) {
  // With the surname box focused, the flow reports owner mode
  // (ownerModeWithEmptyNamesSearchesThePhone checks this), so the focus is set before the form is
  // filled and the button is clicked.
  SurnameBox(w)->setFocus(Qt::TabFocusReason);
  SurnameBox(w)->SetText(surname);
  FirstNameBox(w)->SetText(first);
  PatronymicBox(w)->SetText(patronymic);
  // Mode is the search-mode combo index: 0 is the exact owner search, 1 part of a surname, 2 a
  // surname beginning, 3 a surname ending, as the tests below use them.
  SearchModeBox(w)->setCurrentIndex(mode);
  // The search runs from a button click, not Return, so the surname box keeps the focus it was
  // given above.
  QTest::mouseClick(SearchButton(w), Qt::LeftButton);
}

// The finished title ends with the elapsed milliseconds, which vary from run to run, so it is
// matched by pattern. With found = 3, "Zvon (10 записей): найдено 3 (12 мс)" matches, while a
// progress title ending "(100%)" does not.
bool IsTimingTitle(const QString& title, int found) {
  return QRegularExpression(
             QStringLiteral("^Zvon \\(10 записей\\): найдено %1 \\(\\d+ мс\\)$").arg(found))
      .match(title)
      .hasMatch();
}

}  // namespace

// Every slot builds its own WindowFixture, so no window state passes from one test to the next.
// The fixture's presenter records the messages the window raises and hands out the answers queued
// in it.
class SearchTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest runs each *_data slot first, then the slot of the same name once per row it adds.
  void phoneNumberFindsItsLastRecord_data();
  void phoneNumberFindsItsLastRecord();
  void refusedPhoneTextsLeaveTheTitle_data();
  void refusedPhoneTextsLeaveTheTitle();
  void patternListsAscendingWithProgressUnderTheWaitCursor();
  void sevenWildcardsListEveryRecord();
  void ownerExactListsThePersonsNumbers();
  void ownerExactUnknownNameFocusesItsBox_data();
  void ownerExactUnknownNameFocusesItsBox();
  void ownerModeWithEmptyNamesSearchesThePhone();
  void shortScanAsksFirst_data();
  void shortScanAsksFirst();
  void scanModesListSurnamesLastToFirst();
  void hiddenSurnameOpensAboutAndIsCleared();
  void newSearchClearsTheOldRows();
};

void SearchTest::phoneNumberFindsItsLastRecord_data() {
  QTest::addColumn<QString>("phone");
  QTest::addColumn<int>("record");  // -1: none
  QTest::newRow("unique") << "1234567" << 0;
  // Two records share this number, and only record 8, the later one, is listed.
  QTest::newRow("shared by records 1 and 8") << "2345678" << 8;
  QTest::newRow("absent") << "8888888" << -1;
}

void SearchTest::phoneNumberFindsItsLastRecord() {
  QFETCH(QString, phone);
  QFETCH(int, record);
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  TypeText(PhoneBox(w), phone);
  QTest::keyClick(PhoneBox(w), Qt::Key_Return);
  // A record of -1 expects an empty list; any other value expects exactly that one record.
  QCOMPARE(ListRecords(w), record < 0 ? std::vector<int>{} : std::vector<int>{record});
  // The found count in the title follows the same rule: 0 when absent, otherwise 1.
  QVERIFY2(IsTimingTitle(w.windowTitle(), record < 0 ? 0 : 1), qPrintable(w.windowTitle()));
  QVERIFY(f.presenter.shown.empty());
  QVERIFY(QApplication::overrideCursor() == nullptr);
}

void SearchTest::refusedPhoneTextsLeaveTheTitle_data() {
  QTest::addColumn<QString>("phone");
  QTest::addColumn<QString>("message");
  QTest::newRow("leading zero") << "0123456" << kBadPhone;
  QTest::newRow("six digits") << "123456" << kBadPhone;
  QTest::newRow("letter in a pattern") << "1234?a7" << kBadPhone;
  QTest::newRow("empty") << "" << kBadPhone;
  // Six wildcards after a digit are refused with a message of their own, while seven wildcards
  // (sevenWildcardsListEveryRecord) list every record.
  QTest::newRow("six wildcards") << "1??????" << QStringLiteral("На это я пойтить не могу!");
  // Characters Windows-1251 lacks are no digits, and not the wildcard either.
  QTest::newRow("fullwidth digits") << "１２３４５６７" << kBadPhone;
  QTest::newRow("an Arabic-Indic digit") << "123456٣" << kBadPhone;
  QTest::newRow("CJK") << "12345中7" << kBadPhone;
  QTest::newRow("fullwidth digit among wildcards") << "?????６?" << kBadPhone;
}

// A valid search first fills one row, so the test can show that a refused search still empties the
// list.
void SearchTest::refusedPhoneTextsLeaveTheTitle() {
  QFETCH(QString, phone);
  QFETCH(QString, message);
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  TypeText(PhoneBox(w), QStringLiteral("1234567"));
  QTest::keyClick(PhoneBox(w), Qt::Key_Return);
  QCOMPARE(ResultsList(w)->ItemCount(), 1);
  PartOf<TitleLine>(w).SetStatus(-1, -1, false);
  PhoneBox(w)->setText(phone);
  QTest::keyClick(PhoneBox(w), Qt::Key_Return);
  // A refused text raises exactly one message and runs no search.
  QCOMPARE(int(f.presenter.shown.size()), 1);
  QCOMPARE(f.presenter.shown[0].text, message);
  QCOMPARE(int(f.presenter.shown[0].icon), int(MessageIcon::kExclamation));
  QCOMPARE(w.windowTitle(), kIdleTitle);
  QCOMPARE(ResultsList(w)->ItemCount(), 0);  // the earlier results are gone all the same
  QVERIFY(ResultsList(w)->Results().empty());
}

void SearchTest::patternListsAscendingWithProgressUnderTheWaitCursor() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  QStringList titles;
  QList<bool> waiting;
  // Records each title change together with whether the wait cursor was active at that moment.
  // This lets the test check the cursor during the search, not only after it.
  connect(&w, &QWidget::windowTitleChanged, [&](const QString& title) {
    titles << title;
    waiting << (QApplication::overrideCursor() &&
                QApplication::overrideCursor()->shape() == Qt::WaitCursor);
  });
  TypeText(PhoneBox(w), QStringLiteral("123456?"));
  QTest::keyClick(PhoneBox(w), Qt::Key_Return);

  // Results keep the order found, which runs from the last record to the first. The list shows the
  // same records ascending.
  QCOMPARE(ResultsList(w)->Results(), (std::vector<int32_t>{7, 3, 0}));
  QCOMPARE(ListRecords(w), (std::vector<int>{0, 3, 7}));
  QCOMPARE(ResultsList(w)->ItemText(0, 0), std::string("1234567"));
  // Ten records make a step of one record: matches 7, 3 and 0 report 50 - 7,
  // 50 - 3 and 50 fiftieths.
  QCOMPARE(titles.size(), 4);
  QCOMPARE(titles[0], QStringLiteral("Zvon (10 записей): найдено 1 (86%)"));
  QCOMPARE(titles[1], QStringLiteral("Zvon (10 записей): найдено 2 (94%)"));
  QCOMPARE(titles[2], QStringLiteral("Zvon (10 записей): найдено 3 (100%)"));
  // Every title but the last is a progress title raised under the wait cursor. The last one
  // carries the timing, and by then the cursor is restored.
  for (int i = 0; i + 1 < titles.size(); ++i) {
    QVERIFY2(titles[i].endsWith(QStringLiteral("%)")), qPrintable(titles[i]));
    QVERIFY(waiting[i]);
  }
  QVERIFY2(IsTimingTitle(titles.last(), 3), qPrintable(titles.last()));
  QVERIFY(QApplication::overrideCursor() == nullptr);
}

void SearchTest::sevenWildcardsListEveryRecord() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // Seven wildcards are accepted where six are refused, and they match all ten records.
  TypeText(PhoneBox(w), QStringLiteral("???????"));
  QTest::keyClick(PhoneBox(w), Qt::Key_Return);
  QCOMPARE(ListRecords(w), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  QVERIFY(IsTimingTitle(w.windowTitle(), 10));
}

void SearchTest::ownerExactListsThePersonsNumbers() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  QStringList titles;
  // A status is set before connecting, so the idle title the search begins with is a real change
  // and the recorder sees it.
  PartOf<TitleLine>(w).SetStatus(0, 0, false);
  connect(&w, &QWidget::windowTitleChanged, [&](const QString& t) { titles << t; });
  // The names are given in lower case. The capitalised "Иванов" is refused as unknown (see the
  // "surname in capitals" row).
  OwnerSearch(w, QStringLiteral("иванов"), QStringLiteral("иван"), QStringLiteral("иванович"), 0);
  // The three records of this person, listed in ascending order.
  QCOMPARE(ListRecords(w), (std::vector<int>{0, 3, 7}));
  QCOMPARE(titles.first(), kIdleTitle);  // an owner search starts from the idle title
  QVERIFY(IsTimingTitle(titles.last(), 3));
  QVERIFY(f.presenter.shown.empty());

  // Only a first name: every record with it, whatever the surname.
  OwnerSearch(w, QString(), QStringLiteral("петр"), QString(), 0);
  QCOMPARE(ListRecords(w), (std::vector<int>{1, 8, 9}));
}

void SearchTest::ownerExactUnknownNameFocusesItsBox_data() {
  QTest::addColumn<QString>("surname");
  QTest::addColumn<QString>("first");
  QTest::addColumn<QString>("patronymic");
  QTest::addColumn<QString>("focus");
  QTest::newRow("surname") << "кузнецов"
                           << "петр"
                           << "иванович"
                           << "surnameBox";
  // Case matters: the capitalised surname is not found, and the focus goes to the surname box.
  QTest::newRow("surname in capitals") << "Иванов"
                                       << ""
                                       << ""
                                       << "surnameBox";
  QTest::newRow("first name") << "петров"
                              << "павел"
                              << ""
                              << "firstNameBox";
  QTest::newRow("patronymic") << ""
                              << "петр"
                              << "павлович"
                              << "patronymicBox";
  // When both the first name and the patronymic are unknown, the focus goes to the first name box,
  // the earlier of the two.
  QTest::newRow("first name before patronymic") << ""
                                                << "павел"
                                                << "павлович"
                                                << "firstNameBox";
}

void SearchTest::ownerExactUnknownNameFocusesItsBox() {
  QFETCH(QString, surname);
  QFETCH(QString, first);
  QFETCH(QString, patronymic);
  QFETCH(QString, focus);
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // Mode 0 is the exact owner search; every row here names something missing from the directory.
  OwnerSearch(w, surname, first, patronymic, 0);
  QCOMPARE(int(f.presenter.shown.size()), 1);
  QCOMPARE(f.presenter.shown[0].text, QStringLiteral("Элементы вашего запроса отсутствуют в базе"));
  QCOMPARE(int(f.presenter.shown[0].icon), int(MessageIcon::kExclamation));
  QVERIFY(f.presenter.shown[0].focus);
  QCOMPARE(f.presenter.shown[0].focus->objectName(), focus);  // focused before the box came up
  QCOMPARE(ResultsList(w)->ItemCount(), 0);
  QCOMPARE(w.windowTitle(), kIdleTitle);
}

// In owner mode with all three names empty, Return searches the phone box instead. Here 9999999
// finds record 9.
void SearchTest::ownerModeWithEmptyNamesSearchesThePhone() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  TypeText(PhoneBox(w), QStringLiteral("9999999"));
  SurnameBox(w)->setFocus(Qt::TabFocusReason);
  // Focusing the surname box alone has switched the flow into owner mode.
  QVERIFY(PartOf<SearchFlow>(w).OwnerMode());
  QTest::keyClick(SurnameBox(w), Qt::Key_Return);
  QCOMPARE(ListRecords(w), std::vector<int>{9});
}

// In these rows, a surname of up to two letters is asked about and one of three letters is not.
// The same holds for the two-letter "ов" in scanModesListSurnamesLastToFirst.
void SearchTest::shortScanAsksFirst_data() {
  QTest::addColumn<QString>("surname");
  QTest::addColumn<int>("mode");
  QTest::addColumn<bool>("yes");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<std::vector<int>>("records");
  // Answering No runs no scan and shows no rows.
  QTest::newRow("one letter, No") << "и" << 2 << false << true << std::vector<int>{};
  // Beginning with и: иванов (0, 3, 7), иванова (2), ивлев (9), last surname first.
  QTest::newRow("one letter, Yes") << "и" << 2 << true << true << std::vector<int>{9, 2, 0, 3, 7};
  // An empty part of a surname matches every record. The ten records come out in surname groups,
  // from the last surname to the first.
  QTest::newRow("empty, part of surname, Yes")
      << "" << 1 << true << true << std::vector<int>{8, 6, 5, 4, 1, 9, 2, 0, 3, 7};
  QTest::newRow("three letters, not asked")
      << "ива" << 2 << false << false << std::vector<int>{2, 0, 3, 7};
}

void SearchTest::shortScanAsksFirst() {
  QFETCH(QString, surname);
  QFETCH(int, mode);
  QFETCH(bool, yes);
  QFETCH(bool, asked);
  QFETCH(std::vector<int>, records);
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // This answer is used by the question if one is raised; in the row that is not asked, it is
  // never read.
  f.presenter.answers.push_back(yes ? MessageAnswer::kYes : MessageAnswer::kNo);
  // An empty surname needs another name to be an owner search.
  OwnerSearch(w, surname, QString(), surname.isEmpty() ? QStringLiteral("zzz") : QString(), mode);
  if (asked) {
    QCOMPARE(int(f.presenter.shown.size()), 1);
    QCOMPARE(f.presenter.shown[0].text,
             QStringLiteral("Поиск может занять много времени...\n\nВы уверены?"));
    QCOMPARE(int(f.presenter.shown[0].icon), int(MessageIcon::kQuestion));
    QCOMPARE(int(f.presenter.shown[0].buttons), int(MessageButtons::kYesNo));
  } else {
    QVERIFY(f.presenter.shown.empty());
  }
  QCOMPARE(ListRecords(w), records);
  // After a No, the title is left idle rather than showing a count.
  if (asked && !yes) QCOMPARE(w.windowTitle(), kIdleTitle);
  QVERIFY(QApplication::overrideCursor() == nullptr);
}

void SearchTest::scanModesListSurnamesLastToFirst() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // Ending with "ов": иванов (0), петров (3), абрамов (6), сидоров (7) in array order.
  f.presenter.answers.push_back(MessageAnswer::kYes);  // two letters are asked about
  OwnerSearch(w, QStringLiteral("ов"), QString(), QString(), 3);
  // As with "и" in shortScanAsksFirst (9, then 2, then 0, 3, 7), the groups run from the last
  // surname to the first, with each group's records ascending.
  QCOMPARE(ListRecords(w), (std::vector<int>{8, 6, 1, 0, 3, 7}));
  // A whole surname matches its own end; a first name not in the directory is ignored.
  OwnerSearch(w, QStringLiteral("ивлев"), QStringLiteral("никто"), QString(), 3);
  QCOMPARE(ListRecords(w), std::vector<int>{9});
  // One with characters Windows-1251 lacks is no name at all, and finds nothing.
  OwnerSearch(w, QStringLiteral("ивлев"), QStringLiteral("пет中"), QString(), 3);
  QCOMPARE(ListRecords(w), std::vector<int>{});
  QCOMPARE(int(f.presenter.shown.size()), 1);  // the question about "ов" alone
}

void SearchTest::hiddenSurnameOpensAboutAndIsCleared() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  QString opened;
  // Handles the modal opened by the search, so the test is not left waiting on it. The handler
  // records the dialog's class name and closes it with a keystroke.
  AnswerNextModal([&](QWidget* modal) {
    opened = QString::fromLatin1(modal->metaObject()->className());
    QTest::keyClick(modal, Qt::Key_A);  // a typed character closes it
  });
  // This surname opens the about dialog instead of searching. The box is cleared, no rows are
  // listed and no message is raised.
  OwnerSearch(w, QStringLiteral("FygzXJZS"), QString(), QString(), 0);
  QCOMPARE(opened, QStringLiteral("abonix::CAboutDlg"));
  QCOMPARE(SurnameBox(w)->Text(), QString());
  QCOMPARE(ResultsList(w)->ItemCount(), 0);
  QVERIFY(f.presenter.shown.empty());
}

// A search finding nothing still drops the previous ten rows, the previous results and the current
// item.
void SearchTest::newSearchClearsTheOldRows() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  TypeText(PhoneBox(w), QStringLiteral("???????"));
  QTest::keyClick(PhoneBox(w), Qt::Key_Return);
  QCOMPARE(ResultsList(w)->ItemCount(), 10);
  PhoneBox(w)->setText(QStringLiteral("8888888"));
  QTest::keyClick(PhoneBox(w), Qt::Key_Return);
  QCOMPARE(ResultsList(w)->ItemCount(), 0);
  QVERIFY(ResultsList(w)->Results().empty());
  // -1 means no current item is left from the earlier rows.
  QCOMPARE(PartOf<ResultsActions>(w).CurrentItem(), -1);
}

// QTEST_MAIN creates the application object and runs each private slot of SearchTest in turn.
QTEST_MAIN(SearchTest)
#include "search_test.moc"
