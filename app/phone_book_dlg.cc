#include "app/phone_book_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <memory>

#include "app/about_dlg.h"
#include "app/directory_places.h"
#include "app/placement.h"
#include "app/system_menu.h"
#include "directory/atomic_file.h"
#include "directory/cp1251.h"
#include "res/pictures.h"
#include "res/string_table.h"
#include "search/result_rows.h"
#include "search/search_command.h"
#include "search/status_text.h"
#include "ui/auto_combo.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/export.h"
#include "ui/form_layout.h"
#include "ui/group_frame.h"
#include "ui/menus.h"
#include "ui/presenter.h"
#include "ui/status_message.h"
#include "ui/qt_text.h"
#include "ui/sort_list.h"
#include "ui/wait_cursor.h"

namespace abonix {
namespace {

// The window's template: 320 × 153 dialog units, caption "Zvon".
constexpr QSize kTemplateSize(320, 153);

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A drop-down box stands as tall as its field; the template's height also
// holds the open list, which gets the rest of it.
void FitDropDown(QComboBox* box, int template_height) {
  const int field = box->sizeHint().height();
  const int row = box->fontMetrics().height() + 4;
  box->setMaxVisibleItems(std::max(1, (template_height - field) / row));
  box->resize(box->width(), field);
}

}  // namespace

CPhoneBookDlg::CPhoneBookDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint),
      icon_(AppIcon()),
      places_(DirectoryPlacesOfThisProcess(QString())) {
  setObjectName(QStringLiteral("phoneBookWindow"));
  setWindowTitle(QStringLiteral("Zvon"));
  setFont(TemplateFont());
  setSizeGripEnabled(false);
  CreateControls();

  // The help key opens the About window: there is no help file.
  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &CPhoneBookDlg::OnAbout);
}

CPhoneBookDlg::~CPhoneBookDlg() {
  // The list (a child, deleted after the members) lets go of the directory,
  // and waits for any work it does on it, before the directory goes.
  list_->SetDirectory(nullptr);
}

