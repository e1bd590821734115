// The application: start-up with the splash, then the main window until it
// closes.
#ifndef ABONIX_APP_PHONE_BOOK_APP_H_
#define ABONIX_APP_PHONE_BOOK_APP_H_

#include <QString>
#include <memory>

namespace abonix {

class CAboutDlg;
class CPhoneBookDlg;

class CPhoneBookApp {
 public:
  CPhoneBookApp();
  ~CPhoneBookApp();

  // The whole run: the splash, the main window run modally, then both taken
  // down. Returns false, as there is nothing to run afterwards.
  bool InitInstance();
  // Whether the directory loaded in the last run.
  bool Loaded() const { return loaded_; }

  // The directory file named on the command line; without one the main
  // window looks in the usual places (app/directory_places.h).
  void SetDirectoryFile(const QString& file) { file_ = file; }
  // The folder the main window loads its directory from, and no other (tests).
  void SetDirectoryFolder(const QString& folder) { folder_ = folder; }

 private:
  QString file_;
  QString folder_;
  bool loaded_ = false;
};

}  // namespace abonix

#endif  // ABONIX_APP_PHONE_BOOK_APP_H_
