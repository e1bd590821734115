// The name boxes: completion as the user types, the surname list by first
// letter, the list selection, and what the search takes from a box: its
// chosen entry while the field shows it, otherwise its text.
#include "ui/auto_combo.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <map>

#include "app/name_boxes.h"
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

std::vector<int> ListRecords(const CPhoneBookDlg& w) {
  std::vector<int> records;
  for (int row = 0; row < ResultsList(w)->ItemCount(); ++row)
    records.push_back(ResultsList(w)->ItemData(row));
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
  void searchUsesAChoiceOnlyWhileTheBoxShowsIt_data();
  void searchUsesAChoiceOnlyWhileTheBoxShowsIt();
  void surnameFieldTakesOnlyWhatItShows();
  void programChangesDoNotComplete();
};

void AutoComboTest::completesAsInTheExample() {
  WindowFixture f;
  CAutoCombo* box = SurnameBox(*f.window);
  box->setFocus(Qt::TabFocusReason);

  TypeText(box, QStringLiteral("И"));  // a capital first letter loads the и surnames
  QCOMPARE(PartOf<NameBoxes>(*f.window).SurnameLetter(), Cp("и")[0]);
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
  CAutoCombo* box = SurnameBox(*f.window);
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
  CAutoCombo* box = SurnameBox(*f.window);
  box->setFocus(Qt::TabFocusReason);
  TypeText(box, QStringLiteral("и"));
  QCOMPARE(Entries(box).size(), 3);

  box->lineEdit()->selectAll();
  TypeText(box, QStringLiteral("П"));  // a new first letter: reload, lower case, complete
  QCOMPARE(PartOf<NameBoxes>(*f.window).SurnameLetter(), Cp("п")[0]);
  QCOMPARE(Entries(box), QStringList{"петров"});
  QCOMPARE(FieldOf(box), (Field{"петров", 1, 6}));
  QCOMPARE(box->itemData(0).toInt(), 3);

  box->lineEdit()->selectAll();
  Key(box, Qt::Key_Backspace);  // emptied: list and letter stay
  QCOMPARE(box->Text(), QString());
  QCOMPARE(Entries(box), QStringList{"петров"});
  QCOMPARE(PartOf<NameBoxes>(*f.window).SurnameLetter(), Cp("п")[0]);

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
  CAutoCombo* box = SurnameBox(w);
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

  TypeText(box, QStringLiteral("п"));  // reload: cleared, then a new completion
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

// The sample directory and a pair of first names that hash alike (bytes past
// the 25th add nothing to the hash), each with a record of petrov's:
// records 10 (ю × 25 + б) and 11 (ю × 25 + в).
std::string SampleWithCollidingFirstNames() {
  ZvonContents c = SampleContents();
  const std::string stem = Cp("ююююююююююююююююююююююююю");
  c.first_names.push_back(stem + Cp("б"));
  c.first_names.push_back(stem + Cp("в"));
  c.records.push_back({1111111, 3, 4, 0});
  c.records.push_back({2222222, 3, 5, 0});
  return EncodeZvon(c);
}

// Plays a typing sequence on the window: "phone", "surname", "first",
// "patronymic" focus a box; "type TEXT" types into the focused control and
// "paste TEXT" pastes it there; "Backspace",
// "Delete", "Escape", "Return" and "Ctrl+A" press keys there; "mode N" picks a
// search mode; "choose N" takes row N from the focused box's drop-down list;
// "yes" answers the next question Yes.
void Play(CPhoneBookDlg& w, ScriptedPresenter& presenter, const QStringList& steps) {
  for (const QString& step : steps) {
    QWidget* focus = QApplication::focusWidget();
    if (step == QLatin1String("phone")) {
      PhoneBox(w)->setFocus(Qt::TabFocusReason);
    } else if (step == QLatin1String("surname")) {
      SurnameBox(w)->setFocus(Qt::TabFocusReason);
    } else if (step == QLatin1String("first")) {
      FirstNameBox(w)->setFocus(Qt::TabFocusReason);
    } else if (step == QLatin1String("patronymic")) {
      PatronymicBox(w)->setFocus(Qt::TabFocusReason);
    } else if (step.startsWith(QLatin1String("type "))) {
      TypeText(focus, step.mid(5));
    } else if (step.startsWith(QLatin1String("paste "))) {
      QApplication::clipboard()->setText(step.mid(6));
      QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
    } else if (step == QLatin1String("Ctrl+A")) {
      QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
    } else if (step.startsWith(QLatin1String("mode "))) {
      SearchModeBox(w)->setCurrentIndex(step.mid(5).toInt());
    } else if (step.startsWith(QLatin1String("choose "))) {
      auto* box = qobject_cast<QComboBox*>(focus);
      QVERIFY2(box, "choose: no box has the focus");
      box->showPopup();
      QAbstractItemView* view = box->view();
      QTRY_VERIFY(view->isVisible());
      view->setCurrentIndex(view->model()->index(step.mid(7).toInt(), 0));
      QTest::keyClick(view, Qt::Key_Return);
      QTRY_VERIFY(!view->isVisible());
    } else if (step == QLatin1String("yes")) {
      presenter.answers.push_back(MessageAnswer::kYes);
    } else {
      const std::map<QString, Qt::Key> keys = {{"Backspace", Qt::Key_Backspace},
                                               {"Delete", Qt::Key_Delete},
                                               {"Escape", Qt::Key_Escape},
                                               {"Return", Qt::Key_Return}};
      const auto key = keys.find(step);
      QVERIFY2(key != keys.end(), qPrintable(step));
      QTest::keyClick(focus, key->second);
    }
  }
}

void AutoComboTest::searchUsesAChoiceOnlyWhileTheBoxShowsIt_data() {
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("focus");  // the box focused under the absent-name message; "" none
  QTest::addColumn<std::vector<int>>("records");

  // The text no longer shows the entry the list selection points at.
  QTest::newRow("completed, Backspace leaves a letter")
      << QStringList{"surname", "type и", "Backspace", "Return"} << "surnameBox"
      << std::vector<int>{};
  QTest::newRow("completed, then other text")
      << QStringList{"first", "type п", "Ctrl+A", "type щщщщ", "Return"} << "firstNameBox"
      << std::vector<int>{};
  QTest::newRow("searched, Escape, other text")
      << QStringList{"first", "type иван", "Return", "Escape", "type цц", "Return"}
      << "firstNameBox" << std::vector<int>{};
  QTest::newRow("completed, then other text pasted")
      << QStringList{"first", "type п", "Ctrl+A", "paste щщ", "Return"} << "firstNameBox"
      << std::vector<int>{};
  // Ending with "ов": иванов (0, 3, 7), петров (1, 10, 11), абрамов (6),
  // сидоров (8); the unknown first name is ignored by the scan, as the
  // chosen анна (6 alone) would not be.
  QTest::newRow("end of surname, first name changed from a completed one")
      << QStringList{"mode 3", "surname",  "type ов", "first", "type а",
                     "Ctrl+A", "type щщщ", "yes",     "Return"}
      << "" << std::vector<int>{8, 6, 1, 10, 11, 0, 3, 7};
  QTest::newRow("Escape empties the box: nothing to search")
      << QStringList{"phone", "type 9999999", "surname", "type ивл", "Escape", "Return"} << ""
      << std::vector<int>{9};

  // Controls: a choice still decides while the box shows it.
  QTest::newRow("completed and searched unchanged")
      << QStringList{"first", "type м", "Return"} << "" << std::vector<int>{2};
  // The second of a pair that hash alike: looked up by its text it would
  // bring the first one's record (10); chosen, it brings its own.
  QTest::newRow("colliding pair, second chosen from the list")
      << QStringList{"first", "choose 5", "Return"} << "" << std::vector<int>{11};
  QTest::newRow("colliding pair, second completed")
      << QStringList{"first", "type ююююююююююююююююююююююююю", "type в", "Return"} << ""
      << std::vector<int>{11};
  QTest::newRow("colliding pair, second completed, edited and edited back")
      << QStringList{"first", "type ююююююююююююююююююююююююю", "type в", "type ж", "Backspace",
                     "Return"}
      << "" << std::vector<int>{11};
}

void AutoComboTest::searchUsesAChoiceOnlyWhileTheBoxShowsIt() {
  QFETCH(QStringList, steps);
  QFETCH(QString, focus);
  QFETCH(std::vector<int>, records);
  WindowFixture f(SampleWithCollidingFirstNames());
  CPhoneBookDlg& w = *f.window;
  Play(w, f.presenter, steps);
  if (focus.isEmpty()) {
    for (const auto& shown : f.presenter.shown) {
      QVERIFY2(shown.icon == MessageIcon::kQuestion, qPrintable(shown.text));
    }
    QCOMPARE(ListRecords(w), records);
  } else {
    QVERIFY(!f.presenter.shown.empty());
    QCOMPARE(f.presenter.shown.back().text,
             QStringLiteral("Элементы вашего запроса отсутствуют в базе"));
    QVERIFY(f.presenter.shown.back().focus);
    QCOMPARE(f.presenter.shown.back().focus->objectName(), focus);
    QCOMPARE(ResultsList(w)->ItemCount(), 0);
  }
}

void AutoComboTest::surnameFieldTakesOnlyWhatItShows() {
  WindowFixture f;
  CAutoCombo* surname = SurnameBox(*f.window);
  surname->setFocus(Qt::TabFocusReason);
  TypeText(surname, QString(60, QChar(0x0436)));  // ж × 60
  const QLineEdit* edit = surname->lineEdit();
  const int typed = int(surname->Text().size());
  QVERIFY(typed > 3 && typed < 60);
  QVERIFY(edit->fontMetrics().horizontalAdvance(surname->Text()) < edit->width());

  CAutoCombo* first = FirstNameBox(*f.window);  // scrolls: takes everything
  first->setFocus(Qt::TabFocusReason);
  TypeText(first, QString(60, QChar(0x0436)));
  QCOMPARE(first->Text().size(), 60);
}

void AutoComboTest::programChangesDoNotComplete() {
  WindowFixture f;
  CAutoCombo* box = FirstNameBox(*f.window);
  box->setFocus(Qt::TabFocusReason);
  box->SetText(QStringLiteral("и"));
  QCOMPARE(box->Text(), QStringLiteral("и"));
  QCOMPARE(box->currentIndex(), -1);
  SurnameBox(*f.window)->SetText(QStringLiteral("п"));
  QCOMPARE(SurnameBox(*f.window)->count(), 0);  // no reload either
  QCOMPARE(PartOf<NameBoxes>(*f.window).SurnameLetter(), '\0');
}

QTEST_MAIN(AutoComboTest)
#include "auto_combo_test.moc"
