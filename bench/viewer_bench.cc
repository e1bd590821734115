// Timings of the viewer's heavy paths: loading, a search that lists every
// record (when its count reaches the title, when its rows are painted),
// showing and scrolling the list, header clicks from every column's order,
// filling a name box, and the process's peak memory.
// Usage: viewer_bench FOLDER   (FOLDER holds users.Zvon, e.g. from `zvon gen`)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextStream>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/phone_book_dlg.h"
#include "directory/big_buffer.h"
#include "ui/auto_combo.h"
#include "ui/sort_list.h"

using namespace abonix;

namespace {

// A figure of /proc/self/status in KiB ("VmRSS", "VmHWM"), -1 when unreadable.
long StatusKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  const QByteArray key = QByteArray(field) + ':';
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith(key)) return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

long ResidentKiB() { return StatusKiB("VmRSS"); }
long PeakKiB() { return StatusKiB("VmHWM"); }

void Report(const char* what, qint64 ms, const char* target = "") {
  std::printf("%-44s %7lld ms   rss %4ld MiB  peak %4ld MiB  %s\n", what,
              static_cast<long long>(ms), ResidentKiB() / 1024, PeakKiB() / 1024, target);
}

}  // namespace

int main(int argc, char* argv[]) {
  MapLargeHeapBlocks();  // as the viewer's main() does
  QApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: viewer_bench FOLDER\n");
    return 2;
  }
  QElapsedTimer clock;

  CPhoneBookDlg window;
  window.SetDirectoryFolder(QString::fromLocal8Bit(argv[1]));
  clock.start();
  if (!window.OnInitDialog()) return 1;
  Report("load", clock.elapsed());
  std::printf("records: %d\n", window.Directory().RecordCount());
  window.show();
  QApplication::processEvents();  // the window is up: the index build starts

  auto* phone = window.findChild<QLineEdit*>(QStringLiteral("phoneBox"));
  auto* list = window.findChild<CSortList*>(QStringLiteral("resultsList"));
  // The first exact-number search, asked while the indexes are being built.
  phone->setText(QStringLiteral("9999999"));
  clock.restart();
  window.OnOK();
  list->repaint();
  const qint64 first_number = clock.elapsed();
  Report("first exact-number search (indexes building)", first_number,
         first_number <= 30 ? "(target <= 30 ms: met)" : "(target <= 30 ms: MISSED)");
  clock.restart();
  while (!window.Directory().IndexesReady()) QThread::msleep(1);
  Report("  then the indexes were ready after", clock.elapsed());

  // The count reaches the title when the search sets its last title; the
  // rows show when the list has been told of them and painted.
  phone->setText(QStringLiteral("???????"));
  qint64 title_at = -1;
  QObject::connect(&window, &QWidget::windowTitleChanged, [&] { title_at = clock.elapsed(); });
  clock.restart();
  window.OnOK();
  list->repaint();
  const qint64 shown_at = clock.elapsed();
  Report("search ??????? until the count is in the title", title_at);
  Report("search ??????? until its rows are painted", shown_at);
  Report("  rows painted after the count", shown_at - title_at,
         shown_at - title_at <= 50 ? "(target <= 50 ms: met)" : "(target <= 50 ms: MISSED)");
  std::printf("title: %s\n", qPrintable(window.windowTitle()));
  clock.restart();
  list->repaint();
  Report("first paint of the list", clock.elapsed());
  clock.restart();
  list->scrollToBottom();
  list->repaint();
  Report("scroll to the end and paint", clock.elapsed());
  clock.restart();
  list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum() / 2);
  list->repaint();
  Report("jump to the middle and paint", clock.elapsed());

  // Header clicks through every pair of columns (and each column twice
  // running), each sort and repaint timed on the real list.
  static const char* const kColumns[] = {"number", "surname", "first name", "patronymic"};
  const int order[] = {1, 0, 0, 2, 1, 1, 3, 0, 2, 2, 3, 3, 1, 2, 0, 3, 2, 0, 1, 3};
  qint64 worst = 0;
  int previous = -1;
  for (int column : order) {
    clock.restart();
    list->OnColumnClick(column);
    list->repaint();
    const qint64 ms = clock.elapsed();
    worst = std::max(worst, ms);
    const std::string what = std::string("click ") + kColumns[column] + " from " +
                             (previous < 0 ? "record order" : kColumns[previous]);
    Report(what.c_str(), ms);
    previous = column;
  }
  Report("slowest click", worst,
         worst <= 250 ? "(target <= 250 ms: met)" : "(target <= 250 ms: MISSED)");

  // 64,000 distinct first names into one box.
  std::vector<std::string> names;
  for (int i = 0; i < 64000; ++i) {
    std::string name;
    for (int v = i + 1; v > 0; v /= 32) name.push_back(char(0xE0 + v % 32));
    names.push_back(name);
  }
  CAutoCombo box;
  clock.restart();
  box.Fill(names, 0);
  Report("fill a name box with 64,000 names", clock.elapsed());
  clock.restart();
  box.showPopup();
  Report("first drop-down of that box", clock.elapsed());
  box.hidePopup();

  const long file_kib =
      QFile(QString::fromLocal8Bit(argv[1]) + QStringLiteral("/users.Zvon")).size() / 1024;
  const double ratio = file_kib > 0 ? double(PeakKiB()) / double(file_kib) : 0;
  std::printf("peak rss %ld MiB = %.2fx the file (target <= 2.5x: %s)\n", PeakKiB() / 1024, ratio,
              ratio <= 2.5 ? "met" : "MISSED");
  return 0;
}
