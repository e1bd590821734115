/*
 * Computes a control's new rectangle from its resize rule and the change in client size. The top
 * edge is always kept, and only kGrowBoth changes the height.
 */
#include "ui/form_layout.h"

namespace abonix {

QRect ResizedRect(const QRect& rect, ResizeRule rule, int dx, int dy) {
  const int t1 = dx / 3;
  // With dx = 5, t1 is 1 and t2 is 3, while 2 * t1 would be 2, so the patronymic label and box
  // start 3 pixels further right rather than 2.
  const int t2 = (2 * dx) / 3;  // not 2 * t1
  int left = rect.x(), width = rect.width(), height = rect.height();
  switch (rule) {
    case ResizeRule::kGrowWidth:
      width += dx;
      break;
    case ResizeRule::kGrowThird:
      width += t1;
      break;
    case ResizeRule::kMoveThird:
      left += t1;
      break;
    case ResizeRule::kMoveThirdGrowThird:
      left += t1;
      width += t1;
      break;
    case ResizeRule::kMoveTwoThirds:
      left += t2;
      break;
    case ResizeRule::kMoveTwoThirdsGrowThird:
      left += t2;
      width += t1;
      break;
    case ResizeRule::kGrowBoth:
      width += dx;
      height += dy;
      break;
  }
  return QRect(left, rect.y(), width, height);
}

}  // namespace abonix
