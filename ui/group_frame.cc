#include "ui/group_frame.h"

#include <QPainter>
#include <QStyle>

namespace abonix {

CGroupFrame::CGroupFrame(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

int CGroupFrame::TopLineY() const { return fontMetrics().height() / 2; }

QRect CGroupFrame::CaptionRect() const {
  if (title().isEmpty()) return {};
  const QFontMetrics metrics = fontMetrics();
  // The caption stands a little in from the frame's left edge, with a gap of
  // a space's width on each side of its text.
  const int gap = metrics.horizontalAdvance(QLatin1Char(' '));
  return QRect(metrics.averageCharWidth(), 0, metrics.horizontalAdvance(title()) + 2 * gap,
               metrics.height());
}

void CGroupFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect frame = rect().adjusted(0, TopLineY(), -1, -1);
  // Etched: a shadow line with a light line inside it, right and below.
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(frame.adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::Light));
  painter.drawRect(frame.adjusted(1, 1, 0, 0));

  const QRect caption = CaptionRect();
  if (caption.isEmpty()) return;
  painter.fillRect(caption, palette().color(QPalette::Window));
  style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(),
                        isEnabled(), title(), QPalette::WindowText);
}

}  // namespace abonix
