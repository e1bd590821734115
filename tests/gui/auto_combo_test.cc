// The name boxes: completion as the user types, the surname list by first
// letter, the list selection and the search by a chosen entry.
#include "ui/auto_combo.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "app/phone_book_dlg.h"
#include "directory/cp1251.h"
#include "tests/gui/gui_fixture.h"
#include "ui/sort_list.h"

using namespace abonix;

namespace {

struct Field {
  QString text;
  int start, end;  // the edit selection
};

Field FieldOf(const CAutoCombo* box) {
  const CAutoCombo::EditSelection s = box->GetEditSel();
  return {box->Text(), s.start, s.end};
}

bool operator==(const Field& a, const Field& b) {
  return a.text == b.text && a.start == b.start && a.end == b.end;
}

char* toString(const Field& f) {
  return qstrdup(qPrintable(QStringLiteral("\"%1\" [%2, %3)").arg(f.text).arg(f.start).arg(f.end)));
}

QStringList Entries(const CAutoCombo* box) {
  QStringList entries;
  for (int i = 0; i < box->count(); ++i) entries << box->itemText(i);
  return entries;
}

void Key(QWidget* box, Qt::Key key) { QTest::keyClick(box, key); }

// Two first names that hash alike: bytes past the 25th add nothing to the hash.
ZvonContents CollidingNames() {
  ZvonContents c;
  const std::string stem(25, '\xE0');  // а × 25
  c.surnames = {Cp("орлов")};
  c.first_names = {stem + Cp("б"), stem + Cp("в")};
  c.patronymics = {Cp("ильич")};
  c.records = {{1111111, 0, 0, 0}, {2222222, 0, 1, 0}};
  return c;
}

std::vector<int> ListRecords(const CPhoneBookDlg& w) {
  std::vector<int> records;
  for (int row = 0; row < w.List()->ItemCount(); ++row) records.push_back(w.List()->ItemData(row));
  return records;
}

}  // namespace

class AutoComboTest : public QObject {
  Q_OBJECT

 private slots:
  void completesAsInTheExample();
  void aCaretInsideTheTextStaysWhereItWas();
  void surnameListFollowsTheFirstLetter();
  void selectionIsKeptOrCleared();
  void entriesSortByLowerCaseBytes();
  void chosenEntryIsSearchedByItsIndex();
  void surnameFieldTakesOnlyWhatItShows();
  void programChangesDoNotComplete();
};

void AutoComboTest::completesAsInTheExample() {
  WindowFixture f;
  CAutoCombo* box = f.window->SurnameBox();
  box->setFocus(Qt::TabFocusReason);

  TypeText(box, QStringLiteral("И"));  // a capital first letter loads the и surnames
  QCOMPARE(f.window->SurnameLetter(), Cp("и")[0]);
  QCOMPARE(Entries(box), (QStringList{"иванов", "иванова", "ивлев"}));
  QCOMPARE(FieldOf(box), (Field{"иванов", 1, 6}));

  TypeText(box, QStringLiteral("в"));
  QCOMPARE(FieldOf(box), (Field{"иванов", 2, 6}));
  QCOMPARE(box->currentIndex(), 0);
  QCOMPARE(box->State().item_data, 0);  // иванов is surname 0

  TypeText(box, QStringLiteral("л"));
  QCOMPARE(FieldOf(box), (Field{"ивлев", 3, 5}));
  QCOMPARE(box->State().item_data, 2);

  Key(box, Qt::Key_Backspace);  // removes the highlighted tail, completes nothing
  QCOMPARE(FieldOf(box), (Field{"ивл", 3, 3}));
  QVERIFY(!box->CompleteOnEdit());
  Key(box, Qt::Key_Backspace);
  QCOMPARE(FieldOf(box), (Field{"ив", 2, 2}));

  TypeText(box, QStringLiteral("а"));  // the next letter completes again
  QVERIFY(box->CompleteOnEdit());
  QCOMPARE(FieldOf(box), (Field{"иванов", 3, 6}));
  QCOMPARE(Entries(box).size(), 3);  // same first letter: no reload
}

