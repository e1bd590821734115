// abonix: the viewer of the mobile-phone subscriber directory users.Zvon that
// stands beside the executable.
#include <QApplication>

#include "app/phone_book_app.h"
#include "ui/standard_texts.h"

int main(int argc, char* argv[]) {
  // The program takes no options: Qt is shown the program's name alone.
  static int qt_argc = 1;
  static char* qt_argv[] = {argc > 0 ? argv[0] : const_cast<char*>("abonix"), nullptr};
  QApplication application(qt_argc, qt_argv);
  abonix::InstallRussianStandardTexts(&application);  // without the file: Qt's English
  abonix::CPhoneBookApp app;
  app.InitInstance();
  return app.Loaded() ? 0 : 1;
}
