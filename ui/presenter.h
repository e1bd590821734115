// Message boxes and the save dialog, reached through one seam so that a test
// can answer them instead of a user.
#ifndef ABONIX_UI_PRESENTER_H_
#define ABONIX_UI_PRESENTER_H_

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace abonix {

// The caption of every message box the program shows.
inline constexpr char kAppCaption[] = "Abonix";

// The icon of a message box.
enum class MessageIcon { kNone, kExclamation, kStop, kQuestion };

enum class MessageButtons { kOk, kYesNo };
enum class MessageAnswer { kOk, kYes, kNo };

// What the save dialog is asked for.
struct SaveRequest {
  QStringList name_filters;  // in Qt's form, the first one selected
  QString default_suffix;    // appended with a dot to a name typed without one
  bool confirm_overwrite = true;
  QString folder;  // where the dialog opens; empty leaves it to Qt
};

class Presenter {
 public:
  virtual ~Presenter() = default;
  // A modal message box captioned "Abonix"; the text is shown as plain text.
  virtual MessageAnswer ShowMessage(QWidget* parent, const QString& text, MessageIcon icon,
                                    MessageButtons buttons) = 0;
  // The modal save dialog: the chosen path, or an empty string when cancelled.
  virtual QString GetSaveFileName(QWidget* parent, const SaveRequest& request) = 0;
};

// The presenter in use: Qt's own dialogs unless another one is installed.
Presenter& CurrentPresenter();
// Installs presenter (not owned) for the calls that follow; nullptr returns to
// Qt's dialogs.
void SetPresenter(Presenter* presenter);

// Sets up a save dialog as the request says (used by Qt's presenter).
void ConfigureSaveDialog(QFileDialog* dialog, const SaveRequest& request);

}  // namespace abonix

#endif  // ABONIX_UI_PRESENTER_H_