void AutoComboTest::aCaretInsideTheTextStaysWhereItWas() {
  WindowFixture f;
  CAutoCombo* box = f.window->SurnameBox();
  box->setFocus(Qt::TabFocusReason);
  TypeText(box, QStringLiteral("и"));
  box->SetText(QStringLiteral("ИВАНВ"));
  box->SetEditSel(4, 4);
  TypeText(box, QStringLiteral("О"));  // "ИВАНОВ", caret at 5: the entry replaces the text
  QCOMPARE(FieldOf(box), (Field{"иванов", 5, 5}));
  QCOMPARE(box->currentIndex(), 0);

  box->SetText(QStringLiteral("ивлв"));
  box->SetEditSel(1, 1);
  TypeText(box, QStringLiteral("ж"));  // matches nothing: text and caret as they were
  QCOMPARE(FieldOf(box), (Field{"ижвлв", 2, 2}));
  QCOMPARE(box->currentIndex(), 0);  // the selection is kept
}

void AutoComboTest::surnameListFollowsTheFirstLetter() {
  WindowFixture f;
  CAutoCombo* box = f.window->SurnameBox();
  box->setFocus(Qt::TabFocusReason);
  TypeText(box, QStringLiteral("и"));
  QCOMPARE(Entries(box).size(), 3);

  box->lineEdit()->selectAll();
  TypeText(box, QStringLiteral("П"));  // a new first letter: reload, lower case, complete
  QCOMPARE(f.window->SurnameLetter(), Cp("п")[0]);
  QCOMPARE(Entries(box), QStringList{"петров"});
  QCOMPARE(FieldOf(box), (Field{"петров", 1, 6}));
  QCOMPARE(box->itemData(0).toInt(), 3);

  box->lineEdit()->selectAll();
  Key(box, Qt::Key_Backspace);  // emptied: list and letter stay
  QCOMPARE(box->Text(), QString());
  QCOMPARE(Entries(box), QStringList{"петров"});
  QCOMPARE(f.window->SurnameLetter(), Cp("п")[0]);

  TypeText(box, QStringLiteral("ж"));  // no surname begins with ж
  QCOMPARE(Entries(box), QStringList{});
  QCOMPARE(FieldOf(box), (Field{"ж", 1, 1}));

  box->lineEdit()->selectAll();
  TypeText(box, QStringLiteral("s"));
  QCOMPARE(Entries(box), QStringList{"smith"});
  QCOMPARE(FieldOf(box), (Field{"smith", 1, 5}));
}

void AutoComboTest::selectionIsKeptOrCleared() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  CAutoCombo* box = w.SurnameBox();
  box->setFocus(Qt::TabFocusReason);
  TypeText(box, QStringLiteral("ивл"));
  QCOMPARE(box->currentIndex(), 2);  // set by a completion that finds an entry

  Key(box, Qt::Key_Backspace);
  QCOMPARE(box->currentIndex(), 2);  // kept on Backspace
  Key(box, Qt::Key_Delete);
  QCOMPARE(box->currentIndex(), 2);  // and on Delete
  TypeText(box, QStringLiteral("ю"));
  QCOMPARE(box->Text(), QStringLiteral("ивлю"));
  QCOMPARE(box->currentIndex(), 2);  // kept when nothing matches
  Key(box, Qt::Key_Escape);
  QCOMPARE(box->Text(), QString());
  QCOMPARE(box->currentIndex(), 2);  // kept on Escape, with the list
  QCOMPARE(box->count(), 3);

  // The owner search reads the selection before the text.
  w.OnOK();
  QCOMPARE(ListRecords(w), std::vector<int>{});  // an empty surname is no owner search
  TypeText(box, QStringLiteral("п"));            // reload: cleared, then a new completion
  QCOMPARE(box->currentIndex(), 0);
  box->lineEdit()->selectAll();
  TypeText(box, QStringLiteral("ж"));
  QCOMPARE(box->currentIndex(), -1);  // the reload cleared it and nothing matched
}

