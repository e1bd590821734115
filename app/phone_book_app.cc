#include "app/phone_book_app.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include "app/about_dlg.h"
#include "app/directory_places.h"
#include "app/phone_book_dlg.h"

namespace abonix {

CPhoneBookApp::CPhoneBookApp() {
  QCoreApplication::setOrganizationName(QStringLiteral("Lunavik"));
  QCoreApplication::setApplicationName(QStringLiteral("Abonix"));
  // Docks and task bars tie the window to the menu entry abonix.desktop.
  QGuiApplication::setDesktopFileName(QStringLiteral("abonix"));
}

CPhoneBookApp::~CPhoneBookApp() = default;

bool CPhoneBookApp::InitInstance() {
  // The splash is on the screen while the directory loads, and goes 600 ms
  // later once an event loop runs: the main window's, or that of a message
  // box shown during the load.
  auto splash = std::make_unique<CAboutDlg>();
  splash->Create();
  splash->ShowSplash(600);

  auto window = std::make_unique<CPhoneBookDlg>();
  if (!folder_.isEmpty()) {
    window->SetDirectoryFolder(folder_);
  } else {
    window->SetDirectoryPlaces(DirectoryPlacesOfThisProcess(file_));
  }
  // Without a window manager "stay on top" means nothing: raise the splash
  // over the main window once that is shown.
  QPointer<CAboutDlg> raised(splash.get());
  QTimer::singleShot(0, splash.get(), [raised] {
    if (raised && raised->isVisible()) raised->raise();
  });
  window->DoModal();
  loaded_ = !window->LoadFailed();

  window.reset();
  splash.reset();
  return false;
}

}  // namespace abonix
