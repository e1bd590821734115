// Copying rows and results, and saving the results to a file.
#include "ui/export.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <csignal>

#include "app/phone_book_dlg.h"
#include "app/results_actions.h"
#include "tests/gui/gui_fixture.h"
#include "ui/presenter.h"
#include "ui/qt_text.h"
#include "ui/sort_list.h"

using namespace abonix;

namespace {

// The results text of the pattern 123456?: records 7, 3 and 0 in the order
// found, names as stored, each line ending in CR LF.
std::string PatternResultsText() {
  // Cp turns the UTF-8 literal into the Windows-1251 bytes that AllResultsText returns and SaveAll
  // writes, so the tests compare bytes, not Qt strings.
  return Cp(
      "1234569, иванов иван иванович\r\n"
      "1234568, иванов иван иванович\r\n"
      "1234567, иванов иван иванович\r\n");
}

// A double-click on a row of the list (-1: below the last row).
void DoubleClickRow(CSortList* list, int row) {
  QPoint at;
  if (row >= 0) {
    // Aims at the centre of the row's cell in column 1. visualRect gives viewport coordinates, and
    // the click is sent to the viewport.
    at = list->visualRect(list->Model()->index(row, 1)).center();
  } else {
    // A point 10 pixels from the left and 3 above the viewport's bottom edge. The QVERIFY proves
    // no row lies there, which holds only when the list has few rows, as after the 123456? search.
    at = QPoint(10, list->viewport()->height() - 3);
    QVERIFY(!list->indexAt(at).isValid());
  }
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

QStringList FilesIn(const QString& folder) {
  // Hidden and System are included so that leftover temporary files and special files such as
  // FIFOs are listed too, not just plain visible files.
  return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

// Files written from here on fail once they would pass limit bytes, as a
// full disk does.
class FileSizeLimit {
 public:
  // Lowers only the soft RLIMIT_FSIZE and keeps the saved hard limit, so the destructor can raise
  // it back. SIGXFSZ is ignored so that a write past the limit fails with an error instead of
  // killing the test process.
  explicit FileSizeLimit(rlim_t limit) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  // Undoes the constructor: the saved limits come back first, then the earlier SIGXFSZ handler.
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  // Holds both the soft and the hard limit as they were before the constructor ran.
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

}  // namespace

class ExportTest : public QObject {
  Q_OBJECT

 private slots:
  void doubleClickCopiesTheRowAsShown_data();
  void doubleClickCopiesTheRowAsShown();
  void rowTextFollowsColumnIndicesNotTheDraggedOrder();
  void copyAllGivesTheResultsInTheOrderFound();
  void resultsTextKeepsSpacesOfEmptyNames();
  void saveWritesExactlyTheResultsText();
  void saveAddsTheDefaultExtensionAndReplacesAWholeFile();
  void cancelledSaveWritesNothing();
  void unwritableFolderShowsTheMessage();
  void targetsThatAreNoFileAreRefusedAndLinksWrittenThrough();
  void writeFailingMidwayLeavesThePreviousFileIntact();
  void saveDialogOpensInTheFolderOfTheLastSave();
  void saveDialogIsConfiguredFromTheRequest();
  void filterPairsBecomeNameFilters();
};

void ExportTest::doubleClickCopiesTheRowAsShown_data() {
  QTest::addColumn<int>("row");  // after listing every record
  QTest::addColumn<QString>("text");
  QTest::newRow("full row") << 0 << "1234567 Иванов Иван Иванович";
  // An empty name keeps its separating space. A missing patronymic leaves a trailing space, and a
  // missing first name leaves two spaces in a row.
  QTest::newRow("no patronymic: trailing space") << 4 << "5555555 Smith Иван ";
  QTest::newRow("no first name: two spaces") << 5 << "6666666 ёлкин  Сергеевич";
  // A double-click below the rows still replaces "before" on the clipboard, with empty text, and
  // leaves no current item (-1).
  QTest::newRow("below the last row: empty") << -1 << "";
}

void ExportTest::doubleClickCopiesTheRowAsShown() {
  QFETCH(int, row);
  QFETCH(QString, text);
  WindowFixture f;
  // Three rows leave room below the last one; all ten show every kind of row.
  SearchPhone(*f.window, row < 0 ? QStringLiteral("123456?") : QStringLiteral("???????"));
  // A known prior value shows that the double-click really changed the clipboard.
  QGuiApplication::clipboard()->setText(QStringLiteral("before"));
  DoubleClickRow(ResultsList(*f.window), row);
  // The double-click also makes the clicked row current, and CurrentItem reports it.
  QCOMPARE(PartOf<ResultsActions>(*f.window).CurrentItem(), row);
  QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void ExportTest::rowTextFollowsColumnIndicesNotTheDraggedOrder() {
  WindowFixture f;
  SearchPhone(*f.window, QStringLiteral("???????"));
  QHeaderView* header = ResultsList(*f.window)->horizontalHeader();
  // Moves sections by visual index: the patronymic column goes to the front, then the surname
  // column to the end. The copied text still follows the logical columns: number, surname, first
  // name, patronymic.
  header->moveSection(header->visualIndex(3), 0);  // "Отчество" first
  header->moveSection(header->visualIndex(1), 3);  // "Фамилия" last
  DoubleClickRow(ResultsList(*f.window), 2);
  // Row 2 of the full list is the sample's third record, 3456789, with surname 1, first name 2 and
  // patronymic 2.
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("3456789 Иванова Мария Ивановна"));
}

void ExportTest::copyAllGivesTheResultsInTheOrderFound() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  SearchPhone(w, QStringLiteral("123456?"));
  ResultsList(w)->OnColumnClick(0);  // the list now shows the numbers descending ...
  ResultsList(w)->OnColumnClick(0);  // ... and ascending again: the text does not care
  QVERIFY(w.windowTitle() != kIdleTitle);
  PartOf<ResultsActions>(w).CopyAll();
  QCOMPARE(QGuiApplication::clipboard()->text(), FromCp1251(PatternResultsText()));
  QCOMPARE(w.windowTitle(), kIdleTitle);  // building the text returns the title to idle
  // AllResultsText returns Windows-1251 bytes; the clipboard holds the same text decoded by
  // FromCp1251.
  QCOMPARE(PartOf<ResultsActions>(w).AllResultsText(), PatternResultsText());
}

void ExportTest::resultsTextKeepsSpacesOfEmptyNames() {
  WindowFixture f;
  SearchPhone(*f.window, QStringLiteral("5555555"));
  // Names stay lowercase as stored, with ", " after the number and CR LF at the end. A search that
  // finds nothing (8888888 is not in the sample) gives an empty string with no line ending.
  QCOMPARE(PartOf<ResultsActions>(*f.window).AllResultsText(), Cp("5555555, smith иван \r\n"));
  SearchPhone(*f.window, QStringLiteral("6666666"));
  QCOMPARE(PartOf<ResultsActions>(*f.window).AllResultsText(), Cp("6666666, ёлкин  сергеевич\r\n"));
  SearchPhone(*f.window, QStringLiteral("8888888"));
  QCOMPARE(PartOf<ResultsActions>(*f.window).AllResultsText(), std::string());
}

void ExportTest::saveWritesExactlyTheResultsText() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  SearchPhone(w, QStringLiteral("123456?"));
  QTemporaryDir out;
  const QString path = out.filePath("results.txt");
  // The scripted presenter answers the next save dialog with this path. With nothing queued it
  // returns no name, and the save is cancelled.
  f.presenter.file_names.push_back(path);
  PartOf<ResultsActions>(w).SaveAll();
  QCOMPARE(ReadBytes(path), PatternResultsText());  // Windows-1251, no byte-order mark
  // Only results.txt remains, so no temporary file is left beside it.
  QCOMPARE(FilesIn(out.path()), QStringList{"results.txt"});
  QVERIFY(f.presenter.shown.empty());
  QCOMPARE(w.windowTitle(), kIdleTitle);
  QCOMPARE(int(f.presenter.save_requests.size()), 1);
  const SaveRequest& request = f.presenter.save_requests[0];
  // The save request offers text files first, then all files, with a default suffix of txt, and
  // asks before replacing a file.
  QCOMPARE(request.name_filters, (QStringList{"Text files (*.txt)", "All Files (*.*)"}));
  QCOMPARE(request.default_suffix, QStringLiteral("txt"));
  QVERIFY(request.confirm_overwrite);
}

void ExportTest::saveAddsTheDefaultExtensionAndReplacesAWholeFile() {
  WindowFixture f;
  SearchPhone(*f.window, QStringLiteral("123456?"));
  QTemporaryDir out;
  // The old file is 5000 bytes; the new text is three 31-byte lines, 93 bytes. A match therefore
  // proves the file was replaced, not overwritten from the start, which would leave 4907 bytes of
  // 'x'.
  QVERIFY(WriteBytes(out.filePath("report.txt"), std::string(5000, 'x')));
  // "report" has no extension, so txt is added and the export lands on the existing report.txt.
  f.presenter.file_names.push_back(out.filePath("report"));
  PartOf<ResultsActions>(*f.window).SaveAll();
  QCOMPARE(ReadBytes(out.filePath("report.txt")), PatternResultsText());
  QCOMPARE(FilesIn(out.path()), QStringList{"report.txt"});

  // A name with an extension of its own keeps it; txt is not added.
  f.presenter.file_names.push_back(out.filePath("report.csv"));  // an extension of its own
  PartOf<ResultsActions>(*f.window).SaveAll();
  QCOMPARE(ReadBytes(out.filePath("report.csv")), PatternResultsText());
}

void ExportTest::cancelledSaveWritesNothing() {
  WindowFixture f;
  SearchPhone(*f.window, QStringLiteral("123456?"));
  const QString title = f.window->windowTitle();
  PartOf<ResultsActions>(*f.window).SaveAll();  // no file name: cancelled
  QCOMPARE(int(f.presenter.save_requests.size()), 1);
  QVERIFY(f.presenter.shown.empty());
  // A cancelled save leaves the title as the search left it.
  QCOMPARE(f.window->windowTitle(), title);
}

void ExportTest::unwritableFolderShowsTheMessage() {
  WindowFixture f;
  SearchPhone(*f.window, QStringLiteral("123456?"));
  const QString title = f.window->windowTitle();
  QTemporaryDir out;
  // The parent folder does not exist, so the write fails. One stop message with an OK button is
  // shown, and nothing is created in out.
  f.presenter.file_names.push_back(out.filePath("no such folder/results.txt"));
  PartOf<ResultsActions>(*f.window).SaveAll();
  QCOMPARE(int(f.presenter.shown.size()), 1);
  QCOMPARE(f.presenter.shown[0].text, QStringLiteral("Не могу сохранить файл экспорта"));
  QCOMPARE(int(f.presenter.shown[0].icon), int(MessageIcon::kStop));
  QCOMPARE(int(f.presenter.shown[0].buttons), int(MessageButtons::kOk));
  QVERIFY(FilesIn(out.path()).isEmpty());
  QCOMPARE(f.window->windowTitle(), title);

  // A folder in the way of the file: the rename is refused, the folder stays.
  QVERIFY(QDir(out.path()).mkdir("taken.txt"));
  f.presenter.file_names.push_back(out.filePath("taken.txt"));
  PartOf<ResultsActions>(*f.window).SaveAll();
  QCOMPARE(int(f.presenter.shown.size()), 2);
  QVERIFY(QFileInfo(out.filePath("taken.txt")).isDir());
  // FilesIn lists no directories, so an empty list means no temporary file was left beside the
  // folder.
  QVERIFY(FilesIn(out.path()).isEmpty());
}

void ExportTest::targetsThatAreNoFileAreRefusedAndLinksWrittenThrough() {
  WindowFixture f;
  SearchPhone(*f.window, QStringLiteral("123456?"));
  QTemporaryDir out;
  const QByteArray fifo = QFile::encodeName(out.filePath("fifo.txt"));
  // A FIFO as the target. A plain open for writing blocks until a reader comes, so the loop below
  // finishing with a message shows SaveAll did not wait for one.
  QCOMPARE(mkfifo(fifo.constData(), 0644), 0);
  QVERIFY(QFile::link(out.filePath("fifo.txt"), out.filePath("to-fifo.txt")));
  // A FIFO, directly or through a link: the message at once (no wait for a
  // reader), the FIFO and the link as they were.
  for (const char* name : {"fifo.txt", "to-fifo.txt"}) {
    // Each pass clears the recorded messages so it counts only its own.
    f.presenter.shown.clear();
    f.presenter.file_names.push_back(out.filePath(name));
    PartOf<ResultsActions>(*f.window).SaveAll();
    QCOMPARE(int(f.presenter.shown.size()), 1);
    QCOMPARE(f.presenter.shown[0].text, QStringLiteral("Не могу сохранить файл экспорта"));
    QCOMPARE(int(f.presenter.shown[0].icon), int(MessageIcon::kStop));
  }
  struct stat st;
  // stat follows links; the path is still a FIFO, not replaced by a regular file.
  QCOMPARE(stat(fifo.constData(), &st), 0);
  QVERIFY(S_ISFIFO(st.st_mode));
  QVERIFY(QFileInfo(out.filePath("to-fifo.txt")).isSymLink());
  QCOMPARE(FilesIn(out.path()), (QStringList{"fifo.txt", "to-fifo.txt"}));

  // A link to a file: the file gets the export, the link stays a link.
  QVERIFY(QDir(out.path()).mkdir("kept"));
  QVERIFY(WriteBytes(out.filePath("kept/report.txt"), "old"));
  // QFile::link makes a symbolic link here. The export goes to the file it points to, and the kept
  // folder ends with only report.txt.
  QVERIFY(QFile::link(out.filePath("kept/report.txt"), out.filePath("link.txt")));
  f.presenter.shown.clear();
  f.presenter.file_names.push_back(out.filePath("link.txt"));
  PartOf<ResultsActions>(*f.window).SaveAll();
  QVERIFY(f.presenter.shown.empty());
  QVERIFY(QFileInfo(out.filePath("link.txt")).isSymLink());
  QCOMPARE(ReadBytes(out.filePath("kept/report.txt")), PatternResultsText());
  QCOMPARE(FilesIn(out.filePath("kept")), QStringList{"report.txt"});
}

void ExportTest::writeFailingMidwayLeavesThePreviousFileIntact() {
  WindowFixture f;
  // The roughly 300 bytes of ten lines cannot fit under the 64-byte limit set below, so the write
  // fails partway.
  SearchPhone(*f.window, QStringLiteral("???????"));  // ten lines, about 300 bytes
  QTemporaryDir out;
  const QString path = out.filePath("results.txt");
  const std::string previous = "the previous export\r\n";
  QVERIFY(WriteBytes(path, previous));
  f.presenter.file_names.push_back(path);
  {
    // The limit holds only for this block, so SaveAll runs under it and the checks after it do
    // not.
    FileSizeLimit full_disk(64);
    PartOf<ResultsActions>(*f.window).SaveAll();
  }
  QCOMPARE(int(f.presenter.shown.size()), 1);
  QCOMPARE(f.presenter.shown[0].text, QStringLiteral("Не могу сохранить файл экспорта"));
  // The previous export is intact, so a failed write never touches the target in place.
  QCOMPARE(ReadBytes(path), previous);
  QCOMPARE(FilesIn(out.path()), QStringList{"results.txt"});  // no temporary file left
}

void ExportTest::saveDialogOpensInTheFolderOfTheLastSave() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  SearchPhone(w, QStringLiteral("123456?"));
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The first folder offered is Documents if it exists, otherwise the home folder.
  const QString first_time = QFileInfo(documents).isDir() ? documents : QDir::homePath();
  // Each call runs a cancelled save and returns the folder that save's dialog was offered.
  auto next_folder = [&] {
    PartOf<ResultsActions>(w).SaveAll();  // cancelled: nothing queued
    return f.presenter.save_requests.back().folder;
  };
  QCOMPARE(next_folder(), first_time);

