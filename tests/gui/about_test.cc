// The About window and the start-up splash.
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "app/about_dlg.h"
#include "app/phone_book_app.h"
#include "app/phone_book_dlg.h"
#include "tests/gui/gui_fixture.h"
#include "ui/dialog_units.h"

using namespace abonix;

namespace {

// Returns the first top-level CAboutDlg, or null when none exists, so the start-up tests can tell
// whether the splash is still around.
CAboutDlg* FindSplash() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* about = qobject_cast<CAboutDlg*>(w)) return about;
  }
  return nullptr;
}

}  // namespace

// Qt Test runs each private slot as a test case; a slot ending in _data supplies the rows for the
// slot of the same name.
class AboutTest : public QObject {
  Q_OBJECT

 private slots:
  void splashGoesOnlyOnceAnEventLoopRuns();
  void typedCharactersAndClicksClose_data();
  void typedCharactersAndClicksClose();
  void aReleaseAnywhereOverTheWindowCloses();
  void whiteEverywhereWithPictureAndFourLines();
  void startUpShowsTheSplashOverTheWindowThenRunsIt();
  void failedStartUpEndsWithoutStoringAnything();
};

// Create gives the splash stay-on-top and splash-screen flags. ShowSplash(600) returns a nonzero
// timer id, which SplashTimer then reports, and the window is exposed before the call returns.
// msleep blocks the thread, so the timer cannot fire while it sleeps. The splash stays up past 600
// ms until QTRY lets events run; then it hides and SplashTimer drops to 0.
void AboutTest::splashGoesOnlyOnceAnEventLoopRuns() {
  CAboutDlg splash;
  splash.Create();
  QVERIFY(splash.windowFlags() & Qt::WindowStaysOnTopHint);
  QVERIFY((splash.windowFlags() & Qt::SplashScreen) == Qt::SplashScreen);
  const int timer = splash.ShowSplash(600);
  QVERIFY(timer != 0);
  QCOMPARE(splash.SplashTimer(), timer);
  QVERIFY(splash.isVisible());
  QVERIFY(splash.windowHandle()->isExposed());  // painted before the caller goes on

  // While the timer runs, its own closing rule is off.
  QTest::sendKeyEvent(QTest::Click, &splash, Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
  QTest::mouseClick(&splash, Qt::LeftButton);
  QVERIFY(splash.isVisible());

  // A long load without an event loop keeps it up past 600 ms ...
  QThread::msleep(750);
  QVERIFY(splash.isVisible());
  // ... and the first pass of a loop takes it down.
  QTRY_VERIFY_WITH_TIMEOUT(!splash.isVisible(), 500);
  QCOMPARE(splash.SplashTimer(), 0);
}

// Keys that type a character close the window, including Alt with a letter, Enter and Escape.
// Modifiers alone, arrows and Delete do not, although Delete carries the text "\x7f".
void AboutTest::typedCharactersAndClicksClose_data() {
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("closes");
  QTest::newRow("letter") << int(Qt::Key_A) << "a" << int(Qt::NoModifier) << true;
  QTest::newRow("Cyrillic letter") << int(0x0416) << "ж" << int(Qt::NoModifier) << true;
  QTest::newRow("digit") << int(Qt::Key_5) << "5" << int(Qt::NoModifier) << true;
  QTest::newRow("space") << int(Qt::Key_Space) << " " << int(Qt::NoModifier) << true;
  QTest::newRow("Alt with a letter") << int(Qt::Key_X) << "x" << int(Qt::AltModifier) << true;
  QTest::newRow("Enter") << int(Qt::Key_Return) << "\r" << int(Qt::NoModifier) << true;
  QTest::newRow("Escape") << int(Qt::Key_Escape) << "\x1b" << int(Qt::NoModifier) << true;
  QTest::newRow("Shift alone") << int(Qt::Key_Shift) << "" << int(Qt::ShiftModifier) << false;
  QTest::newRow("Ctrl alone") << int(Qt::Key_Control) << "" << int(Qt::ControlModifier) << false;
  QTest::newRow("arrow") << int(Qt::Key_Left) << "" << int(Qt::NoModifier) << false;
  QTest::newRow("Delete") << int(Qt::Key_Delete) << "\x7f" << int(Qt::NoModifier) << false;
}

// OnAbout shows the dialog modally, and AnswerNextModal's callback runs inside that modal loop. If
// the key press left the dialog open, the callback rejects it so OnAbout can return. still_open
// must then be the opposite of the row's closes flag.
void AboutTest::typedCharactersAndClicksClose() {
  QFETCH(int, key);
  QFETCH(QString, text);
  QFETCH(int, modifiers);
  QFETCH(bool, closes);
  WindowFixture f;
  bool still_open = false;
  AnswerNextModal([&](QWidget* modal) {
    auto* about = qobject_cast<CAboutDlg*>(modal);
    if (about == nullptr) return;
    QTest::sendKeyEvent(QTest::Press, about, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
    still_open = about->isVisible();
    if (still_open) about->reject();
  });
  f.window->OnAbout();
  QCOMPARE(still_open, !closes);
}

// A null childAt over every label means the labels pass mouse events to the dialog itself. A
// right-button release leaves it open; a left-button release closes it with Accepted.
void AboutTest::aReleaseAnywhereOverTheWindowCloses() {
  CAboutDlg about;
  about.show();
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  // Picture and lines let the mouse through to the window.
  const QLabel* picture = about.findChild<QLabel*>(QStringLiteral("aboutPicture"));
  QVERIFY(picture);
  QCOMPARE(about.childAt(picture->geometry().center()), nullptr);
  for (const QLabel* line : about.findChildren<QLabel*>()) {
    QCOMPARE(about.childAt(line->geometry().center()), nullptr);
  }
  QTest::mouseRelease(&about, Qt::RightButton, {}, picture->geometry().center());
  QVERIFY(about.isVisible());
  QTest::mouseRelease(&about, Qt::LeftButton, {}, picture->geometry().center());
  QVERIFY(!about.isVisible());
  QCOMPARE(about.result(), int(QDialog::Accepted));
}

// The window size and the picture offset are given in dialog units and converted with the font's
// base units. The left edge of each line is 242 horizontal units, where one unit is base.x / 4
// pixels.
void AboutTest::whiteEverywhereWithPictureAndFourLines() {
  CAboutDlg about;
  const BaseUnits base = DialogBaseUnits(about.font());
  QCOMPARE(about.size(), DluToPixels(QRect(0, 0, 400, 76), base).size());
  const QLabel* picture = about.findChild<QLabel*>(QStringLiteral("aboutPicture"));
  QCOMPARE(picture->pixmap().size(), QSize(350, 110));
  QCOMPARE(picture->pos(), DluToPixels(QRect(4, 4, 0, 0), base).topLeft());

  QStringList lines;
  QList<bool> enabled;
  for (const QLabel* label : about.findChildren<QLabel*>()) {
    if (label == picture) continue;
    lines << label->text();
    enabled << label->isEnabled();
    QCOMPARE(label->geometry().left(), MulDiv(242, base.x, 4));
    QVERIFY(label->alignment() & Qt::AlignHCenter);
  }
  QCOMPARE(lines.size(), 4);
  QCOMPARE(lines[0], QStringLiteral("Abonix viewer"));
  QCOMPARE(lines[1], QStringLiteral("Version 1.2 release"));
  QCOMPARE(enabled, (QList<bool>{true, true, true, false}));  // the contact line is greyed

  // The grab may be scaled for a high-DPI screen, so sample points are multiplied by the image's
  // device pixel ratio.
  const QImage shot = about.grab().toImage();
  const qreal ratio = shot.devicePixelRatio();
  auto at = [&](int x, int y) { return QColor(shot.pixel(int(x * ratio), int(y * ratio))); };
  QCOMPARE(at(0, 0), QColor(Qt::black));  // the thin border
  QCOMPARE(at(2, 2), QColor(Qt::white));  // around the picture
  QCOMPARE(at(picture->geometry().right() + 5, picture->geometry().center().y()),
           QColor(Qt::white));
  QCOMPARE(at(about.width() - 3, about.height() / 2), QColor(Qt::white));  // between the lines
  QCOMPARE(at(about.width() / 2, about.height() - 3), QColor(Qt::white));
}

// The poll timer fires every 5 ms until the main window is the visible active modal widget. It
// then records whether the splash is still showing and what the window title is. At 900 ms the
// single-shot timer checks that the splash is gone and closes the window, and that ends
// InitInstance's run. So InitInstance returns only after at least 900 ms, having loaded the
// 10-record sample.
void AboutTest::startUpShowsTheSplashOverTheWindowThenRunsIt() {
  QTemporaryDir folder;
  QVERIFY(WriteBytes(folder.filePath("users.Zvon"), SampleBytes()));
  SettingsScope settings;
  ScriptedPresenter presenter;
  bool splash_at_start = false, window_at_start = false, splash_later = true;
  QString title;
  // As soon as the main window runs: is the splash still there over it?
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* window = qobject_cast<CPhoneBookDlg*>(QApplication::activeModalWidget());
    if (window == nullptr || !window->isVisible()) return;
    poll.stop();
    window_at_start = true;
    CAboutDlg* splash = FindSplash();
    splash_at_start = splash && splash->isVisible();
    title = window->windowTitle();
  });
  poll.start();
  QTimer::singleShot(900, [&] {
    CAboutDlg* splash = FindSplash();
    splash_later = splash && splash->isVisible();
    if (auto* window = qobject_cast<CPhoneBookDlg*>(QApplication::activeModalWidget())) {
      window->close();
    }
  });
  CPhoneBookApp app;
  app.SetDirectoryFolder(folder.path());
  QElapsedTimer clock;
  clock.start();
  QVERIFY(!app.InitInstance());
  QVERIFY(app.Loaded());
  QVERIFY(splash_at_start);
  QVERIFY(window_at_start);
  QVERIFY(!splash_later);
  QCOMPARE(title, QStringLiteral("Zvon (10 записей) - справочник мобильных телефонов"));
  QVERIFY(clock.elapsed() >= 900);
  // Closing the main window is what writes its placement to the settings that SettingsScope
  // watches.
  QVERIFY(settings.HasStoredPlacement());  // closing stored the placement
  QVERIFY(FindSplash() == nullptr);        // both windows are gone with the run
}

// With no users.Zvon in the folder, the run shows exactly one message naming the missing file. It
// returns without a load and without storing a placement, and leaves no splash behind.
void AboutTest::failedStartUpEndsWithoutStoringAnything() {
  QTemporaryDir folder;  // no directory file
  SettingsScope settings;
  ScriptedPresenter presenter;
  CPhoneBookApp app;
  app.SetDirectoryFolder(folder.path());
  QVERIFY(!app.InitInstance());
  QVERIFY(!app.Loaded());
  QCOMPARE(int(presenter.shown.size()), 1);
  QCOMPARE(presenter.shown[0].text,
           QStringLiteral("Can't load database file\n") + folder.filePath("users.Zvon"));
  QVERIFY(!settings.HasStoredPlacement());
  QVERIFY(FindSplash() == nullptr);
}

// QTEST_MAIN creates the QApplication that the widgets need and runs every slot of AboutTest in
// declaration order.
QTEST_MAIN(AboutTest)
#include "about_test.moc"
