// Where the viewer finds its directory file: the places in their order, the
// first that holds a file, and the message when none does.
#include "app/directory_places.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include "app/phone_book_app.h"
#include "app/phone_book_dlg.h"
#include "directory/zvon_writer.h"
#include "tests/gui/gui_fixture.h"

using namespace abonix;

namespace {

QStringList Paths(const std::vector<DirectoryPlace>& places) {
  QStringList paths;
  for (const DirectoryPlace& place : places) paths << place.path;
  return paths;
}

// A directory of n records, each with the same names.
std::string DirectoryOf(int n) {
  ZvonContents contents;
  contents.surnames = {Cp("иванов")};
  contents.first_names = {Cp("иван")};
  contents.patronymics = {Cp("иванович")};
  for (int i = 0; i < n; ++i)
    contents.records.push_back({static_cast<uint32_t>(1000000 + i), 0, 0, 0});
  return EncodeZvon(contents);
}

}  // namespace

class DirectoryPlacesTest : public QObject {
  Q_OBJECT

 private slots:
  void placesInTheirOrder_data();
  void placesInTheirOrder();
  void theFirstPlaceHoldingAFileIsLoaded();
  void nothingFoundNamesEveryPlaceLookedAt();
  void aFileNamedOnTheCommandLineIsTheOnlyPlace();
  void theProgramNamesItsDesktopEntry();
};

void DirectoryPlacesTest::placesInTheirOrder_data() {
  QTest::addColumn<QString>("dataHome");
  QTest::addColumn<QStringList>("expected");
  const QStringList beside_and_system = {"/opt/abonix/bin/users.Zvon", "/srv/abonix/users.Zvon"};
  auto with_data = [&](const QString& data_file) {
    return QStringList{beside_and_system[0], data_file, beside_and_system[1]};
  };
  QTest::newRow("XDG_DATA_HOME set") << "/data/home" << with_data("/data/home/abonix/users.Zvon");
  QTest::newRow("XDG_DATA_HOME with a trailing slash")
      << "/data/home/" << with_data("/data/home/abonix/users.Zvon");
  QTest::newRow("XDG_DATA_HOME unset")
      << "" << with_data("/home/anna/.local/share/abonix/users.Zvon");
  // A relative value is to be ignored, as the base directory rules say.
  QTest::newRow("XDG_DATA_HOME relative")
      << "data/home" << with_data("/home/anna/.local/share/abonix/users.Zvon");
}

void DirectoryPlacesTest::placesInTheirOrder() {
  QFETCH(QString, dataHome);
  QFETCH(QStringList, expected);
  const std::vector<DirectoryPlace> places = DirectoryPlaces(
      QString(), "/opt/abonix/bin", dataHome, "/home/anna", "/srv/abonix/users.Zvon");
  QCOMPARE(Paths(places), expected);
  // Only the file beside the program may differ in letter case.
  QCOMPARE(places[0].any_case, true);
  QCOMPARE(places[1].any_case, false);
  QCOMPARE(places[2].any_case, false);
}

void DirectoryPlacesTest::theFirstPlaceHoldingAFileIsLoaded() {
  QTemporaryDir root;
  const QString program = root.filePath("bin");
  const QString data = root.filePath("data");
  const QString system = root.filePath("system/users.Zvon");
  for (const QString& folder : {program, data + "/abonix", root.filePath("system")}) {
    QVERIFY(QDir().mkpath(folder));
  }
  const std::vector<DirectoryPlace> places =
      DirectoryPlaces(QString(), program, data, root.filePath("home"), system);

  // Nothing anywhere yet.
  QCOMPARE(FindDirectoryFile(places), QString());

  // Only the system file: it is the one.
  QVERIFY(WriteBytes(system, DirectoryOf(3)));
  QCOMPARE(FindDirectoryFile(places), system);

  // A folder named users.Zvon in the data folder is not a directory file.
  QVERIFY(QDir().mkpath(data + "/abonix/users.Zvon"));
  QCOMPARE(FindDirectoryFile(places), system);
  QVERIFY(QDir(data + "/abonix/users.Zvon").removeRecursively());

  // The user's own file comes before the system's.
  QVERIFY(WriteBytes(data + "/abonix/users.Zvon", DirectoryOf(5)));
  QCOMPARE(FindDirectoryFile(places), data + "/abonix/users.Zvon");

  // A file beside the program, in any letter case, before both; a folder
  // of the exact name does not hide it.
  QVERIFY(QDir().mkpath(program + "/users.Zvon"));
  QVERIFY(WriteBytes(program + "/USERS.ZVON", DirectoryOf(7)));
  QCOMPARE(FindDirectoryFile(places), program + "/USERS.ZVON");

  // The window loads what the search found: 7 records.
  SettingsScope settings;
  ScriptedPresenter presenter;
  CPhoneBookDlg window;
  window.SetDirectoryPlaces(places);
  QVERIFY(window.OnInitDialog());
  QVERIFY(presenter.shown.empty());
  QVERIFY(
      window.windowTitle().startsWith(QStringLiteral("Zvon (7 записей)")));  // the records loaded

  // With the program's file gone, the next window loads the user's: 5.
  QVERIFY(QFile::remove(program + "/USERS.ZVON"));
  CPhoneBookDlg next;
  next.SetDirectoryPlaces(places);
  QVERIFY(next.OnInitDialog());
  QVERIFY(next.windowTitle().startsWith(QStringLiteral("Zvon (5 записей)")));  // the records loaded
}