  QTemporaryDir out;
  QVERIFY(QDir(out.path()).mkdir("sub"));
  const QString sub = out.filePath("sub");
  f.presenter.file_names.push_back(sub + "/results");
  PartOf<ResultsActions>(w).SaveAll();
  QVERIFY(QFileInfo::exists(sub + "/results.txt"));
  QCOMPARE(next_folder(), sub);
  // Kept in the settings for the next run, beside the window placement.
  QSettings settings(QStringLiteral("Lunavik"), QStringLiteral("Abonix"));
  QCOMPARE(settings.value("Export/folder").toString(), sub);
  QCOMPARE(settings.fileName(), f.settings.ConfigFile());

  // A failed or cancelled save does not move it.
  f.presenter.file_names.push_back(out.filePath("missing/results.txt"));
  PartOf<ResultsActions>(w).SaveAll();
  QCOMPARE(int(f.presenter.shown.size()), 1);
  QCOMPARE(next_folder(), sub);

  // A folder that is gone is not offered.
  QVERIFY(QDir(sub).removeRecursively());
  // Once sub is removed, the offer falls back to Documents or home.
  QCOMPARE(next_folder(), first_time);
}

void ExportTest::saveDialogIsConfiguredFromTheRequest() {
  // A real QFileDialog that is never shown; only its configuration is checked.
  QFileDialog dialog;
  SaveRequest request;
  QTemporaryDir folder;
  request.folder = folder.path();
  request.name_filters = {QStringLiteral("Text files (*.txt)"), QStringLiteral("All Files (*.*)")};
  request.default_suffix = QStringLiteral("txt");
  ConfigureSaveDialog(&dialog, request);
  QCOMPARE(dialog.acceptMode(), QFileDialog::AcceptSave);
  QCOMPARE(dialog.nameFilters(), request.name_filters);
  // The first filter starts out selected.
  QCOMPARE(dialog.selectedNameFilter(), request.name_filters.first());
  QCOMPARE(dialog.defaultSuffix(), QStringLiteral("txt"));
  // With DontConfirmOverwrite unset, the dialog asks before replacing a file.
  QVERIFY(!dialog.testOption(QFileDialog::DontConfirmOverwrite));  // asks before replacing
  QCOMPARE(dialog.directory().absolutePath(), QDir(folder.path()).absolutePath());
}

