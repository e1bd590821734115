// How the controls of the main window follow a change of its size. Nothing
// moves vertically; the three name boxes share the extra width in thirds while
// their labels follow them, and only the results frame and list take the
// extra height.
#ifndef ABONIX_UI_FORM_LAYOUT_H_
#define ABONIX_UI_FORM_LAYOUT_H_

#include <QRect>

#include "ui/control_ids.h"

namespace abonix {

enum class ResizeRule {
  kGrowWidth,               // width + dx
  kGrowThird,               // width + t1
  kMoveThird,               // left + t1
  kMoveThirdGrowThird,      // left + t1, width + t1
  kMoveTwoThirds,           // left + t2
  kMoveTwoThirdsGrowThird,  // left + t2, width + t1
  kGrowBoth,                // width + dx, height + dy
};

struct LayoutEntry {
  int id;
  ResizeRule rule;
};

// The controls the layout moves, in the order it moves them.
inline constexpr LayoutEntry kResizeLayout[] = {
    {IDC_MODE_FRAME, ResizeRule::kGrowWidth},
    {IDC_SEARCH_MODE, ResizeRule::kGrowWidth},
    {IDC_OWNER_GROUP, ResizeRule::kGrowWidth},
    {IDC_SURNAME, ResizeRule::kGrowThird},
    {IDC_FIRST_NAME_LABEL, ResizeRule::kMoveThird},
    {IDC_FIRST_NAME, ResizeRule::kMoveThirdGrowThird},
    {IDC_PATRONYMIC_LABEL, ResizeRule::kMoveTwoThirds},
    {IDC_PATRONYMIC, ResizeRule::kMoveTwoThirdsGrowThird},
    {IDC_RESULTS_FRAME, ResizeRule::kGrowBoth},
    {IDC_LIST, ResizeRule::kGrowBoth},
};

// The rectangle of a control after the client area changed by dx and dy.
// t1 = dx / 3 and t2 = (2 * dx) / 3, both truncating toward zero, so a resize
// cut into small steps loses the fractions of every step.
QRect ResizedRect(const QRect& rect, ResizeRule rule, int dx, int dy);

}  // namespace abonix

#endif  // ABONIX_UI_FORM_LAYOUT_H_
