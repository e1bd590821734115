// The results list's context menu: its entries, greying, prompts in the
// title, and the search for the other phones of a row's person.
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/phone_book_dlg.h"
#include "app/results_actions.h"
#include "app/search_flow.h"
#include "tests/gui/gui_fixture.h"
#include "ui/auto_combo.h"
#include "ui/menus.h"
#include "ui/sort_list.h"

using namespace abonix;

namespace {

// Collects each row's ItemData from top to bottom, in display order after any sorting.
std::vector<int> ListRecords(const CPhoneBookDlg& w) {
  std::vector<int> records;
  for (int row = 0; row < ResultsList(w)->ItemCount(); ++row)
    records.push_back(ResultsList(w)->ItemData(row));
  return records;
}

// Right-clicks a row (-1: below the rows) and lets answer work the menu
// while it is open; answer closes it.
void RightClickRow(CPhoneBookDlg& w, int row, std::function<void(QMenu*)> answer) {
  // By default the point is 3 pixels above the viewport's bottom, meant to fall below the last
  // row. For a row, it is the centre of that row's model column 2, which visualRect finds wherever
  // the header has moved that column.
  CSortList* list = ResultsList(w);
  QPoint at(10, list->viewport()->height() - 3);
  if (row >= 0) at = list->visualRect(list->Model()->index(row, 2)).center();
  // The zero timer defers answer until the menu is open and processing events. Closing the menu
  // afterwards lets sendEvent return. The connection is dropped after the click so later
  // right-clicks run no stale answer.
  QMetaObject::Connection c = QObject::connect(
      &PartOf<ResultsActions>(w), &ResultsActions::MenuAboutToOpen, [answer](QMenu* menu) {
        QTimer::singleShot(0, menu, [menu, answer] {
          answer(menu);
          if (menu->isVisible()) menu->close();
        });
      });
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &event);
  QObject::disconnect(c);
}

// Chooses a command in the open menu the way a user does: highlight, Enter.
void Choose(QMenu* menu, int command) {
  QAction* action = FindCommand(menu, command);
  // A failed QVERIFY here returns only from Choose, while the calling test goes on.
  QVERIFY(action);
  menu->setActiveAction(action);
  QTest::keyClick(menu, Qt::Key_Return);
}

}  // namespace

class RowCommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void menuHoldsFourCommandsAndTwoSeparators();
  void emptyListGreysEveryCommand();
  void highlightedItemsShowTheirPrompts();
  void copyCommandsReachTheClipboard();
  void otherPhonesOfAPersonAfterHeadersWereDragged();
  void otherPhonesBelowTheRowsDoesNothing();
};

// Separators are shown as "-" and carry 0 as their data, which pairs each command number with its
// text and position.
void RowCommandsTest::menuHoldsFourCommandsAndTwoSeparators() {
  QWidget parent;
  std::unique_ptr<QMenu> menu(CreateRowMenu(&parent));
  QStringList items;
  QList<int> commands;
  for (QAction* a : menu->actions()) {
    items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    commands << a->data().toInt();
  }
  QCOMPARE(items, (QStringList{"&Искать другие телефоны", "-", "&Скопировать в буфер",
                               "Скопировать &все", "-", "Сохранить все в &файл"}));
  QCOMPARE(commands, (QList<int>{32776, 0, 32771, 32772, 0, 32773}));
}

void RowCommandsTest::emptyListGreysEveryCommand() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  QList<bool> enabled;
  QStringList prompts;
  RightClickRow(w, -1, [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) enabled << a->isEnabled();
    }
    // Greyed items are still highlighted by the arrow keys, with their prompts.
    for (int i = 0; i < 2; ++i) {
      QTest::keyClick(menu, Qt::Key_Down);
      prompts << (menu->activeAction() ? menu->activeAction()->objectName() : QString())
              << w.windowTitle();
    }
    QTest::keyClick(menu, Qt::Key_Return);  // a greyed item does nothing
  });
  QCOMPARE(enabled, (QList<bool>{false, false, false, false}));
  const QString base = QStringLiteral("Zvon (10 записей) - ");
  QCOMPARE(prompts,
           (QStringList{"command32776", base + "искать другие телефоны этого человека",
                        "command32771", base + "скопировать в буфер обмена текущий элемент"}));
  // Once the menu closes, no current item is left, the idle title is back, and the presenter has
  // recorded nothing, so Return on a greyed item had no effect.
  QCOMPARE(PartOf<ResultsActions>(w).CurrentItem(), -1);
  QCOMPARE(w.windowTitle(), kIdleTitle);
  QVERIFY(f.presenter.shown.empty());

  SearchPhone(*f.window, QStringLiteral("123456?"));
  enabled.clear();
  RightClickRow(*f.window, -1, [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (!a->isSeparator()) enabled << a->isEnabled();
    }
  });
  // After a search, every command is enabled even when the click lands below the rows.
  QCOMPARE(enabled, (QList<bool>{true, true, true, true}));  // also below the rows
}

