// The About window, which is also the start-up splash: a white window with a
// thin border, the picture on the left and four centred lines on the right.
#ifndef ABONIX_APP_ABOUT_DLG_H_
#define ABONIX_APP_ABOUT_DLG_H_

#include <QDialog>

namespace abonix {

class CAboutDlg : public QDialog {
  Q_OBJECT

 public:
  // parent is the window the modal About stands over; the splash has none.
  explicit CAboutDlg(QWidget* parent = nullptr);
  ~CAboutDlg() override;

  // Makes this the modeless splash: no owner, above every other window.
  void Create();
  // Shows the window above the others and paints it at once, then starts a
  // timer of elapse milliseconds that takes it down; returns the timer's
  // identifier (0 when none could be started).
  int ShowSplash(int elapse);
  // Runs the modal About.
  int DoModal();

  // The running splash timer, 0 when none.
  int SplashTimer() const { return splash_timer_; }

 protected:
  void timerEvent(QTimerEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void OnTimer();
  // The About closes on a typed character or a left-button release, but not
  // while the splash timer runs.
  void CloseUnlessSplash();

  int splash_timer_ = 0;
};

}  // namespace abonix

#endif  // ABONIX_APP_ABOUT_DLG_H_
