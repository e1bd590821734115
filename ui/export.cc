/*
 * Prepares results for leaving the program: splits a pipe-separated filter string into save-dialog
 * name filters, adds a default extension to a chosen path, and puts Windows-1251 text on the
 * clipboard as Unicode.
 */
#include "ui/export.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>

#include "ui/qt_text.h"

namespace abonix {

QStringList NameFiltersFromPairs(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList filters;
  // Reads the parts two at a time and ignores an odd last part; "Text|*.txt||" splits into Text,
  // *.txt and two empty parts, which yields "Text (*.txt)".
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QString& name = parts[i];
    const QString& pattern = parts[i + 1];
    if (name.isEmpty()) break;  // the closing "||"
    const QString tail = QLatin1Char('(') + pattern + QLatin1Char(')');
    filters << (name.endsWith(tail) ? name : name + QLatin1Char(' ') + tail);
  }
  return filters;
}

QString WithDefaultSuffix(const QString& path, const QString& suffix) {
  // The path is returned unchanged when either string is empty or the file name already has an
  // extension; "rows" with "txt" gives "rows.txt".
  if (path.isEmpty() || suffix.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
  return path + QLatin1Char('.') + suffix;
}

bool CopyTextToClipboard(std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(FromCp1251(text));
  return true;
}

}  // namespace abonix
