/*
 * Draws the program's pictures with QPainter: the icon is gathered from the images built into the
 * program, one per size in kAppIconSizes, and the sort arrow is set pixel by pixel. The About
 * picture is painted in layers: a gradient, signal arcs, then the handset from DrawHandset and the
 * two text lines on top, so later layers cover earlier ones.
 */
#include "res/pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace abonix {
namespace {

// A mobile handset: rounded body, screen and a keypad of dots.
void DrawHandset(QPainter* painter, const QRectF& body) {
  // Every handset measure scales with unit, a tenth of the body's width: the 44-wide body of the
  // About picture gives 4.4.
  const qreal unit = body.width() / 10.0;
  // The outline is at least one pixel wide, so even a very small body keeps a visible edge.
  painter->setPen(QPen(QColor(20, 40, 70), qMax<qreal>(1.0, unit * 0.6)));
  painter->setBrush(QColor(60, 70, 90));
  painter->drawRoundedRect(body, unit * 2, unit * 2);
  const QRectF screen(body.left() + unit * 1.5, body.top() + unit * 2, body.width() - unit * 3,
                      body.height() * 0.33);
  painter->setPen(Qt::NoPen);
  painter->setBrush(QColor(150, 210, 120));
  painter->drawRect(screen);
  painter->setBrush(QColor(220, 225, 235));
  const qreal key = unit * 1.6;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QPointF centre(body.left() + body.width() * (0.27 + 0.23 * column),
                           screen.bottom() + unit * 2.2 + row * key * 1.5);
      // A key whose lower edge would come within one unit of the body's bottom is skipped. In the
      // About picture every row fits: the last row's lowest point is at 84.84, above the limit of
      // 93.6.
      if (centre.y() + key / 2 < body.bottom() - unit)
        painter->drawEllipse(centre, key / 2, key / 2);
    }
  }
}

}  // namespace

QIcon AppIcon() {
  // The installed icon's own images (dist/icons), built into the program.
  QIcon icon;
  for (int size : kAppIconSizes) {
    icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/abonix.png").arg(size), QSize(size, size));
  }
  return icon;
}

QImage SortArrowImage(bool up, const QPalette& palette) {
  QImage image(14, 14, QImage::Format_ARGB32);
  // Pixels outside the triangle stay transparent, so the header face shows through around the
  // arrow.
  image.fill(Qt::transparent);
  const QRgb ink = palette.color(QPalette::Active, QPalette::ButtonText).rgb();
  // Row k of the triangle from its flat edge: the slanted edges close in by
  // one pixel every two rows, ending in a two-pixel tip.
  for (int k = 0; k < 7; ++k) {
    // For the up arrow the 8-pixel base row is at y 10 and the tip row (k = 6, x 6 to 7) is at y
    // 4; for the down arrow the rows run the other way.
    const int y = up ? 10 - k : 4 + k;
    for (int x = 3 + k / 2; x <= 10 - k / 2; ++x) image.setPixel(x, y, ink);
  }
  return image;
}

QPixmap AboutPicture() {
  QPixmap pixmap(350, 110);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 350, 110);
  sky.setColorAt(0, QColor(28, 78, 140));
  sky.setColorAt(1, QColor(120, 180, 230));
  // The gradient covers every pixel of the pixmap, whose own contents start uninitialised.
  painter.fillRect(pixmap.rect(), sky);
  // Signal arcs around the handset.
  painter.setPen(QPen(QColor(255, 255, 255, 150), 3));
  for (int i = 1; i <= 3; ++i) {
    // All three arcs share the centre (62, 40), which is on the handset's vertical midline, and
    // have radii of 16, 32 and 48.
    const QRectF arc(62 - i * 16, 40 - i * 16, i * 32, i * 32);
    // Qt measures angles in sixteenths of a degree: each pair draws 80-degree arcs centred on the
    // right (0°) and the left (180°).
    painter.drawArc(arc, -40 * 16, 80 * 16);
    painter.drawArc(arc, 140 * 16, 80 * 16);
  }
  DrawHandset(&painter, QRectF(40, 14, 44, 84));
  QFont title(QStringLiteral("Sans"), 30, QFont::Bold);
  title.setStyleHint(QFont::SansSerif);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(QRectF(120, 12, 220, 56), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Zvon"));
  QFont subtitle(QStringLiteral("Sans"), 10);
  subtitle.setStyleHint(QFont::SansSerif);
  painter.setFont(subtitle);
  painter.drawText(QRectF(122, 66, 220, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Abonix"));
  return pixmap;
}

}  // namespace abonix
