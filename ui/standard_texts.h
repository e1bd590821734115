// Qt's own texts: the buttons of message boxes, the save dialog and its
// overwrite question.
#ifndef ABONIX_UI_STANDARD_TEXTS_H_
#define ABONIX_UI_STANDARD_TEXTS_H_

#include <QString>

class QCoreApplication;

namespace abonix {

// Installs Qt's Russian translations (qtbase_ru.qm) into app, whatever the
// system's locale, since the rest of the interface is Russian too. folder is
// where the translation files lie; empty means Qt's own translations folder.
// False, and Qt's English texts stay, when the file is missing or unreadable.
bool InstallRussianStandardTexts(QCoreApplication* app, const QString& folder = QString());

}  // namespace abonix

#endif  // ABONIX_UI_STANDARD_TEXTS_H_
