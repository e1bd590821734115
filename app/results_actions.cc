/*
 * Carries out the commands on the search results: copying one row or all of them to the clipboard,
 * saving all of them to a file, and searching again for the owner of a row. Double- and
 * right-clicks set current_item_, which the row commands read. Both pop-up menus go through
 * RunMenu, which reports the hovered entry to the title and returns the chosen command. OnCommand
 * then dispatches that command.
 */
#include "app/results_actions.h"

#include <QAction>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <memory>

#include "app/name_boxes.h"
#include "app/placement.h"
#include "app/search_flow.h"
#include "app/title_line.h"
#include "directory/atomic_file.h"
#include "directory/cp1251.h"
#include "res/string_table.h"
#include "search/result_rows.h"
#include "ui/control_ids.h"
#include "ui/export.h"
#include "ui/menus.h"
#include "ui/presenter.h"
#include "ui/qt_text.h"
#include "ui/sort_list.h"
#include "ui/wait_cursor.h"

namespace abonix {

ResultsActions::ResultsActions(const CPhoneBase& base, CSortList* list, SearchFlow& search,
                               NameBoxes& names, TitleLine& title, std::function<void()> about)
    : QObject(list->window()),
      base_(base),
      list_(list),
      search_(search),
      names_(names),
      title_(title),
      about_(std::move(about)) {
  setObjectName(QStringLiteral("resultsActions"));
}

std::string ResultsActions::CurrentRowText() const {
  const int record = list_->ItemData(current_item_);
  if (current_item_ < 0 || record < 0) return {};
  return RowText(base_, record);
}

std::string ResultsActions::AllResultsText() {
  WaitCursor wait;
  std::string text = ResultsText(base_, list_->Results());
  title_.SetStatus(-1, -1, false);
  return text;
}

void ResultsActions::CopyItem() { CopyTextToClipboard(CurrentRowText()); }

void ResultsActions::CopyAll() { CopyTextToClipboard(AllResultsText()); }

void ResultsActions::SaveAll() {
  QWidget* window = list_->window();
  SaveRequest request;
  request.name_filters = NameFiltersFromPairs(FromCp1251(LoadString(IDS_EXPORT_FILTER)));
  request.default_suffix = QStringLiteral("txt");
  request.confirm_overwrite = true;
  // Never the working folder: the folder of the last save, or the documents.
  request.folder = ReadSaveFolder();
  const QString chosen = CurrentPresenter().GetSaveFileName(window, request);
  // An empty name means the dialog was cancelled, so nothing is written.
  if (chosen.isEmpty()) return;
  const QString path = WithDefaultSuffix(chosen, request.default_suffix);

  // The file is written whole under a temporary name and then renamed into
  // place, so a failure part-way leaves any earlier file as it was.
  bool written = false;
  {
    WaitCursor wait;
    const std::string text = ResultsText(base_, list_->Results());
    written = WriteFileAtomically(QFile::encodeName(path).toStdString(), text);
  }
  if (!written) {
    CurrentPresenter().ShowMessage(window, FromCp1251(LoadString(IDS_EXPORT_FAILED)),
                                   MessageIcon::kStop, MessageButtons::kOk);
    return;
  }
  // Only a successful save changes the folder the next save dialog opens in.
  WriteSaveFolder(QFileInfo(path).absolutePath());
  title_.SetStatus(-1, -1, false);
}

void ResultsActions::OnDoubleClick(int row) {
  current_item_ = row;
  CopyItem();
}

int ResultsActions::RunMenu(QMenu* menu, const QPoint& position) {
  // Hovering an entry passes its command id to the title, and hiding the menu passes 0. An entry
  // without data reads as 0 as well.
  connect(menu, &QMenu::hovered, this,
          [this](QAction* action) { title_.OnMenuSelect(action->data().toInt()); });
  connect(menu, &QMenu::aboutToHide, this, [this] { title_.OnMenuSelect(0); });
  emit MenuAboutToOpen(menu);
  QAction* chosen = menu->exec(position);
  // Closing the menu without a choice gives no action, read as command 0, which OnCommand ignores.
  return chosen ? chosen->data().toInt() : 0;
}

void ResultsActions::OnRightClick(int row) {
  std::unique_ptr<QMenu> menu(CreateRowMenu(list_->window()));
  current_item_ = row;
  // With an empty list, the four commands that work on rows or results are greyed out, but the
  // menu is still shown.
  if (list_->ItemCount() == 0) {
    for (int command : {ID_CMD_COPY_ITEM, ID_CMD_COPY_ALL, ID_CMD_SAVE_ALL, ID_CMD_FIND_OTHER}) {
      if (QAction* action = FindCommand(menu.get(), command)) action->setEnabled(false);
    }
  }
  const int command = RunMenu(menu.get(), QCursor::pos());
  // The menu, and with it its connections to the title, is destroyed before the command runs, so
  // it is gone before any dialog or search that the command opens.
  menu.reset();
  OnCommand(command);
}

void ResultsActions::OnWindowMenu(const QPoint& position) {
  std::unique_ptr<QMenu> menu(CreateWindowMenu(list_->window()));
  const int command = RunMenu(menu.get(), position);
  menu.reset();
  OnCommand(command);
}

void ResultsActions::OnCommand(int command) {
  switch (command) {
    case ID_CMD_COPY_ITEM:
      CopyItem();
      break;
    case ID_CMD_COPY_ALL:
      CopyAll();
      break;
    case ID_CMD_SAVE_ALL:
      SaveAll();
      break;
    case ID_CMD_FIND_OTHER:
      FindOtherPhones();
      break;
    case IDM_ABOUTBOX:
      about_();
      break;
    default:
      break;
  }
}

void ResultsActions::FindOtherPhones() {
  // Without a current row, as after ForgetCurrentItem or a click below the rows, nothing happens.
  if (current_item_ < 0) return;
  auto cell = [this](Column column) {
    return ToLowerCp1251(list_->ItemText(current_item_, column));
  };
  // The row's surname, first name and patronymic are lower-cased as CP1251 text before they fill
  // the name boxes.
  names_.ShowNames(cell(Column::kSurname), cell(Column::kFirstName), cell(Column::kPatronymic));
  // The search then runs in owner mode, with the first search mode selected, over the names just
  // filled in.
  search_.SetSearchMode(0);
  search_.SetOwnerMode(true);
  search_.Search();
}

}  // namespace abonix
