// Results leaving the program: the clipboard and the save dialog's details.
#ifndef ABONIX_UI_EXPORT_H_
#define ABONIX_UI_EXPORT_H_

#include <QString>
#include <QStringList>
#include <string_view>

namespace abonix {

// A filter string of the form "name|pattern|name|pattern||" (string 32774) as
// the save dialog's name filters, in the same order. A name that does not end
// with its pattern in parentheses gets it appended.
QStringList NameFiltersFromPairs(const QString& filter);

// path with "." and suffix appended when its file name has no extension.
QString WithDefaultSuffix(const QString& path, const QString& suffix);

// Puts Windows-1251 text on the clipboard, converted to Unicode (the
// clipboard's text is not single-byte here). An empty text is placed like any
// other. True when the clipboard took it.
bool CopyTextToClipboard(std::string_view text);

}  // namespace abonix

#endif  // ABONIX_UI_EXPORT_H_
