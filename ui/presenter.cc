/*
 * Routes the program's message boxes and save dialogs through a replaceable presenter.
 * CurrentPresenter returns the installed presenter if there is one, else a file-scope instance
 * that builds Qt's QMessageBox and QFileDialog. The Qt presenter maps the program's icon and
 * button enums onto Qt's own. It fills the save dialog through ConfigureSaveDialog, which can also
 * be called on its own.
 */
#include "ui/presenter.h"

#include <QFileDialog>
#include <QMessageBox>

namespace abonix {
namespace {

class QtPresenter : public Presenter {
 public:
  MessageAnswer ShowMessage(QWidget* parent, const QString& text, MessageIcon icon,
                            MessageButtons buttons) override {
    QMessageBox::Icon qt_icon = QMessageBox::NoIcon;
    switch (icon) {
      case MessageIcon::kExclamation:
        qt_icon = QMessageBox::Warning;
        break;
      case MessageIcon::kStop:
        qt_icon = QMessageBox::Critical;
        break;
      case MessageIcon::kQuestion:
        qt_icon = QMessageBox::Question;
        break;
      case MessageIcon::kNone:
        break;
    }
    const bool yes_no = buttons == MessageButtons::kYesNo;
    QMessageBox box(qt_icon, QString::fromLatin1(kAppCaption), text,
                    yes_no ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, parent);
    // Plain text stops a message that happens to look like markup from being rendered as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(yes_no ? QMessageBox::Yes : QMessageBox::Ok);
    const int result = box.exec();
    // An Ok-only box reports kOk however it was closed, since there is nothing to choose.
    if (!yes_no) return MessageAnswer::kOk;
    return result == QMessageBox::Yes ? MessageAnswer::kYes : MessageAnswer::kNo;
  }

  QString GetSaveFileName(QWidget* parent, const SaveRequest& request) override {
    QFileDialog dialog(parent);
    ConfigureSaveDialog(&dialog, request);
    // Cancelling or closing the dialog gives an empty string, which callers read as no choice
    // made.
    if (dialog.exec() != QDialog::Accepted) return {};
    return dialog.selectedFiles().value(0);
  }
};

QtPresenter qt_presenter;
Presenter* installed = nullptr;

}  // namespace

Presenter& CurrentPresenter() { return installed ? *installed : qt_presenter; }

void SetPresenter(Presenter* presenter) { installed = presenter; }

void ConfigureSaveDialog(QFileDialog* dialog, const SaveRequest& request) {
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setNameFilters(request.name_filters);
  if (!request.name_filters.isEmpty()) dialog->selectNameFilter(request.name_filters.first());
  dialog->setDefaultSuffix(request.default_suffix);
  // Qt asks before overwriting by default, so the option is set to the negation of the request's
  // flag.
  dialog->setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
  if (!request.folder.isEmpty()) dialog->setDirectory(request.folder);
}

}  // namespace abonix
