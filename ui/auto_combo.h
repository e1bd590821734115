// The name boxes: editable combo boxes whose field completes what the user
// types from the box's sorted list of directory names.
#ifndef ABONIX_UI_AUTO_COMBO_H_
#define ABONIX_UI_AUTO_COMBO_H_

#include <QAbstractListModel>
#include <QComboBox>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "search/search_command.h"

namespace abonix {

// The entries of a name box. Each entry is a name's index in its directory
// array (its item data, Qt::UserRole); the entries stand in the box's sorted
// order, which is the byte order of the lower-case Windows-1251 names: the
// Latin letters, then ё (0xB8), then а to я in alphabetical order, which is
// their byte order. Equal names keep their array order.
class NameListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit NameListModel(QObject* parent = nullptr);

  // The names to list: name(i) for i below count, each a view that stays
  // valid as long as the entries do.
  struct Names {
    size_t count = 0;
    std::function<std::string_view(size_t)> name;
  };
  // Replaces the entries with every non-empty name of names, or with those
  // whose first byte is letter when letter is not 0 (an exact byte compare).
  // names must outlive the entries.
  void Fill(Names names, char letter);
  void Fill(const std::vector<std::string>& names, char letter);

  // The first entry whose name begins with prefix (Windows-1251), ignoring
  // case, or -1. The empty prefix matches nothing.
  int FindPrefix(std::string_view prefix) const;
  int NameIndexAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

 private:
  Names names_;
  std::vector<int32_t> entries_;   // name indices in sorted order
  std::vector<std::string> keys_;  // their lower-case names, parallel to entries_
};

class CAutoCombo : public QComboBox {
  Q_OBJECT

 public:
  explicit CAutoCombo(QWidget* parent = nullptr);
  ~CAutoCombo() override;

  // Whether the next edit of the text is completed.
  bool CompleteOnEdit() const { return complete_on_edit_; }
  // Key-down bookkeeping: Delete and Backspace turn completion off for the
  // edit they cause, every other key turns it back on.
  void NoteKeyDown(int key);

  // The completion, run after each edit the user makes: selects the first
  // entry that begins with the text regardless of case and shows it, the
  // completed tail highlighted; a caret or selection inside the text stays
  // where it was.
  void OnEditUpdate();

  // Loads the list (see NameListModel::Fill); empties the field and the selection.
  void Fill(NameListModel::Names names, char letter);
  void Fill(const std::vector<std::string>& names, char letter);
  NameListModel* Names() const { return names_; }

  // The edit selection, start <= end; both the caret position when nothing
  // is selected.
  struct EditSelection {
    int start = 0;
    int end = 0;
  };
  EditSelection GetEditSel() const;
  // Selects between start and end with the caret at end; end -1 is the end of
  // the text; start -1 removes the selection and leaves the caret.
  void SetEditSel(int start, int end);

  QString Text() const;
  // Sets the field's text as the program does: no completion, the list
  // selection untouched.
  void SetText(const QString& text);

  // What the owner search reads: the text as typed, and the list selection
  // while the field shows the selected entry's text.
  NameBoxState State() const;

  // Refuses typed text wider than the visible field (no horizontal scrolling).
  void SetLimitToVisibleWidth(bool on);

 signals:
  // A user edit, after its completion has run.
  void EditChanged();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnTextEdited();

  NameListModel* names_;
  bool complete_on_edit_ = true;
};

}  // namespace abonix

#endif  // ABONIX_UI_AUTO_COMBO_H_
