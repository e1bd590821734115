// The three name boxes of the owner search and the lists they offer: the
// surname list reloaded for the first letter typed, the first-name and
// patronymic lists loaded the first time their box takes the focus.
#ifndef ABONIX_APP_NAME_BOXES_H_
#define ABONIX_APP_NAME_BOXES_H_

#include <QObject>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace abonix {

class CAutoCombo;
class CPhoneBase;

class NameBoxes : public QObject {
  Q_OBJECT

 public:
  // The boxes of a window (their parent, and this object's) over a directory
  // that outlives them.
  NameBoxes(const CPhoneBase& base, CAutoCombo* surname, CAutoCombo* first_name,
            CAutoCombo* patronymic);

  CAutoCombo* Surname() const { return surname_; }
  CAutoCombo* FirstName() const { return first_name_; }
  CAutoCombo* Patronymic() const { return patronymic_; }
  // The box that object is, or is the field or open list of; nullptr for none.
  CAutoCombo* BoxOf(QObject* object) const;

  // A box took the focus: its list is loaded unless it has one (the surname
  // list waits for a letter).
  void OnFocusIn(CAutoCombo* box);
  // A user edit of the surname: a new first letter reloads the list with the
  // surnames of that letter, the field keeping its text in lower case.
  void OnSurnameEdited();
  // The letter the surname list holds (Windows-1251, lower case), 0 for none.
  char SurnameLetter() const { return surname_letter_; }
  // Forgets the letter, as at the start.
  void ForgetSurnameLetter() { surname_letter_ = 0; }
  // Empties all three fields.
  void ClearTexts();
  // Shows a person's names (Windows-1251) in the fields, no entry selected.
  void ShowNames(const std::string& surname, const std::string& first_name,
                 const std::string& patronymic);

 private:
  // Loads a box's list under the wait cursor.
  static void Fill(CAutoCombo& box, size_t count, std::function<std::string_view(size_t)> name,
                   char letter);

  const CPhoneBase& base_;
  CAutoCombo* surname_;
  CAutoCombo* first_name_;
  CAutoCombo* patronymic_;
  char surname_letter_ = 0;
};

}  // namespace abonix

#endif  // ABONIX_APP_NAME_BOXES_H_
