#include "app/window_placement.h"

#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <memory>

#include "app/placement.h"

namespace abonix {

WindowPlacement::WindowPlacement(QWidget* window) : QObject(window), window_(window) {
  setObjectName(QStringLiteral("windowPlacement"));
}

void WindowPlacement::Restore() {
  const RestorePlan plan = PlanRestore(ReadPlacement());
  if (plan.move) {
    window_->move(plan.position);  // the outer top-left corner
    if (plan.resize) {
      window_->resize(plan.size - (window_->frameGeometry().size() - window_->size()));
    }
    // The stored size is the outer one, and the frame is known only once the
    // window is on the screen: the rectangle is set again then.
    pending_outer_ = QRect(plan.position, plan.resize ? plan.size : QSize());
  }
  if (plan.maximize) window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
}

void WindowPlacement::OnShown() { PollPendingOuterSize(); }

void WindowPlacement::OnStateChanged(Qt::WindowStates old_state) {
  // Opened maximised, the stored size applies once the window is restored.
  if ((old_state & Qt::WindowMaximized) && !window_->isMaximized() && !window_->isMinimized()) {
    PollPendingOuterSize();
  }
}

void WindowPlacement::PollPendingOuterSize() {
  if (ApplyPendingOuterSize()) return;
  // A window manager reports its frame a little after the window is mapped:
  // look for it for a second.
  auto* poll = new QTimer(this);
  poll->setInterval(20);
  auto ticks = std::make_shared<int>(0);
  connect(poll, &QTimer::timeout, this, [this, poll, ticks] {
    const bool done = ApplyPendingOuterSize();
    if (!done && ++*ticks < 50) return;
    if (!done) pending_outer_ = QRect();
    poll->stop();
    poll->deleteLater();
  });
  poll->start();
}

bool WindowPlacement::ApplyPendingOuterSize() {
  if (pending_outer_.isNull()) return true;
  // A maximised window keeps the rectangle for the time it is restored.
  if (window_->isMaximized() || window_->isMinimized() || !window_->isVisible()) return true;
  const QMargins frame = FrameMargins();
  if (frame.isNull()) return false;  // not known yet
  const QSize client =
      pending_outer_.size().isValid() ? pending_outer_.size().shrunkBy(frame) : window_->size();
  if (window_->frameGeometry().topLeft() == pending_outer_.topLeft() && window_->size() == client) {
    pending_outer_ = QRect();
    return true;
  }
  // Asked again until it holds: the window manager's own placement may
  // still arrive after the request.
  window_->move(pending_outer_.topLeft());
  window_->resize(client);
  return false;
}

QMargins WindowPlacement::FrameMargins() const {
  if (const QWindow* window = window_->windowHandle()) return window->frameMargins();
  const QRect frame = window_->frameGeometry();
  const QRect client = window_->geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(),
                  frame.right() - client.right(), frame.bottom() - client.bottom());
}

void WindowPlacement::NoteNormalFrame() {
  if (window_->isMaximized() || window_->isMinimized() || window_->isFullScreen()) return;
  const QMargins frame = FrameMargins();
  if (!frame.isNull()) normal_frame_ = frame;
}

void WindowPlacement::Save() {
  StoredPlacement stored;
  QRect outer;
  if (window_->isMinimized()) {
    outer = kMinimisedRect;
  } else if (window_->isMaximized()) {
    // The rectangle the window returns to, with the frame it has there (a
    // maximised window's frame may differ).
    QRect normal = window_->normalGeometry();
    if (!normal.isValid()) normal = window_->geometry();
    outer = normal.marginsAdded(normal_frame_.isNull() ? FrameMargins() : normal_frame_);
    stored.z = 1;
  } else {
    outer = window_->frameGeometry();
  }
  stored.x = outer.x();
  stored.y = outer.y();
  stored.w = outer.width();
  stored.h = outer.height();
  WritePlacement(stored);
}

}  // namespace abonix