void ExportTest::filterPairsBecomeNameFilters() {
  // The input is label|pattern pairs ending in "||". A label that already shows its pattern is
  // kept as it is, while "Text|*.txt" becomes "Text (*.txt)". An empty string gives no filters.
  QCOMPARE(NameFiltersFromPairs("Text files (*.txt)|*.txt|All Files (*.*)|*.*||"),
           (QStringList{"Text files (*.txt)", "All Files (*.*)"}));
  QCOMPARE(NameFiltersFromPairs("Text|*.txt||"), QStringList{"Text (*.txt)"});
  QCOMPARE(NameFiltersFromPairs(""), QStringList{});
  // The suffix is added only when the file name has no extension. A dot in a folder name does not
  // count, and an existing txt or other extension is kept.
  QCOMPARE(WithDefaultSuffix("/a/b/report", "txt"), QStringLiteral("/a/b/report.txt"));
  QCOMPARE(WithDefaultSuffix("/a.d/report", "txt"), QStringLiteral("/a.d/report.txt"));
  QCOMPARE(WithDefaultSuffix("/a/report.txt", "txt"), QStringLiteral("/a/report.txt"));
  QCOMPARE(WithDefaultSuffix("/a/report.csv", "txt"), QStringLiteral("/a/report.csv"));
}

QTEST_MAIN(ExportTest)
#include "export_test.moc"
