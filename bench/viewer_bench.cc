// Timings of the viewer's heavy paths: loading, a search that lists every
// record, showing and scrolling the list, sorting it, and filling a name box.
// Usage: viewer_bench FOLDER   (FOLDER holds users.Zvon, e.g. from `zvon gen`)
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextStream>
#include <cstdio>

#include "app/phone_book_dlg.h"
#include "ui/auto_combo.h"
#include "ui/sort_list.h"

using namespace abonix;

namespace {

long ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  }
  return -1;
}

void Report(const char* what, qint64 ms) {
  std::printf("%-44s %7lld ms   rss %6ld MiB\n", what, static_cast<long long>(ms),
              ResidentKiB() / 1024);
}

}  // namespace

int main(int argc, char* argv[]) {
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
  std::printf("loaded: %s\n", qPrintable(window.windowTitle()));  // the record count
  window.show();
  QApplication::processEvents();

  auto* phone = window.findChild<QLineEdit*>(QStringLiteral("phoneBox"));
  auto* list = window.findChild<CSortList*>(QStringLiteral("resultsList"));
  phone->setText(QStringLiteral("???????"));
  clock.restart();
  window.OnOK();
  const qint64 search_and_fill = clock.elapsed();
  Report("search ??????? and fill the list", search_and_fill);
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

  clock.restart();
  list->OnColumnClick(1);
  list->repaint();
  Report("sort by surname", clock.elapsed());
  clock.restart();
  list->OnColumnClick(0);
  list->repaint();
  Report("sort by number", clock.elapsed());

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
  return 0;
}
