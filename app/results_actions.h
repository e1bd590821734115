// What can be done with the results: copy a row or all of them, save them to
// a file, look for the other phones of a row's person, and the pop-up menus
// that offer these commands.
#ifndef ABONIX_APP_RESULTS_ACTIONS_H_
#define ABONIX_APP_RESULTS_ACTIONS_H_

#include <QObject>
#include <functional>
#include <string>

class QMenu;
class QPoint;
class QWidget;

namespace abonix {

class CPhoneBase;
class CSortList;
class NameBoxes;
class SearchFlow;
class TitleLine;

class ResultsActions : public QObject {
  Q_OBJECT

 public:
  // The actions on list's rows from the results of search over base (all
  // outliving this); about opens the About window. Becomes a child of the
  // list's window.
  ResultsActions(const CPhoneBase& base, CSortList* list, SearchFlow& search, NameBoxes& names,
                 TitleLine& title, std::function<void()> about);

  // The row the last double- or right-click was on, -1 for none.
  int CurrentItem() const { return current_item_; }
  // Forgets the current row (a search replaces the rows).
  void ForgetCurrentItem() { current_item_ = -1; }

  // The current row's cells joined by spaces; empty without a current row.
  std::string CurrentRowText() const;
  // All results, one line each, under the wait cursor; the title returns to idle.
  std::string AllResultsText();
  // A double-click on a row: copies it.
  void OnDoubleClick(int row);
  // A right-click on the rows area (row -1: below the rows): the row menu.
  void OnRightClick(int row);
  // A right-click on the window's free area at a screen position: the window's menu.
  void OnWindowMenu(const QPoint& position);
  // Runs a menu command (0: none).
  void OnCommand(int command);
  // Copies the current row, or all results.
  void CopyItem();
  void CopyAll();
  // Saves all results to a file chosen in the save dialog.
  void SaveAll();
  // Searches the owner of the current row by its names, in exact mode.
  void FindOtherPhones();

 signals:
  // A pop-up menu is about to open (tests answer it).
  void MenuAboutToOpen(QMenu* menu);

 private:
  // Runs a pop-up menu at a screen position and returns the command chosen, 0 for none.
  int RunMenu(QMenu* menu, const QPoint& position);

  const CPhoneBase& base_;
  CSortList* list_;
  SearchFlow& search_;
  NameBoxes& names_;
  TitleLine& title_;
  std::function<void()> about_;
  int current_item_ = -1;
};

}  // namespace abonix

#endif  // ABONIX_APP_RESULTS_ACTIONS_H_