void CPhoneBookDlg::CreateControls() {
  const BaseUnits base = DialogBaseUnits(font());
  resize(DluToPixels(QRect(QPoint(0, 0), kTemplateSize), base).size());

  auto place = [&](QWidget* control, int id, const char* name, QRect dlu) {
    control->setObjectName(QLatin1String(name));
    control->setGeometry(DluToPixels(dlu, base));
    if (id != -1) controls_[id] = control;
  };
  // Group boxes are frames beside the controls, not their parents, so that
  // disabling one greys its caption alone; they let the mouse through.
  auto group = [&](int id, const char* name, const char* text, QRect dlu) {
    auto* box = new CGroupFrame(Utf8(text), this);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    place(box, id, name, dlu);
    return box;
  };
  auto label = [&](int id, const char* name, const char* text, QRect dlu) {
    auto* control = new QLabel(Utf8(text), this);
    control->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    place(control, id, name, dlu);
  };
  auto name_box = [&](int id, const char* name, QRect dlu) {
    auto* box = new CAutoCombo(this);
    place(box, id, name, dlu);
    FitDropDown(box, box->height());
    return box;
  };

  // Template order, which is also the order of the tab stops.
  phone_group_ = group(IDC_PHONE_GROUP, "phoneGroup", "Поиск по телефону", {4, 2, 120, 26});
  label(-1, "phoneLabel", "Номер телефона", {9, 13, 64, 8});
  phone_box_ = new QLineEdit(this);
  place(phone_box_, IDC_PHONE, "phoneBox", {75, 11, 42, 12});
  owner_group_ = group(IDC_OWNER_GROUP, "ownerGroup", "Поиск по владельцу", {4, 31, 312, 28});
  owner_group_->setEnabled(false);
  label(-1, "surnameLabel", "Фамилия", {9, 43, 38, 8});
  surname_box_ = name_box(IDC_SURNAME, "surnameBox", {50, 41, 82, 108});
  // The surname field does not scroll: only what it shows can be typed.
  surname_box_->SetLimitToVisibleWidth(true);
  label(IDC_FIRST_NAME_LABEL, "firstNameLabel", "Имя", {137, 43, 24, 8});
  first_name_box_ = name_box(IDC_FIRST_NAME, "firstNameBox", {162, 41, 42, 108});
  label(IDC_PATRONYMIC_LABEL, "patronymicLabel", "Отчество", {210, 43, 38, 8});
  patronymic_box_ = name_box(IDC_PATRONYMIC, "patronymicBox", {251, 41, 58, 108});
  group(IDC_MODE_FRAME, "modeFrame", "", {130, 2, 186, 26});
  label(-1, "modeLabel", "Вид поиска", {181, 13, 46, 8});
  mode_box_ = new QComboBox(this);
  place(mode_box_, IDC_SEARCH_MODE, "searchModeBox", {229, 11, 80, 60});
  FitDropDown(mode_box_, mode_box_->height());
  search_button_ = new QPushButton(QStringLiteral("Искать"), this);
  search_button_->setAutoDefault(false);
  search_button_->setDefault(false);
  place(search_button_, IDC_SEARCH_BUTTON, "searchButton", {136, 10, 40, 14});
  group(IDC_RESULTS_FRAME, "resultsFrame", "Результаты поиска", {4, 62, 312, 87});
  list_ = new CSortList(this);
  place(list_, IDC_LIST, "resultsList", {9, 72, 302, 72});

  QWidget::setTabOrder(phone_box_, surname_box_);
  QWidget::setTabOrder(surname_box_, first_name_box_);
  QWidget::setTabOrder(first_name_box_, patronymic_box_);
  QWidget::setTabOrder(patronymic_box_, mode_box_);
  QWidget::setTabOrder(mode_box_, search_button_);
  QWidget::setTabOrder(search_button_, list_);

  // Escape, Enter and the focus are seen before the controls see them.
  for (QWidget* control :
       std::initializer_list<QWidget*>{phone_box_, surname_box_, first_name_box_, patronymic_box_,
                                       mode_box_, search_button_, list_}) {
    control->installEventFilter(this);
  }
  for (CAutoCombo* box : {surname_box_, first_name_box_, patronymic_box_}) {
    box->lineEdit()->installEventFilter(this);
    box->view()->installEventFilter(this);  // Escape with the list open
  }
  mode_box_->view()->installEventFilter(this);

  connect(search_button_, &QPushButton::clicked, this, &CPhoneBookDlg::OnOK);
  connect(surname_box_, &CAutoCombo::EditChanged, this, &CPhoneBookDlg::OnEditChangeSurname);
  connect(list_, &CSortList::ItemDoubleClicked, this, &CPhoneBookDlg::OnDblclkList);
  connect(list_, &CSortList::ItemRightClicked, this, &CPhoneBookDlg::OnRclickList);
}

QWidget* CPhoneBookDlg::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

QString CPhoneBookDlg::DirectoryFilePath(const QString& folder) {
  return FileOfAnyCase(folder, QLatin1String(kDirectoryFileName));
}

void CPhoneBookDlg::SetDirectoryFolder(const QString& folder) {
  places_ = {{QDir(folder).filePath(QLatin1String(kDirectoryFileName)), true}};
}

bool CPhoneBookDlg::LoadDirectory() {
  const QString path = FindDirectoryFile(places_);
  if (path.isEmpty()) {
    CurrentPresenter().ShowMessage(isVisible() ? this : nullptr, MissingDirectoryMessage(places_),
                                   MessageIcon::kExclamation, MessageButtons::kOk);
    return false;
  }
  const Status status = base_.Load(QFile::encodeName(path).toStdString());
  if (!status.ok()) {
    const ShownMessage shown = StatusMessage(status);
    CurrentPresenter().ShowMessage(isVisible() ? this : nullptr, shown.text, shown.icon,
                                   MessageButtons::kOk);
    return false;
  }
  return true;
}