void RowCommandsTest::highlightedItemsShowTheirPrompts() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  SearchPhone(w, QStringLiteral("123456?"));
  QStringList prompts;
  RightClickRow(w, 1, [&](QMenu* menu) {
    for (QAction* a : menu->actions()) {
      if (a->isSeparator()) continue;
      menu->setActiveAction(a);
      // setActiveAction alone is enough to put the highlighted item's prompt into the title.
      prompts << w.windowTitle();
    }
  });
  const QString base = QStringLiteral("Zvon (10 записей) - ");
  QCOMPARE(prompts, (QStringList{base + "искать другие телефоны этого человека",
                                 base + "скопировать в буфер обмена текущий элемент",
                                 base + "скопировать в буфер обмена все содержимое списка",
                                 base + "сохранить в файл все содержимое списка"}));
  QCOMPARE(w.windowTitle(), kIdleTitle);  // the closed menu leaves the idle title
  // The right-clicked row stays the current item after the menu closes.
  QCOMPARE(PartOf<ResultsActions>(w).CurrentItem(), 1);
}

void RowCommandsTest::copyCommandsReachTheClipboard() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  SearchPhone(w, QStringLiteral("123456?"));
  RightClickRow(w, 2, [](QMenu* menu) { Choose(menu, 32771); });
  // Copying one row gives its number and name separated by spaces. Copying all rows gives
  // lower-case "number, name" lines, each ending in CRLF, in list order whichever row was clicked.
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1234569 Иванов Иван Иванович"));
  RightClickRow(w, 0, [](QMenu* menu) { Choose(menu, 32772); });
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QStringLiteral("1234569, иванов иван иванович\r\n1234568, иванов иван иванович\r\n"
                          "1234567, иванов иван иванович\r\n"));
  // Copying the row under a click below the rows gives an empty text.
  RightClickRow(w, -1, [](QMenu* menu) { Choose(menu, 32771); });
  // Copying the row below the rows is expected to put an empty text on the clipboard.
  QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

// The form is first put in a non-default state and the header dragged. The test then checks that
// "other phones" from a row resets the form: the names are entered as texts, the search mode is
// reset to exact, owner mode is on, the phone box is read-only, and no sort arrow remains.
void RowCommandsTest::otherPhonesOfAPersonAfterHeadersWereDragged() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // A form in another state: phone mode, another search mode, names typed.
  FirstNameBox(w)->setFocus(Qt::TabFocusReason);
  FirstNameBox(w)->setCurrentIndex(0);  // анна, selected
  SearchModeBox(w)->setCurrentIndex(2);
  SearchPhone(w, QStringLiteral("???????"));
  QVERIFY(!PartOf<SearchFlow>(w).OwnerMode());
  QHeaderView* header = ResultsList(w)->horizontalHeader();
  header->moveSection(header->visualIndex(3), 0);
  header->moveSection(header->visualIndex(2), 1);  // Отчество, Имя, №, Фамилия
  ResultsList(w)->OnColumnClick(1);                // sorted by surname: Иванов rows 3-5
  // The record with data 0 must sit in display row 3 after the sort, so the click below targets it
  // despite the moved columns.
  QCOMPARE(ResultsList(w)->ItemData(3), 0);

  RightClickRow(w, 3, [](QMenu* menu) { Choose(menu, 32776); });

  QCOMPARE(ListRecords(w), (std::vector<int>{0, 3, 7}));
  QCOMPARE(SurnameBox(w)->Text(), QStringLiteral("иванов"));
  QCOMPARE(FirstNameBox(w)->Text(), QStringLiteral("иван"));
  QCOMPARE(PatronymicBox(w)->Text(), QStringLiteral("иванович"));
  for (CAutoCombo* box : {SurnameBox(w), FirstNameBox(w), PatronymicBox(w)}) {
    QCOMPARE(box->currentIndex(), -1);  // searched by their texts
  }
  QCOMPARE(SearchModeBox(w)->currentIndex(), 0);
  QCOMPARE(SearchModeBox(w)->currentText(), QStringLiteral("точный"));
  QVERIFY(PartOf<SearchFlow>(w).OwnerMode());
  QVERIFY(PhoneBox(w)->isReadOnly());
  QVERIFY(w.windowTitle().startsWith(QStringLiteral("Zvon (10 записей): найдено 3 (")));
  // Texts filled in by the program must not load the surname box's list.
  QCOMPARE(SurnameBox(w)->count(), 0);  // the program's texts load no list
  QCOMPARE(ResultsList(w)->Header()->ArrowSection(), -1);
}

void RowCommandsTest::otherPhonesBelowTheRowsDoesNothing() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  SearchPhone(w, QStringLiteral("123456?"));
  RightClickRow(w, -1, [](QMenu* menu) { Choose(menu, 32776); });
  // The list still holds the records of the earlier search, and owner mode and the surname are
  // untouched.
  QCOMPARE(ListRecords(w), (std::vector<int>{0, 3, 7}));
  QVERIFY(!PartOf<SearchFlow>(w).OwnerMode());
  QCOMPARE(SurnameBox(w)->Text(), QString());
}

QTEST_MAIN(RowCommandsTest)
#include "row_commands_test.moc"
