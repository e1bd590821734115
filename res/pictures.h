// The program's pictures, drawn in code: the icon, the header's sort arrows
// and the About picture.
#ifndef ABONIX_RES_PICTURES_H_
#define ABONIX_RES_PICTURES_H_

#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QPixmap>

namespace abonix {

// The sizes of the application icon's images, in pixels.
inline constexpr int kAppIconSizes[] = {16, 32, 48, 64, 128, 256};

// The application icon: the images that the installation puts into the
// hicolor icon theme, one for each size above.
QIcon AppIcon();

// The header's sort arrows, 14 × 14: a solid triangle 8 pixels wide and 7
// tall, 3 pixels from the left and 4 from the top, in the colour of the
// header's text, so that it stands out on any header face as plainly as the
// text does; the rest is transparent. The down arrow has its flat edge on
// top, the up arrow at the bottom.
QImage SortArrowImage(bool up, const QPalette& palette);

// The About picture, 350 × 110.
QPixmap AboutPicture();

}  // namespace abonix

#endif  // ABONIX_RES_PICTURES_H_