bool CPhoneBookDlg::OnInitDialog() {
  initialised_ = true;
  // The search-mode box gets its entries, and nothing is selected yet.
  for (const SurnameModeInfo& mode : kSurnameModes) mode_box_->addItem(FromCp1251(mode.label));
  UpdateData(false);

  AppendToSystemMenu(this, QString::fromUtf8(LoadStringUtf8(IDS_ABOUTBOX)).toStdU16String(),
                     IDM_ABOUTBOX);

  setWindowIcon(icon_);
  phone_box_->setMaxLength(7);

  // The template's size is the smallest the window can be made, and the
  // first layout measures from the template's client area.
  min_track_size_ = size();
  setMinimumSize(min_track_size_);
  last_client_ = rect();

  const int widths[] = {80, 160, 100, 110};
  for (int column = 0; column < 4; ++column) list_->setColumnWidth(column, widths[column]);
  FitColumns();

  list_->SetDirectory(nullptr);  // nothing reads the directory while it loads
  load_failed_ = !LoadDirectory();
  list_->SetDirectory(&base_);
  // The lookup indexes and the order of the names for the list's sorts are
  // made on threads of their own once the window is up; searches scan and
  // sorts order the names themselves until then, so none waits for them.
  if (!load_failed_) {
    QTimer::singleShot(0, this, [this] {
      base_.StartIndexBuild();
      list_->PrepareSorts();
    });
  }

  base_title_ = abonix::BaseTitle(ToCp1251(windowTitle()), base_.RecordCount());
  SetStatus(-1, -1, false);

  surname_letter_ = 0;
  search_mode_ = 0;
  owner_mode_ = false;
  UpdateData(false);

  RestorePlacement();
  phone_box_->setFocus(Qt::OtherFocusReason);
  return !load_failed_;
}

int CPhoneBookDlg::DoModal() {
  if (!initialised_) OnInitDialog();
  if (load_failed_) return QDialog::Rejected;
  return exec();
}

void CPhoneBookDlg::UpdateData(bool save) {
  if (save) {
    search_mode_ = mode_box_->currentIndex();
  } else {
    mode_box_->setCurrentIndex(search_mode_);
  }
}

// ---- Title ----

void CPhoneBookDlg::SetStatus(int found, int value, bool percent) {
  setWindowTitle(FromCp1251(StatusText(base_title_, found, value, percent)));
}

void CPhoneBookDlg::ShowPrompt(const std::string& text) {
  setWindowTitle(FromCp1251(PromptText(base_title_, text)));
}

void CPhoneBookDlg::OnMenuSelect(int item_id) {
  if (MenuItemHasPrompt(item_id)) {
    ShowPrompt(MenuPrompt(item_id));
  } else {
    SetStatus(-1, -1, false);
  }
}

// ---- Modes and keys ----

void CPhoneBookDlg::SetOwnerMode(bool on) {
  owner_mode_ = on;
  phone_box_->setReadOnly(on);
  // Read-only, the phone box shows the window's face instead of a white field.
  QPalette look = palette();
  if (on) look.setColor(QPalette::Base, look.color(QPalette::Window));
  phone_box_->setPalette(look);
  phone_group_->setEnabled(!on);
  owner_group_->setEnabled(on);
}

CAutoCombo* CPhoneBookDlg::NameBoxOf(QObject* object) const {
  for (CAutoCombo* box : {surname_box_, first_name_box_, patronymic_box_}) {
    if (object == box || object == box->lineEdit() || object == box->view()) return box;
  }
  return nullptr;
}

void CPhoneBookDlg::OnFocusIn(QObject* watched) {
  if (watched == phone_box_) {
    SetOwnerMode(false);
    return;
  }
  CAutoCombo* box = NameBoxOf(watched);
  if (box == nullptr) return;
  SetOwnerMode(true);
  if (box == first_name_box_ && box->count() == 0) {
    FillNameBox(*box, base_.FirstNames(), 0);
  } else if (box == patronymic_box_ && box->count() == 0) {
    FillNameBox(*box, base_.Patronymics(), 0);
  }
}