void DirectoryPlacesTest::nothingFoundNamesEveryPlaceLookedAt() {
  QTemporaryDir root;
  const std::vector<DirectoryPlace> places =
      DirectoryPlaces(QString(), root.filePath("bin"), QString(), root.filePath("home"),
                      root.filePath("system/users.Zvon"));
  SettingsScope settings;
  ScriptedPresenter presenter;
  CPhoneBookDlg window;
  window.SetDirectoryPlaces(places);
  QVERIFY(!window.OnInitDialog());
  QVERIFY(window.LoadFailed());
  QCOMPARE(int(presenter.shown.size()), 1);
  QCOMPARE(presenter.shown[0].text, "Can't load database file\n" + root.filePath("bin/users.Zvon") +
                                        "\n" +
                                        root.filePath("home/.local/share/abonix/users.Zvon") +
                                        "\n" + root.filePath("system/users.Zvon"));
  QCOMPARE(int(presenter.shown[0].icon), int(MessageIcon::kExclamation));
  QCOMPARE(window.DoModal(), int(QDialog::Rejected));
  QVERIFY(!settings.HasStoredPlacement());
}

void DirectoryPlacesTest::aFileNamedOnTheCommandLineIsTheOnlyPlace() {
  QTemporaryDir root;
  QVERIFY(QDir().mkpath(root.filePath("bin")));
  QVERIFY(QDir().mkpath(root.filePath("work/sub")));
  QVERIFY(WriteBytes(root.filePath("bin/users.Zvon"), DirectoryOf(7)));
  QVERIFY(WriteBytes(root.filePath("work/sub/Phones 2024.zvon"), DirectoryOf(4)));

  // A relative name is taken from the current folder, and made absolute.
  const QString before = QDir::currentPath();
  QVERIFY(QDir::setCurrent(root.filePath("work")));
  const std::vector<DirectoryPlace> given = DirectoryPlaces(
      "sub/Phones 2024.zvon", root.filePath("bin"), QString(), root.filePath("home"), QString());
  QVERIFY(QDir::setCurrent(before));
  QCOMPARE(Paths(given), QStringList{root.filePath("work/sub/Phones 2024.zvon")});

  SettingsScope settings;
  ScriptedPresenter presenter;
  {
    CPhoneBookDlg window;
    window.SetDirectoryPlaces(given);
    QVERIFY(window.OnInitDialog());
    QVERIFY(
        window.windowTitle().startsWith(QStringLiteral("Zvon (4 записей)")));  // the records loaded
  }

  // A named file that is missing is reported as missing, alone: the file
  // beside the program is not loaded in its stead.
  const std::vector<DirectoryPlace> missing =
      DirectoryPlaces(root.filePath("work/nothing.Zvon"), root.filePath("bin"), QString(),
                      root.filePath("home"), QString());
  CPhoneBookDlg window;
  window.SetDirectoryPlaces(missing);
  QVERIFY(!window.OnInitDialog());
  QCOMPARE(int(presenter.shown.size()), 1);
  QCOMPARE(presenter.shown[0].text,
           "Can't load database file\n" + root.filePath("work/nothing.Zvon"));
  QVERIFY(
      window.windowTitle().startsWith(QStringLiteral("Zvon (0 записей)")));  // the records loaded
}

void DirectoryPlacesTest::theProgramNamesItsDesktopEntry() {
  CPhoneBookApp app;
  QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("abonix"));
  QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Abonix"));
}

QTEST_MAIN(DirectoryPlacesTest)
#include "directory_places_test.moc"
