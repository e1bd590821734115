// The search as the window runs it: the form's mode (phone or owner) and
// search mode, the search command over the form's boxes, and its outcome
// shown as rows in the results list (which keeps the results), a message or
// the About window.
#ifndef ABONIX_APP_SEARCH_FLOW_H_
#define ABONIX_APP_SEARCH_FLOW_H_

#include <QObject>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QWidget;

namespace abonix {

class CPhoneBase;
class CSortList;
class NameBoxes;
class TitleLine;
struct SearchOutcome;

// The controls the search reads and writes, all children of one window.
struct SearchControls {
  QGroupBox* phone_group = nullptr;
  QLineEdit* phone_box = nullptr;
  QGroupBox* owner_group = nullptr;
  QComboBox* mode_box = nullptr;
  CSortList* list = nullptr;
};

class SearchFlow : public QObject {
  Q_OBJECT

 public:
  // Searches base (which outlives this) from the window's controls; about
  // opens the About window. Becomes a child of the controls' window.
  SearchFlow(const CPhoneBase& base, const SearchControls& controls, NameBoxes& names,
             TitleLine& title, std::function<void()> about);

  // The search-mode box's entries, none of them selected yet.
  void FillModes();
  // The form's starting state: phone mode, the first search mode.
  void Reset();
  // Phone mode (false) or owner mode (true): which group is enabled, and
  // whether the phone box can be typed in.
  void SetOwnerMode(bool on);
  bool OwnerMode() const { return owner_mode_; }
  // Selects a search mode in the box (an index of kSurnameModes).
  void SetSearchMode(int index);

  // The OK command: runs the search over the form and shows its outcome.
  void Search();

 signals:
  // A search is about to replace the rows.
  void SearchStarting();

 private:
  // A refused search's message, the focus on the box it names.
  void ShowRefusal(const SearchOutcome& outcome);

  const CPhoneBase& base_;
  SearchControls controls_;
  NameBoxes& names_;
  TitleLine& title_;
  std::function<void()> about_;
  bool owner_mode_ = false;
};

}  // namespace abonix

#endif  // ABONIX_APP_SEARCH_FLOW_H_
