// Dialog units: a window laid out in units of its font, as dialog templates are.
#ifndef ABONIX_UI_DIALOG_UNITS_H_
#define ABONIX_UI_DIALOG_UNITS_H_

#include <QFont>
#include <QRect>

namespace abonix {

// Horizontal and vertical base units of a font, in pixels: the average width
// of "A-Za-z" rounded as (w / 26 + 1) / 2, and the font's height.
struct BaseUnits {
  int x = 0;
  int y = 0;
};

BaseUnits DialogBaseUnits(const QFont& font);

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c);

// A rectangle in dialog units (x, y, width, height) in pixels: each value is
// converted on its own, x and width by x * base.x / 4, y and height by
// y * base.y / 8.
QRect DluToPixels(const QRect& dlu, BaseUnits base);

// The font of the windows built from templates: "MS Sans Serif", 8 points
// (any sans-serif face of that size where that one is missing).
QFont TemplateFont();

}  // namespace abonix

#endif  // ABONIX_UI_DIALOG_UNITS_H_
