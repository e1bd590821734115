#include "ui/auto_combo.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QValidator>
#include <algorithm>
#include <numeric>

#include "directory/cp1251.h"
#include "ui/qt_text.h"

namespace abonix {
namespace {

// Typed text may not grow wider than the field shows.
class VisibleWidthValidator : public QValidator {
 public:
  VisibleWidthValidator(QLineEdit* edit) : QValidator(edit), edit_(edit) {}

  State validate(QString& input, int&) const override {
    // QLineEdit keeps 2 pixels on each side of its text and 1 for the caret.
    const QMargins margins = edit_->textMargins();
    const int room = edit_->contentsRect().width() - margins.left() - margins.right() - 5;
    return edit_->fontMetrics().horizontalAdvance(input) <= room ? Acceptable : Invalid;
  }

 private:
  QLineEdit* edit_;
};

}  // namespace

// ---- NameListModel ----

NameListModel::NameListModel(QObject* parent) : QAbstractListModel(parent) {}

void NameListModel::Fill(const std::vector<std::string>& names, char letter) {
  Fill(Names{names.size(), [&names](size_t i) { return std::string_view(names[i]); }}, letter);
}

void NameListModel::Fill(Names names, char letter) {
  std::vector<int32_t> entries;
  std::vector<std::string> keys;
  entries.reserve(names.count);
  for (size_t i = 0; i < names.count; ++i) {
    const std::string_view name = names.name(i);
    if (name.empty() || (letter != 0 && name[0] != letter)) continue;
    entries.push_back(int32_t(i));
  }
  std::vector<std::string> lowered(entries.size());
  for (size_t i = 0; i < entries.size(); ++i)
    lowered[i] = ToLowerCp1251(names.name(size_t(entries[i])));
  std::vector<uint32_t> order(entries.size());
  std::iota(order.begin(), order.end(), 0u);
  // std::string compares bytes as unsigned; stable, so equal names keep array order.
  std::stable_sort(order.begin(), order.end(),
                   [&](uint32_t a, uint32_t b) { return lowered[a] < lowered[b]; });
  std::vector<int32_t> sorted(entries.size());
  keys.resize(entries.size());
  for (size_t i = 0; i < order.size(); ++i) {
    sorted[i] = entries[order[i]];
    keys[i] = std::move(lowered[order[i]]);
  }

  beginResetModel();
  names_ = std::move(names);
  entries_ = std::move(sorted);
  keys_ = std::move(keys);
  endResetModel();
}

int NameListModel::FindPrefix(std::string_view prefix) const {
  if (prefix.empty()) return -1;
  const std::string key = ToLowerCp1251(prefix);
  const auto it = std::lower_bound(keys_.begin(), keys_.end(), key);
  if (it == keys_.end() || it->compare(0, key.size(), key) != 0) return -1;
  return int(it - keys_.begin());
}

int NameListModel::NameIndexAt(int row) const {
  return row >= 0 && row < int(entries_.size()) ? entries_[size_t(row)] : -1;
}

int NameListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : int(entries_.size());
}

QVariant NameListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= int(entries_.size()) || !names_.name) return {};
  const int32_t name = entries_[size_t(index.row())];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
      return FromCp1251(names_.name(size_t(name)));
    case Qt::UserRole:
      return name;
    default:
      return {};
  }
}

// ---- CAutoCombo ----

CAutoCombo::CAutoCombo(QWidget* parent) : QComboBox(parent), names_(new NameListModel(this)) {
  // In this order: making the box editable creates a completer of its own.
  setEditable(true);
  setCompleter(nullptr);
  setInsertPolicy(QComboBox::NoInsert);
  setModel(names_);
  if (auto* list = qobject_cast<QListView*>(view())) list->setUniformItemSizes(true);
  setCurrentIndex(-1);

  // Qt's box selects the entry equal to its text when editing finishes (focus
  // lost, Return): here only a completion or a choice in the list selects.
  disconnect(lineEdit(), &QLineEdit::editingFinished, this, nullptr);
  disconnect(lineEdit(), &QLineEdit::returnPressed, this, nullptr);

  installEventFilter(this);
  lineEdit()->installEventFilter(this);
  connect(lineEdit(), &QLineEdit::textEdited, this, &CAutoCombo::OnTextEdited);
}

CAutoCombo::~CAutoCombo() = default;

void CAutoCombo::NoteKeyDown(int key) {
  complete_on_edit_ = key != Qt::Key_Delete && key != Qt::Key_Backspace;
}

bool CAutoCombo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) NoteKeyDown(static_cast<QKeyEvent*>(event)->key());
  return QComboBox::eventFilter(watched, event);
}

void CAutoCombo::OnTextEdited() {
  OnEditUpdate();
  emit EditChanged();
}

void CAutoCombo::OnEditUpdate() {
  if (!complete_on_edit_) return;
  QLineEdit* edit = lineEdit();
  const QString typed = edit->text();
  const int length = int(typed.size());
  const EditSelection before = GetEditSel();

  const int match = names_->FindPrefix(ToCp1251(typed));
  if (match >= 0) {
    setCurrentIndex(match);
    edit->setText(itemText(match));  // also when the entry was already selected
  } else {
    edit->setText(typed);
    SetEditSel(before.start, before.end);
  }
  if (before.end < length) {
    SetEditSel(before.start, before.end);  // editing inside the text
  } else {
    SetEditSel(length, -1);  // the completed tail, or the caret at the end
  }
}

void CAutoCombo::Fill(const std::vector<std::string>& names, char letter) {
  Fill(
      NameListModel::Names{names.size(), [&names](size_t i) { return std::string_view(names[i]); }},
      letter);
}

void CAutoCombo::Fill(NameListModel::Names names, char letter) {
  names_->Fill(std::move(names), letter);
  // A reset model makes the box select its first entry: take that back.
  setCurrentIndex(-1);
  lineEdit()->clear();
}

CAutoCombo::EditSelection CAutoCombo::GetEditSel() const {
  const QLineEdit* edit = lineEdit();
  if (edit->hasSelectedText()) {
    const int start = edit->selectionStart();
    return {start, start + int(edit->selectionLength())};
  }
  const int caret = edit->cursorPosition();
  return {caret, caret};
}

void CAutoCombo::SetEditSel(int start, int end) {
  QLineEdit* edit = lineEdit();
  const int length = int(edit->text().size());
  if (start == -1) {
    edit->deselect();
    return;
  }
  if (end == -1 || end > length) end = length;
  start = std::clamp(start, 0, length);
  end = std::max(end, 0);
  if (start == end) {
    edit->setCursorPosition(end);
  } else {
    edit->setSelection(start, end - start);  // a negative length selects backwards
  }
}

QString CAutoCombo::Text() const { return lineEdit()->text(); }

void CAutoCombo::SetText(const QString& text) { lineEdit()->setText(text); }

NameBoxState CAutoCombo::State() const {
  NameBoxState state;
  const QString text = Text();
  state.text = ToCp1251(text, &state.foreign);
  // A choice counts while the field still shows the chosen entry: once the
  // user has typed something else, the text is what is searched.
  const int selected = currentIndex();
  if (selected >= 0 && selected < count() && text == itemText(selected)) {
    state.has_selection = true;
    state.item_data = names_->NameIndexAt(selected);
  }
  return state;
}

void CAutoCombo::SetLimitToVisibleWidth(bool on) {
  lineEdit()->setValidator(on ? new VisibleWidthValidator(lineEdit()) : nullptr);
}

}  // namespace abonix
