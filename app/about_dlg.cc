#include "app/about_dlg.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <iterator>

#include "res/about.h"
#include "res/pictures.h"
#include "ui/dialog_units.h"

namespace abonix {
namespace {

// Where each About line stands, in dialog units; every line is 150 × 8 at x = 242.
constexpr int kAboutLineY[] = {7, 17, 51, 61};
static_assert(std::size(kAboutLineY) == std::size(kAboutLines), "a place for every About line");

}  // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("aboutWindow"));
  setFont(TemplateFont());
  const BaseUnits base = DialogBaseUnits(font());
  setFixedSize(DluToPixels(QRect(0, 0, 400, 76), base).size());

  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);

  // The picture keeps its own size within its 233 × 68 place.
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("aboutPicture"));
  const QPixmap pixmap = AboutPicture();
  picture->setPixmap(pixmap);
  picture->setGeometry(QRect(DluToPixels(QRect(4, 4, 0, 0), base).topLeft(), pixmap.size()));
  picture->setAttribute(Qt::WA_TransparentForMouseEvents);

  for (size_t i = 0; i < std::size(kAboutLines); ++i) {
    const AboutLine& line = kAboutLines[i];
    auto* label = new QLabel(QString::fromUtf8(line.text), this);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(DluToPixels(QRect(242, kAboutLineY[i], 150, 8), base));
    label->setEnabled(!line.greyed);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
}

CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::Create() {
  setParent(nullptr, Qt::SplashScreen | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
}

int CAboutDlg::ShowSplash(int elapse) {
  // Centred on the screen, since the splash has no owner.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect area(QPoint(0, 0), size());
    area.moveCenter(screen->availableGeometry().center());
    move(area.topLeft());
  }
  show();
  raise();
  // Painted now: the main window's initialisation that follows runs without
  // an event loop.
  QElapsedTimer waited;
  waited.start();
  while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 2000) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
  }
  repaint();
  if (splash_timer_ == 0) splash_timer_ = startTimer(elapse);
  return splash_timer_;
}

int CAboutDlg::DoModal() { return exec(); }

void CAboutDlg::timerEvent(QTimerEvent* event) {
  QDialog::timerEvent(event);
  OnTimer();
}

void CAboutDlg::OnTimer() {
  if (splash_timer_ != 0) {
    killTimer(splash_timer_);
    splash_timer_ = 0;
  }
  hide();  // the object lives on until its owner destroys it
}

void CAboutDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(Qt::black);  // the thin border
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void CAboutDlg::keyPressEvent(QKeyEvent* event) {
  // A key that types a character: letters, digits, space, Enter, Escape,
  // Backspace, also with Alt; not Shift, Ctrl, the arrows or Delete alone.
  if (!event->text().isEmpty() && event->key() != Qt::Key_Delete) {
    CloseUnlessSplash();
    return;
  }
  QDialog::keyPressEvent(event);
}

void CAboutDlg::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) CloseUnlessSplash();
  QDialog::mouseReleaseEvent(event);
}

void CAboutDlg::CloseUnlessSplash() {
  if (splash_timer_ == 0) accept();
}

}  // namespace abonix