bool CPhoneBookDlg::PreTranslateKey(QKeyEvent* event, QObject* target) {
  const int key = event->key();
  // The focused control; with a drop-down list open, the list's box.
  QWidget* focus = QApplication::focusWidget();
  if (CAutoCombo* box = NameBoxOf(target); box && target == box->view()) focus = box;
  if (key == Qt::Key_Escape) {
    if (CAutoCombo* box = NameBoxOf(focus)) box->NoteKeyDown(key);
    if (event->modifiers() & Qt::ShiftModifier) {
      surname_box_->SetText(QString());
      patronymic_box_->SetText(QString());
      first_name_box_->SetText(QString());
    } else {
      // Only the fields are cleared: the search-mode box, the button and the
      // list keep their texts.
      if (focus == phone_box_) {
        phone_box_->clear();
      } else if (CAutoCombo* box = NameBoxOf(focus)) {
        box->SetText(QString());
      }
    }
    return true;  // never reaches the dialog: Escape does not close the window
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (CAutoCombo* box = NameBoxOf(focus)) box->NoteKeyDown(key);
    OnOK();
    return true;
  }
  return false;
}

bool CPhoneBookDlg::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      // An open drop-down list keeps its own Enter, but not Escape.
      const bool list_open = watched == surname_box_->view() ||
                             watched == first_name_box_->view() ||
                             watched == patronymic_box_->view() || watched == mode_box_->view();
      if (list_open && key->key() != Qt::Key_Escape) break;
      if (event->type() == QEvent::ShortcutOverride) {
        if (list_open) {  // wanted as a key press, which clears the field
          event->accept();
          return true;
        }
        break;
      }
      if (PreTranslateKey(key, watched)) return true;
      break;
    }
    case QEvent::FocusIn:
      OnFocusIn(watched);
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void CPhoneBookDlg::keyPressEvent(QKeyEvent* event) {
  if (PreTranslateKey(event, this)) return;
  QDialog::keyPressEvent(event);
}

// ---- Layout ----

void CPhoneBookDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  NoteNormalFrame();
  OnSize(isMinimized()   ? kSizeMinimized
         : isMaximized() ? kSizeMaximized
                         : kSizeRestored,
         width(), height());
}

void CPhoneBookDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto old_state = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  if (isMinimized()) {
    OnSize(kSizeMinimized, 0, 0);
  } else if (old_state & Qt::WindowMinimized) {
    OnSize(isMaximized() ? kSizeMaximized : kSizeRestored, width(), height());
  }
  // Opened maximised, the stored size applies once the window is restored.
  if ((old_state & Qt::WindowMaximized) && !isMaximized() && !isMinimized()) {
    PollPendingOuterSize();
  }
}

void CPhoneBookDlg::OnSize(int type, int cx, int cy) {
  const int dx = cx - last_client_.width();
  const int dy = cy - last_client_.height();
  if ((dx == 0 && dy == 0 && cx == 0 && cy == 0) || type == kSizeMinimized ||
      last_client_.isEmpty()) {
    return;  // before initialisation, or minimised: the rectangle stays
  }
  for (const LayoutEntry& entry : kResizeLayout) {
    QWidget* control = Control(entry.id);
    if (control == nullptr) continue;
    control->setGeometry(ResizedRect(control->geometry(), entry.rule, dx, dy));
  }
  FitColumns();
  last_client_ = rect();
}

void CPhoneBookDlg::FitColumns() {
  const int n = list_->HeaderItemCount();
  if (n < 2) return;
  const int list_width = list_->width();  // the list's outer width, frame included
  const int first = list_->columnWidth(0);
  const int scroll_bar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  // Column 0 dragged wider than the list leaves no room: the others keep 1 pixel.
  const int width = std::max(1, (list_width - first - scroll_bar) / (n - 1) - 1);
  for (int column = 1; column < n; ++column) list_->setColumnWidth(column, width);
}

// ---- Placement ----

void CPhoneBookDlg::RestorePlacement() {
  const RestorePlan plan = PlanRestore(ReadPlacement());
  if (plan.move) {
    move(plan.position);  // the outer top-left corner
    if (plan.resize) resize(plan.size - (frameGeometry().size() - size()));
    // The stored size is the outer one, and the frame is known only once the
    // window is on the screen: the rectangle is set again then.
    pending_outer_ = QRect(plan.position, plan.resize ? plan.size : QSize());
  }
  if (plan.maximize) setWindowState(windowState() | Qt::WindowMaximized);
}

void CPhoneBookDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  PollPendingOuterSize();
}

void CPhoneBookDlg::PollPendingOuterSize() {
  if (ApplyPendingOuterSize()) return;
  // A window manager reports its frame a little after the window is mapped:
  // look for it for a second.
  auto* poll = new QTimer(this);
  poll->setInterval(20);
  auto ticks = std::make_shared<int>(0);
  connect(poll, &QTimer::timeout, this, [this, poll, ticks] {
    const bool done = ApplyPendingOuterSize();
    if (!done && ++*ticks < 50) return;
    if (!done) pending_outer_ = QRect();
    poll->stop();
    poll->deleteLater();
  });
  poll->start();
}

bool CPhoneBookDlg::ApplyPendingOuterSize() {
  if (pending_outer_.isNull()) return true;
  // A maximised window keeps the rectangle for the time it is restored.
  if (isMaximized() || isMinimized() || !isVisible()) return true;
  const QMargins frame = FrameMargins();
  if (frame.isNull()) return false;  // not known yet
  const QSize client =
      pending_outer_.size().isValid() ? pending_outer_.size().shrunkBy(frame) : size();
  if (frameGeometry().topLeft() == pending_outer_.topLeft() && size() == client) {
    pending_outer_ = QRect();
    return true;
  }
  // Asked again until it holds: the window manager's own placement may
  // still arrive after the request.
  move(pending_outer_.topLeft());
  resize(client);
  return false;
}

QMargins CPhoneBookDlg::FrameMargins() const {
  if (const QWindow* window = windowHandle()) return window->frameMargins();
  const QRect frame = frameGeometry();
  const QRect client = geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

void CPhoneBookDlg::NoteNormalFrame() {
  if (isMaximized() || isMinimized() || isFullScreen()) return;
  const QMargins frame = FrameMargins();
  if (!frame.isNull()) normal_frame_ = frame;
}

void CPhoneBookDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  NoteNormalFrame();
}

void CPhoneBookDlg::SavePlacement() {
  StoredPlacement stored;
  QRect outer;
  if (isMinimized()) {
    outer = kMinimisedRect;
  } else if (isMaximized()) {
    // The rectangle the window returns to, with the frame it has there (a
    // maximised window's frame may differ).
    QRect normal = normalGeometry();
    if (!normal.isValid()) normal = geometry();
    outer = normal.marginsAdded(normal_frame_.isNull() ? FrameMargins() : normal_frame_);
    stored.z = 1;
  } else {
    outer = frameGeometry();
  }
  stored.x = outer.x();
  stored.y = outer.y();
  stored.w = outer.width();
  stored.h = outer.height();
  WritePlacement(stored);
}

void CPhoneBookDlg::closeEvent(QCloseEvent* event) {
  SavePlacement();
  QDialog::closeEvent(event);
}

// ---- Search ----

void CPhoneBookDlg::OnOK() {
  current_item_ = -1;
  UpdateData(true);
  if (list_->ItemCount() > 0) {
    list_->ResetList();
    search_results_.clear();
  } else {
    // The list may still read the results it showed (none): let go of them
    // before the search refills the array.
    list_->ShowRows({});
  }

  SearchForm form;
  form.phone = ToCp1251(phone_box_->text(), &form.phone_foreign);
  form.surname = surname_box_->State();
  form.first_name = first_name_box_->State();
  form.patronymic = patronymic_box_->State();
  form.surname_mode = SurnameModeAt(search_mode_);
  form.owner_mode = owner_mode_;

  int busy = 0;
  SearchCallbacks callbacks;
  callbacks.confirm = [this](const std::string& question) {
    // The question box is answered with the ordinary pointer, not the wait cursor.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const MessageAnswer answer = CurrentPresenter().ShowMessage(
        this, FromCp1251(question), MessageIcon::kQuestion, MessageButtons::kYesNo);
    QApplication::restoreOverrideCursor();
    return answer == MessageAnswer::kYes;
  };
  callbacks.status = [this](int found, int value, bool percent) {
    SetStatus(found, value, percent);
  };
  callbacks.busy = [&busy](bool on) {
    if (on) {
      BeginWaitCursor();
      ++busy;
    } else if (busy > 0) {
      EndWaitCursor();
      --busy;
    }
  };
  const SearchOutcome outcome = RunSearch(base_, form, callbacks, &search_results_);
  for (; busy > 0; --busy) EndWaitCursor();

  switch (outcome.kind) {
    case SearchOutcome::Kind::kResults:
      ShowResults();
      break;
    case SearchOutcome::Kind::kMessage:
      switch (outcome.focus) {
        case FocusBox::kSurname:
          surname_box_->setFocus(Qt::OtherFocusReason);
          break;
        case FocusBox::kFirstName:
          first_name_box_->setFocus(Qt::OtherFocusReason);
          break;
        case FocusBox::kPatronymic:
          patronymic_box_->setFocus(Qt::OtherFocusReason);
          break;
        case FocusBox::kNone:
          break;
      }
      CurrentPresenter().ShowMessage(this, SearchMessage(outcome).text, SearchMessage(outcome).icon,
                                     MessageButtons::kOk);
      break;
    case SearchOutcome::Kind::kAbout:
      OnAbout();
      surname_box_->SetText(QString());
      break;
    case SearchOutcome::Kind::kDeclined:
      break;
  }
}

