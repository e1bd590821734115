/*
 * Ties the three name boxes to the directory. Surname edits reload that list only when the
 * lower-cased first Windows-1251 byte changes. The other two lists load on the first focus that
 * finds them empty. Fill passes a count and an index-to-name function, so CAutoCombo reads the
 * names from base_ rather than from a copy. The owner window must forward focus to OnFocusIn.
 */
#include "app/name_boxes.h"

#include <QAbstractItemView>
#include <QLineEdit>

#include "directory/cp1251.h"
#include "directory/phone_base.h"
#include "ui/auto_combo.h"
#include "ui/qt_text.h"
#include "ui/wait_cursor.h"

namespace abonix {

NameBoxes::NameBoxes(const CPhoneBase& base, CAutoCombo* surname, CAutoCombo* first_name,
                     CAutoCombo* patronymic)
    : QObject(surname->parentWidget()),
      base_(base),
      surname_(surname),
      first_name_(first_name),
      patronymic_(patronymic) {
  setObjectName(QStringLiteral("nameBoxes"));
  // Only surname typing matters here: the other lists never depend on what is typed.
  connect(surname_, &CAutoCombo::EditChanged, this, &NameBoxes::OnSurnameEdited);
}

CAutoCombo* NameBoxes::BoxOf(QObject* object) const {
  for (CAutoCombo* box : {surname_, first_name_, patronymic_}) {
    if (object == box || object == box->lineEdit() || object == box->view()) return box;
  }
  return nullptr;
}

void NameBoxes::Fill(CAutoCombo& box, size_t count, std::function<std::string_view(size_t)> name,
                     char letter) {
  WaitCursor wait;
  box.Fill(NameListModel::Names{count, std::move(name)}, letter);
}

void NameBoxes::OnFocusIn(CAutoCombo* box) {
  // count() == 0 makes the load happen once per box.
  if (box == first_name_ && box->count() == 0) {
    Fill(
        *box, base_.FirstNameCount(), [this](size_t j) { return base_.FirstNameEntry(j); }, 0);
  } else if (box == patronymic_ && box->count() == 0) {
    Fill(
        *box, base_.PatronymicCount(), [this](size_t j) { return base_.PatronymicEntry(j); }, 0);
  }
}

void NameBoxes::OnSurnameEdited() {
  const CAutoCombo::EditSelection selection = surname_->GetEditSel();
  const QString text = surname_->Text();
  if (text.isEmpty()) return;  // the list stays as it was
  const std::string lowered = ToLowerCp1251(ToCp1251(text));
  // Typing "Ив" after "И" keeps the letter and skips the reload; "и" and "И" count as one letter.
  if (lowered[0] == surname_letter_) return;

  WaitCursor wait;
  surname_letter_ = lowered[0];
  Fill(
      *surname_, base_.SurnameCount(), [this](size_t j) { return base_.SurnameEntry(j); },
      surname_letter_);
  // The field gets the lower-cased text, so a typed capital now shows in lower case.
  surname_->SetText(FromCp1251(lowered));  // the reload emptied the field
  surname_->SetEditSel(selection.end, selection.start);
  surname_->OnEditUpdate();
}

void NameBoxes::ClearTexts() {
  surname_->SetText(QString());
  patronymic_->SetText(QString());
  first_name_->SetText(QString());
}

void NameBoxes::ShowNames(const std::string& surname, const std::string& first_name,
                          const std::string& patronymic) {
  // No entry stays selected, so the fields show the texts set below.
  for (CAutoCombo* box : {surname_, first_name_, patronymic_}) box->setCurrentIndex(-1);
  surname_->SetText(FromCp1251(surname));
  first_name_->SetText(FromCp1251(first_name));
  patronymic_->SetText(FromCp1251(patronymic));
}

}  // namespace abonix
