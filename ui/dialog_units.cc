/*
 * Converts rectangles in dialog units to pixels: DialogBaseUnits measures a font's base units, and
 * DluToPixels scales each coordinate by them through MulDiv.
 */
#include "ui/dialog_units.h"

#include <QFontMetrics>
#include <cstdint>
#include <cstdlib>

namespace abonix {

BaseUnits DialogBaseUnits(const QFont& font) {
  const QFontMetrics metrics(font);
  const int width = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // The 52 letters divided by 26 give twice the average width, and the +1 before halving rounds
  // it; for example, a width of 338 gives (13 + 1) / 2 = 7.
  return BaseUnits{(width / 26 + 1) / 2, metrics.height()};
}

int MulDiv(int a, int b, int c) {
  // A zero divisor gives -1 instead of a quotient.
  if (c == 0) return -1;
  // The product is taken in 64 bits so a * b cannot overflow before the division.
  const int64_t product = int64_t(a) * b;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude =
      (std::llabs(product) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
  return int(negative ? -magnitude : magnitude);
}

QRect DluToPixels(const QRect& dlu, BaseUnits base) {
  return QRect(MulDiv(dlu.x(), base.x, 4), MulDiv(dlu.y(), base.y, 8),
               MulDiv(dlu.width(), base.x, 4), MulDiv(dlu.height(), base.y, 8));
}

QFont TemplateFont() {
  QFont font(QStringLiteral("MS Sans Serif"), 8);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace abonix
