/*
 * Keeps the main window's controls in place as it is resized. Start records the template size as
 * the minimum and as the baseline client rectangle. Each OnSize then moves every control in
 * kResizeLayout by the change since the last layout, refits the list's columns and records the new
 * rectangle. Until Start runs, last_client_ is empty and OnSize does nothing. Controls missing
 * from AddControl are skipped.
 */
#include "app/form_resizer.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

#include "ui/form_layout.h"
#include "ui/sort_list.h"

namespace abonix {

// The window owns this object, so it is deleted with the window.
FormResizer::FormResizer(QWidget* window) : QObject(window), window_(window) {
  setObjectName(QStringLiteral("formResizer"));
}

void FormResizer::AddControl(int id, QWidget* control) { controls_[id] = control; }

QWidget* FormResizer::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

void FormResizer::Start(CSortList* list) {
  list_ = list;
  window_->setMinimumSize(window_->size());
  last_client_ = window_->rect();
  const int widths[] = {80, 160, 100, 110};
  for (int column = 0; column < 4; ++column) list_->setColumnWidth(column, widths[column]);
  FitColumns();
}

void FormResizer::OnSize(int type, int cx, int cy) {
  const int dx = cx - last_client_.width();
  const int dy = cy - last_client_.height();
  // The all-zero call is the one sent on minimising.
  if ((dx == 0 && dy == 0 && cx == 0 && cy == 0) || type == kSizeMinimized ||
      last_client_.isEmpty()) {
    return;  // before initialisation, or minimised: the rectangle stays
  }
  for (const LayoutEntry& entry : kResizeLayout) {
    QWidget* control = Control(entry.id);
    if (control == nullptr) continue;
    control->setGeometry(ResizedRect(control->geometry(), entry.rule, dx, dy));
  }
  FitColumns();
  // The next dx and dy are measured from this rectangle.
  last_client_ = window_->rect();
}

void FormResizer::FitColumns() {
  if (list_ == nullptr) return;
  const int n = list_->HeaderItemCount();
  if (n < 2) return;
  const int list_width = list_->width();  // the list's outer width, frame included
  const int first = list_->columnWidth(0);
  const int scroll_bar = list_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
  // Column 0 dragged wider than the list leaves no room: the others keep 1 pixel.
  const int width = std::max(1, (list_width - first - scroll_bar) / (n - 1) - 1);
  for (int column = 1; column < n; ++column) list_->setColumnWidth(column, width);
}

}  // namespace abonix
