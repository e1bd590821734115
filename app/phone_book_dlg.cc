#include "app/phone_book_dlg.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <algorithm>

#include "app/about_dlg.h"
#include "app/form_resizer.h"
#include "app/name_boxes.h"
#include "app/results_actions.h"
#include "app/search_flow.h"
#include "app/system_menu.h"
#include "app/title_line.h"
#include "app/window_placement.h"
#include "res/pictures.h"
#include "res/string_table.h"
#include "ui/auto_combo.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/group_frame.h"
#include "ui/presenter.h"
#include "ui/qt_text.h"
#include "ui/sort_list.h"
#include "ui/status_message.h"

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
  resizer_ = new FormResizer(this);
  CreateControls();
  CreateParts();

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
    if (id != -1) resizer_->AddControl(id, control);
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
}

void CPhoneBookDlg::CreateParts() {
  auto about = [this] { OnAbout(); };
  title_ = new TitleLine(this);
  placement_ = new WindowPlacement(this);
  names_ = new NameBoxes(base_, surname_box_, first_name_box_, patronymic_box_);
  search_ = new SearchFlow(base_, {phone_group_, phone_box_, owner_group_, mode_box_, list_},
                           *names_, *title_, about);
  actions_ = new ResultsActions(base_, list_, *search_, *names_, *title_, about);

  connect(search_button_, &QPushButton::clicked, this, &CPhoneBookDlg::OnOK);
  connect(search_, &SearchFlow::SearchStarting, actions_, &ResultsActions::ForgetCurrentItem);
  connect(list_, &CSortList::ItemDoubleClicked, actions_, &ResultsActions::OnDoubleClick);
  connect(list_, &CSortList::ItemRightClicked, actions_, &ResultsActions::OnRightClick);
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
  // The names stay where they lie in the file's bytes: the boxes and the
  // searches read them there, and no second copy is made.
  LoadOptions options;
  options.name_lists = false;
  const Status status = base_.Load(QFile::encodeName(path).toStdString(), options);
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
  search_->FillModes();

  AppendToSystemMenu(this, QString::fromUtf8(LoadStringUtf8(IDS_ABOUTBOX)).toStdU16String(),
                     IDM_ABOUTBOX);

  setWindowIcon(icon_);
  phone_box_->setMaxLength(7);

  // The template's size is the smallest the window can be made, and the
  // first layout measures from the template's client area.
  resizer_->Start(list_);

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

  title_->SetBase(base_.RecordCount());
  title_->SetStatus(-1, -1, false);

  names_->ForgetSurnameLetter();
  search_->Reset();

  placement_->Restore();
  phone_box_->setFocus(Qt::OtherFocusReason);
  return !load_failed_;
}

int CPhoneBookDlg::DoModal() {
  if (!initialised_) OnInitDialog();
  if (load_failed_) return QDialog::Rejected;
  return exec();
}

void CPhoneBookDlg::OnOK() { search_->Search(); }

void CPhoneBookDlg::OnAbout() {
  CAboutDlg about(this);
  about.DoModal();
}

// ---- Keys and focus ----

void CPhoneBookDlg::OnFocusIn(QObject* watched) {
  if (watched == phone_box_) {
    search_->SetOwnerMode(false);
    return;
  }
  CAutoCombo* box = names_->BoxOf(watched);
  if (box == nullptr) return;
  search_->SetOwnerMode(true);
  names_->OnFocusIn(box);
}

bool CPhoneBookDlg::PreTranslateKey(QKeyEvent* event, QObject* target) {
  const int key = event->key();
  // The focused control; with a drop-down list open, the list's box.
  QWidget* focus = QApplication::focusWidget();
  if (CAutoCombo* box = names_->BoxOf(target); box && target == box->view()) focus = box;
  if (key == Qt::Key_Escape) {
    if (CAutoCombo* box = names_->BoxOf(focus)) box->NoteKeyDown(key);
    if (event->modifiers() & Qt::ShiftModifier) {
      names_->ClearTexts();
    } else {
      // Only the fields are cleared: the search-mode box, the button and the
      // list keep their texts.
      if (focus == phone_box_) {
        phone_box_->clear();
      } else if (CAutoCombo* box = names_->BoxOf(focus)) {
        box->SetText(QString());
      }
    }
    return true;  // never reaches the dialog: Escape does not close the window
  }
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    if (CAutoCombo* box = names_->BoxOf(focus)) box->NoteKeyDown(key);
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

// ---- Size, placement and menus ----

void CPhoneBookDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  placement_->NoteNormalFrame();
  resizer_->OnSize(isMinimized()   ? kSizeMinimized
                   : isMaximized() ? kSizeMaximized
                                   : kSizeRestored,
                   width(), height());
}

void CPhoneBookDlg::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::WindowStateChange) return;
  const auto old_state = static_cast<QWindowStateChangeEvent*>(event)->oldState();
  if (isMinimized()) {
    resizer_->OnSize(kSizeMinimized, 0, 0);
  } else if (old_state & Qt::WindowMinimized) {
    resizer_->OnSize(isMaximized() ? kSizeMaximized : kSizeRestored, width(), height());
  }
  placement_->OnStateChanged(old_state);
}

void CPhoneBookDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  placement_->OnShown();
}

void CPhoneBookDlg::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  placement_->NoteNormalFrame();
}

void CPhoneBookDlg::closeEvent(QCloseEvent* event) {
  placement_->Save();
  QDialog::closeEvent(event);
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
  actions_->OnWindowMenu(event->globalPos());
}

#ifdef Q_OS_WIN
bool CPhoneBookDlg::nativeEvent(const QByteArray& event_type, void* message, qintptr* result) {
  const SystemMenuMessage system = ReadSystemMenuMessage(message);
  if (system.kind == SystemMenuMessage::Kind::kCommand && system.command == IDM_ABOUTBOX) {
    OnAbout();  // 16 to 31 all open it; the menu carries 16
    *result = 0;
    return true;
  }
  if (system.kind == SystemMenuMessage::Kind::kMenuSelect) title_->OnMenuSelect(system.item);
  return QDialog::nativeEvent(event_type, message, result);
}
#endif

}  // namespace abonix
