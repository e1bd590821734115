// Text at the edge between the core, which speaks Windows-1251, and Qt.
#ifndef ABONIX_UI_QT_TEXT_H_
#define ABONIX_UI_QT_TEXT_H_

#include <QString>
#include <string>
#include <string_view>

namespace abonix {

// Windows-1251 bytes as a QString.
QString FromCp1251(std::string_view text);
// A QString as Windows-1251 bytes; characters the code page lacks become '?'.
// When lost is given, it tells whether there were any.
std::string ToCp1251(const QString& text, bool* lost = nullptr);

}  // namespace abonix

#endif  // ABONIX_UI_QT_TEXT_H_