void CPhoneBookDlg::OnAbout() {
  CAboutDlg about(this);
  about.DoModal();
}

void CPhoneBookDlg::ShowResults() {
  // Shown back to front: matches found from the last record down appear in
  // ascending record order.
  list_->ShowBackwards(&search_results_);
}

// ---- Name boxes ----

void CPhoneBookDlg::FillNameBox(CAutoCombo& box, const std::vector<std::string>& names,
                                char letter) {
  WaitCursor wait;
  box.Fill(names, letter);
}

void CPhoneBookDlg::OnEditChangeSurname() {
  const CAutoCombo::EditSelection selection = surname_box_->GetEditSel();
  const QString text = surname_box_->Text();
  if (text.isEmpty()) return;  // the list stays as it was
  const std::string lowered = ToLowerCp1251(ToCp1251(text));
  if (lowered[0] == surname_letter_) return;

  WaitCursor wait;
  surname_letter_ = lowered[0];
  FillNameBox(*surname_box_, base_.Surnames(), surname_letter_);
  surname_box_->SetText(FromCp1251(lowered));  // the reload emptied the field
  surname_box_->SetEditSel(selection.end, selection.start);
  surname_box_->OnEditUpdate();
}

// ---- Copy and export ----

std::string CPhoneBookDlg::GetRowText() const {
  if (current_item_ < 0) return {};
  std::string text;
  const int columns = list_->HeaderItemCount();
  for (int column = 0; column < columns; ++column) {
    if (column != 0) text += ' ';
    text += list_->ItemText(current_item_, column);
  }
  return text;
}

std::string CPhoneBookDlg::BuildResultsText() {
  WaitCursor wait;
  std::string text = ResultsText(base_, search_results_);
  SetStatus(-1, -1, false);
  return text;
}

bool CPhoneBookDlg::CopyToClipboard(const std::string& text) { return CopyTextToClipboard(text); }

void CPhoneBookDlg::OnCopyItem() { CopyToClipboard(GetRowText()); }

void CPhoneBookDlg::OnCopyAll() { CopyToClipboard(BuildResultsText()); }

void CPhoneBookDlg::OnSaveAll() {
  SaveRequest request;
  request.name_filters = NameFiltersFromPairs(FromCp1251(LoadString(IDS_EXPORT_FILTER)));
  request.default_suffix = QStringLiteral("txt");
  request.confirm_overwrite = true;
  // Never the working folder: the folder of the last save, or the documents.
  request.folder = ReadSaveFolder();
  const QString chosen = CurrentPresenter().GetSaveFileName(this, request);
  if (chosen.isEmpty()) return;
  const QString path = WithDefaultSuffix(chosen, request.default_suffix);

  // The file is written whole under a temporary name and then renamed into
  // place, so a failure part-way leaves any earlier file as it was.
  bool written = false;
  {
    WaitCursor wait;
    const std::string text = ResultsText(base_, search_results_);
    written = WriteFileAtomically(QFile::encodeName(path).toStdString(), text);
  }
  if (!written) {
    CurrentPresenter().ShowMessage(this, FromCp1251(LoadString(IDS_EXPORT_FAILED)),
                                   MessageIcon::kStop, MessageButtons::kOk);
    return;
  }
  WriteSaveFolder(QFileInfo(path).absolutePath());
  SetStatus(-1, -1, false);
}

