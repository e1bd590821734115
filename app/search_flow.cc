/*
 * Runs a search from the window's form. The phone box, the three name boxes, the search-mode box
 * and owner_mode_ are read into a SearchForm, and RunSearch does the work. The outcome becomes
 * rows in the list, a message with the focus on the box it names, or the About window.
 * SetOwnerMode and SetSearchMode prepare the form beforehand, as FindOtherPhones does.
 */
#include "app/search_flow.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPalette>
#include <cstdint>
#include <vector>

#include "app/name_boxes.h"
#include "app/title_line.h"
#include "search/search_command.h"
#include "ui/auto_combo.h"
#include "ui/presenter.h"
#include "ui/qt_text.h"
#include "ui/sort_list.h"
#include "ui/status_message.h"
#include "ui/wait_cursor.h"

namespace abonix {

SearchFlow::SearchFlow(const CPhoneBase& base, const SearchControls& controls, NameBoxes& names,
                       TitleLine& title, std::function<void()> about)
    : QObject(controls.phone_box->window()),
      base_(base),
      controls_(controls),
      names_(names),
      title_(title),
      about_(std::move(about)) {
  setObjectName(QStringLiteral("searchFlow"));
}

void SearchFlow::FillModes() {
  for (const SurnameModeInfo& mode : kSurnameModes) {
    controls_.mode_box->addItem(FromCp1251(mode.label));
  }
  // Index -1 leaves the box with no selection until Reset or SetSearchMode picks one.
  controls_.mode_box->setCurrentIndex(-1);
}

void SearchFlow::Reset() {
  SetSearchMode(0);
  // Only the flag is cleared here; the groups' enabled state and the phone box's look change only
  // through SetOwnerMode.
  owner_mode_ = false;
}

void SearchFlow::SetSearchMode(int index) { controls_.mode_box->setCurrentIndex(index); }

void SearchFlow::SetOwnerMode(bool on) {
  owner_mode_ = on;
  QLineEdit* phone = controls_.phone_box;
  phone->setReadOnly(on);
  // Read-only, the phone box shows the window's face instead of a white field.
  QPalette look = phone->window()->palette();
  // Turning the mode off applies the window's palette as it is, which undoes this colour.
  if (on) look.setColor(QPalette::Base, look.color(QPalette::Window));
  phone->setPalette(look);
  controls_.phone_group->setEnabled(!on);
  controls_.owner_group->setEnabled(on);
}

void SearchFlow::Search() {
  emit SearchStarting();
  // The rows and the results of the last search go, whatever this one ends in.
  CSortList* list = controls_.list;
  list->ResetList();

  SearchForm form;
  form.phone = ToCp1251(controls_.phone_box->text(), &form.phone_foreign);
  form.surname = names_.Surname()->State();
  form.first_name = names_.FirstName()->State();
  form.patronymic = names_.Patronymic()->State();
  form.surname_mode = SurnameModeAt(controls_.mode_box->currentIndex());
  form.owner_mode = owner_mode_;

  QWidget* window = controls_.phone_box->window();
  int busy = 0;
  SearchCallbacks callbacks;
  // Questions can come while the search holds the wait cursor, so the arrow is pushed over it and
  // popped after the answer. Only Yes counts as consent.
  callbacks.confirm = [window](const std::string& question) {
    // The question box is answered with the ordinary pointer, not the wait cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const MessageAnswer answer = CurrentPresenter().ShowMessage(
        window, FromCp1251(question), MessageIcon::kQuestion, MessageButtons::kYesNo);
    QApplication::restoreOverrideCursor();
    return answer == MessageAnswer::kYes;
  };
  callbacks.status = [this](int found, int value, bool percent) {
    title_.SetStatus(found, value, percent);
  };
  // busy counts the wait cursors this search has begun. An off call without a matching on is
  // ignored, so the count never drops below 0.
  callbacks.busy = [&busy](bool on) {
    if (on) {
      BeginWaitCursor();
      ++busy;
    } else if (busy > 0) {
      EndWaitCursor();
      --busy;
    }
  };
  std::vector<int32_t> results;
  const SearchOutcome outcome = RunSearch(base_, form, callbacks, &results);
  // Any wait cursor the search left on, for example after returning between its on and off calls,
  // is ended here, so the pointer is ordinary before the outcome is shown.
  for (; busy > 0; --busy) EndWaitCursor();

  switch (outcome.kind) {
    case SearchOutcome::Kind::kResults:
      // Shown back to front: matches found from the last record down appear
      // in ascending record order.
      list->ShowResults(std::move(results));
      break;
    case SearchOutcome::Kind::kMessage:
      ShowRefusal(outcome);
      break;
    case SearchOutcome::Kind::kAbout:
      about_();
      names_.Surname()->SetText(QString());
      break;
    case SearchOutcome::Kind::kDeclined:
      // A declined outcome shows nothing, and the list stays empty from the reset above.
      break;
  }
}

void SearchFlow::ShowRefusal(const SearchOutcome& outcome) {
  switch (outcome.focus) {
    case FocusBox::kSurname:
      // The focus is set before the message box opens, so it is on the named box once the message
      // is dismissed.
      names_.Surname()->setFocus(Qt::OtherFocusReason);
      break;
    case FocusBox::kFirstName:
      names_.FirstName()->setFocus(Qt::OtherFocusReason);
      break;
    case FocusBox::kPatronymic:
      names_.Patronymic()->setFocus(Qt::OtherFocusReason);
      break;
    case FocusBox::kNone:
      break;
  }
  const ShownMessage shown = SearchMessage(outcome);
  CurrentPresenter().ShowMessage(controls_.phone_box->window(), shown.text, shown.icon,
                                 MessageButtons::kOk);
}

}  // namespace abonix
