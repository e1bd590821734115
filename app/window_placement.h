// The main window's place on the screen between runs: restored from the
// stored outer rectangle when the window starts, stored when it closes.
#ifndef ABONIX_APP_WINDOW_PLACEMENT_H_
#define ABONIX_APP_WINDOW_PLACEMENT_H_

#include <QMargins>
#include <QObject>
#include <QRect>
#include <Qt>

class QWidget;

namespace abonix {

class WindowPlacement : public QObject {
  Q_OBJECT

 public:
  // Places window, whose child it becomes.
  explicit WindowPlacement(QWidget* window);

  // Moves, sizes and maximises the window as stored.
  void Restore();
  // Stores the outer rectangle (the normal one of a maximised window) and
  // whether the window is maximised.
  void Save();
  // The window was shown: the restored rectangle is set again once the frame is known.
  void OnShown();
  // The window's state changed from old_state.
  void OnStateChanged(Qt::WindowStates old_state);
  // The window moved or changed size: remembers its frame in the normal state.
  void NoteNormalFrame();

 private:
  // Sets the restored outer rectangle again once the frame is known; false
  // until the window stands there.
  bool ApplyPendingOuterSize();
  void PollPendingOuterSize();
  // The frame around the client area; null while the platform does not know it.
  QMargins FrameMargins() const;

  QWidget* window_;
  QRect pending_outer_;  // the restored outer rectangle, until it holds
  QMargins normal_frame_;
};

}  // namespace abonix

#endif  // ABONIX_APP_WINDOW_PLACEMENT_H_
