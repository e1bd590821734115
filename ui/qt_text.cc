/*
 * Converts between Windows-1251 bytes and QString through the core's code-page tables, one byte to
 * one UTF-16 unit.
 */
#include "ui/qt_text.h"

#include "directory/cp1251.h"

namespace abonix {

QString FromCp1251(std::string_view text) {
  // Each byte gives exactly one unit, so the string is sized once and filled in place.
  QString out(qsizetype(text.size()), Qt::Uninitialized);
  QChar* p = out.data();
  for (unsigned char byte : text) *p++ = QChar(char16_t(Cp1251ToUnicode(byte)));
  return out;
}

std::string ToCp1251(const QString& text, bool* lost) {
  return Utf16ToCp1251(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size())),
      lost);
}

}  // namespace abonix