// ---- Row commands and menus ----

void CPhoneBookDlg::OnDblclkList(int row) {
  current_item_ = row;
  CopyToClipboard(GetRowText());
}

int CPhoneBookDlg::RunMenu(QMenu* menu, const QPoint& position) {
  connect(menu, &QMenu::hovered, this,
          [this](QAction* action) { OnMenuSelect(action->data().toInt()); });
  connect(menu, &QMenu::aboutToHide, this, [this] { OnMenuSelect(0); });
  emit MenuAboutToOpen(menu);
  QAction* chosen = menu->exec(position);
  return chosen ? chosen->data().toInt() : 0;
}

void CPhoneBookDlg::OnRclickList(int row) {
  std::unique_ptr<QMenu> menu(CreateRowMenu(this));
  current_item_ = row;
  if (list_->ItemCount() == 0) {
    for (int command : {ID_CMD_COPY_ITEM, ID_CMD_COPY_ALL, ID_CMD_SAVE_ALL, ID_CMD_FIND_OTHER}) {
      if (QAction* action = FindCommand(menu.get(), command)) action->setEnabled(false);
    }
  }
  const int command = RunMenu(menu.get(), QCursor::pos());
  menu.reset();
  OnCommand(command);
}

void CPhoneBookDlg::OnCommand(int command) {
  switch (command) {
    case ID_CMD_COPY_ITEM:
      OnCopyItem();
      break;
    case ID_CMD_COPY_ALL:
      OnCopyAll();
      break;
    case ID_CMD_SAVE_ALL:
      OnSaveAll();
      break;
    case ID_CMD_FIND_OTHER:
      OnFindOtherPhones();
      break;
    case IDM_ABOUTBOX:
      OnAbout();
      break;
    default:
      break;
  }
}

void CPhoneBookDlg::OnFindOtherPhones() {
  if (current_item_ < 0) return;
  for (CAutoCombo* box : {surname_box_, first_name_box_, patronymic_box_}) box->setCurrentIndex(-1);
  CAutoCombo* boxes[] = {surname_box_, first_name_box_, patronymic_box_};
  for (int column = 1; column <= 3; ++column) {
    const std::string cell = ToLowerCp1251(list_->ItemText(current_item_, column));
    boxes[column - 1]->SetText(FromCp1251(cell));
  }
  search_mode_ = 0;
  SetOwnerMode(true);
  UpdateData(false);
  OnOK();
}

void CPhoneBookDlg::contextMenuEvent(QContextMenuEvent* event) {
  // The window's free area: not on a control (labels and frames count as free).
  QWidget* under = childAt(event->pos());
  if (event->reason() != QContextMenuEvent::Mouse ||
      (under != nullptr && !qobject_cast<QLabel*>(under) && !qobject_cast<QGroupBox*>(under))) {
    event->ignore();
    return;
  }
  event->accept();
  std::unique_ptr<QMenu> menu(CreateWindowMenu(this));
  const int command = RunMenu(menu.get(), event->globalPos());
  menu.reset();
  OnCommand(command);
}

#ifdef Q_OS_WIN
bool CPhoneBookDlg::nativeEvent(const QByteArray& event_type, void* message, qintptr* result) {
  const SystemMenuMessage system = ReadSystemMenuMessage(message);
  if (system.kind == SystemMenuMessage::Kind::kCommand && system.command == IDM_ABOUTBOX) {
    OnAbout();  // 16 to 31 all open it; the menu carries 16
    *result = 0;
    return true;
  }
  if (system.kind == SystemMenuMessage::Kind::kMenuSelect) OnMenuSelect(system.item);
  return QDialog::nativeEvent(event_type, message, result);
}
#endif

}  // namespace abonix