void AutoComboTest::entriesSortByLowerCaseBytes() {
  ZvonContents c;
  c.surnames = {Cp("Яков"), Cp("ёжиков"), Cp("абов"), Cp("Bond"), Cp(""), Cp("алов"), Cp("zed")};
  c.first_names = {Cp("а")};
  c.patronymics = {Cp("а")};
  c.records = {{1000000, 0, 0, 0}};
  CPhoneBase base;
  const std::string bytes = EncodeZvon(c);
  QVERIFY(base.LoadFromMemory(bytes.data(), bytes.size()).ok());
  CAutoCombo box;
  box.Fill(base.Surnames(), 0);
  // Latin, then ё (0xB8), then а..я; the empty name is left out.
  QCOMPARE(Entries(&box), (QStringList{"Bond", "zed", "ёжиков", "абов", "алов", "Яков"}));
  QList<int> indices;
  for (int i = 0; i < box.count(); ++i) indices << box.itemData(i).toInt();
  QCOMPARE(indices, (QList<int>{3, 6, 1, 2, 5, 0}));
  QCOMPARE(box.Names()->FindPrefix(Cp("Я")), 5);
  QCOMPARE(box.Names()->FindPrefix(Cp("А")), 3);
  QCOMPARE(box.Names()->FindPrefix(Cp("ал")), 4);
  QCOMPARE(box.Names()->FindPrefix(Cp("ам")), -1);
  QCOMPARE(box.Names()->FindPrefix(""), -1);
  box.Fill(base.Surnames(), Cp("а")[0]);  // an exact byte: Я is not я
  QCOMPARE(Entries(&box), (QStringList{"абов", "алов"}));
  box.Fill(base.Surnames(), Cp("я")[0]);
  QCOMPARE(Entries(&box), QStringList{});
}

void AutoComboTest::chosenEntryIsSearchedByItsIndex() {
  WindowFixture f(EncodeZvon(CollidingNames()));
  CPhoneBookDlg& w = *f.window;
  CAutoCombo* first = w.FirstNameBox();
  first->setFocus(Qt::TabFocusReason);
  QCOMPARE(first->count(), 2);

  // Typed, the second name hashes like the first and finds the first's record.
  first->SetText(first->itemText(1));
  QTest::mouseClick(w.SearchButton(), Qt::LeftButton);
  QCOMPARE(ListRecords(w), std::vector<int>{0});

  // Chosen from the drop-down list, it is searched by its index.
  first->setFocus(Qt::TabFocusReason);
  first->showPopup();
  QAbstractItemView* view = first->view();
  QTRY_VERIFY(view->isVisible());
  view->setCurrentIndex(view->model()->index(1, 0));  // the user moves to the second entry
  QTest::keyClick(view, Qt::Key_Return);              // and takes it
  QTRY_VERIFY(!view->isVisible());
  QCOMPARE(first->currentIndex(), 1);
  QTest::mouseClick(w.SearchButton(), Qt::LeftButton);
  QCOMPARE(ListRecords(w), std::vector<int>{1});
}

void AutoComboTest::surnameFieldTakesOnlyWhatItShows() {
  WindowFixture f;
  CAutoCombo* surname = f.window->SurnameBox();
  surname->setFocus(Qt::TabFocusReason);
  TypeText(surname, QString(60, QChar(0x0436)));  // ж × 60
  const QLineEdit* edit = surname->lineEdit();
  const int typed = int(surname->Text().size());
  QVERIFY(typed > 3 && typed < 60);
  QVERIFY(edit->fontMetrics().horizontalAdvance(surname->Text()) < edit->width());

  CAutoCombo* first = f.window->FirstNameBox();  // scrolls: takes everything
  first->setFocus(Qt::TabFocusReason);
  TypeText(first, QString(60, QChar(0x0436)));
  QCOMPARE(first->Text().size(), 60);
}

void AutoComboTest::programChangesDoNotComplete() {
  WindowFixture f;
  CAutoCombo* box = f.window->FirstNameBox();
  box->setFocus(Qt::TabFocusReason);
  box->SetText(QStringLiteral("и"));
  QCOMPARE(box->Text(), QStringLiteral("и"));
  QCOMPARE(box->currentIndex(), -1);
  f.window->SurnameBox()->SetText(QStringLiteral("п"));
  QCOMPARE(f.window->SurnameBox()->count(), 0);  // no reload either
  QCOMPARE(f.window->SurnameLetter(), '\0');
}

QTEST_MAIN(AutoComboTest)
#include "auto_combo_test.moc"
