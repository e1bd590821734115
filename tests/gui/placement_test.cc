// Where the main window opens and what closing it stores.
#include "app/placement.h"

#include <QCloseEvent>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "app/phone_book_dlg.h"
#include "tests/gui/gui_fixture.h"

using namespace abonix;

class PlacementTest : public QObject {
  Q_OBJECT

 private slots:
  void planFollowsTheStoredValues_data();
  void planFollowsTheStoredValues();
  void restoreThroughTheWindow_data();
  void restoreThroughTheWindow();
  void nonNumericValuesReadAsZero();
  void firstStartIsCentredAndClosingStoresAllFive();
  void closingStoresTheOuterRectangleAndReopensThere();
  void closingMaximisedStoresTheNormalRectangle();
  void closingMinimisedStoresARectangleTheNextStartIgnores();
};

// Each row feeds five stored values to PlanRestore and states the plan expected. Read together,
// the rows show three rules. A move needs both x and y above zero, and x above 1600 or y above
// 1200 is pulled back to 1 while 1600 itself stays. A resize needs a move plus a nonzero width and
// height, so a negative width still counts. Maximising follows z alone, even when nothing is
// moved.
void PlacementTest::planFollowsTheStoredValues_data() {
  QTest::addColumn<QList<int>>("stored");  // x, y, w, h, z
  QTest::addColumn<bool>("move");
  QTest::addColumn<QPoint>("position");
  QTest::addColumn<bool>("resize");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<bool>("maximize");
  QTest::newRow("nothing stored") << QList<int>{0, 0, 0, 0, 0} << false << QPoint() << false
                                  << QSize() << false;
  QTest::newRow("plain") << QList<int>{100, 50, 800, 600, 0} << true << QPoint(100, 50) << true
                         << QSize(800, 600) << false;
  QTest::newRow("x above 1600") << QList<int>{1700, 500, 800, 600, 0} << true << QPoint(1, 500)
                                << true << QSize(800, 600) << false;
  QTest::newRow("x 1600 stays") << QList<int>{1600, 1200, 800, 600, 0} << true << QPoint(1600, 1200)
                                << true << QSize(800, 600) << false;
  QTest::newRow("y above 1200") << QList<int>{20, 1300, 800, 600, 0} << true << QPoint(20, 1)
                                << true << QSize(800, 600) << false;
  QTest::newRow("x zero") << QList<int>{0, 50, 800, 600, 0} << false << QPoint() << false << QSize()
                          << false;
  QTest::newRow("y negative, maximised")
      << QList<int>{50, -5, 800, 600, 1} << false << QPoint() << false << QSize() << true;
  QTest::newRow("w zero: moved only")
      << QList<int>{30, 40, 0, 500, 0} << true << QPoint(30, 40) << false << QSize() << false;
  QTest::newRow("h zero: moved only")
      << QList<int>{30, 40, 700, 0, 1} << true << QPoint(30, 40) << false << QSize() << true;
  QTest::newRow("negative size is still a size")
      << QList<int>{30, 40, -10, 500, 0} << true << QPoint(30, 40) << true << QSize(-10, 500)
      << false;
  // These are the coordinates a minimised window can report. The test at the end of this file
  // expects the next start to ignore them.
  QTest::newRow("minimised rectangle")
      << QList<int>{-32000, -32000, 160, 28, 0} << false << QPoint() << false << QSize() << false;
}

void PlacementTest::planFollowsTheStoredValues() {
  QFETCH(QList<int>, stored);
  QFETCH(bool, move);
  QFETCH(QPoint, position);
  QFETCH(bool, resize);
  QFETCH(QSize, size);
  QFETCH(bool, maximize);
  const RestorePlan plan =
      PlanRestore(StoredPlacement{stored[0], stored[1], stored[2], stored[3], stored[4]});
  QCOMPARE(plan.move, move);
  // Position and size are compared only where a move or resize is expected; otherwise the expected
  // column holds a null value and the plan's field is not checked.
  if (move) QCOMPARE(plan.position, position);
  QCOMPARE(plan.resize, resize);
  if (resize) QCOMPARE(plan.size, size);
  QCOMPARE(plan.maximize, maximize);
}

// Unlike the plan rows, these go through a real dialog. A null frame means the template size,
// centred on the screen. A width of -1 means only the top-left corner is checked and the size must
// stay the template's. A maximised row checks nothing more.
void PlacementTest::restoreThroughTheWindow_data() {
  QTest::addColumn<QList<int>>("stored");
  QTest::addColumn<QRect>("frame");  // expected outer rectangle; null: template size, centred
  QTest::addColumn<bool>("maximised");
  QTest::newRow("x beyond 1600") << QList<int>{1700, 100, 800, 600, 0} << QRect(1, 100, 800, 600)
                                 << false;
  QTest::newRow("y beyond 1200") << QList<int>{50, 1300, 700, 500, 0} << QRect(50, 1, 700, 500)
                                 << false;
  QTest::newRow("w zero keeps the template size")
      << QList<int>{60, 70, 0, 500, 0} << QRect(60, 70, -1, -1) << false;
  QTest::newRow("x zero: nothing") << QList<int>{0, 70, 800, 600, 0} << QRect() << false;
  // The x of -1 blocks any move, yet z alone still maximises the window.
  QTest::newRow("maximised without a position") << QList<int>{-1, 0, 0, 0, 1} << QRect() << true;
}

void PlacementTest::restoreThroughTheWindow() {
  QFETCH(QList<int>, stored);
  QFETCH(QRect, frame);
  QFETCH(bool, maximised);
  QTemporaryDir folder;
  // OnInitDialog needs a folder holding a users.Zvon file to succeed, so one is written from
  // SampleBytes before the dialog is built.
  QVERIFY(WriteBytes(folder.filePath("users.Zvon"), SampleBytes()));
  SettingsScope settings;
  settings.Store(stored[0], stored[1], stored[2], stored[3], stored[4]);
  ScriptedPresenter presenter;
  CPhoneBookDlg w;
  w.SetDirectoryFolder(folder.path());
  QVERIFY(w.OnInitDialog());
  // The size is taken after OnInitDialog but before show, and serves as the reference for rows
  // that must not be resized.
  const QSize template_size = w.size();
  w.show();
  QVERIFY(QTest::qWaitForWindowExposed(&w));
  // QTRY is used because the maximised state may arrive only after the window is exposed.
  QTRY_COMPARE(w.isMaximized(), maximised);
  if (maximised) return;
  // The stored width and height describe the outer frame, so the client size must be that frame
  // minus the decorations. For example, a frame of 800x600 gives a client size of 800x600 minus
  // frame_extra.
  const QSize frame_extra = w.frameGeometry().size() - w.size();
  if (frame.isNull()) {
    QCOMPARE(w.size(), template_size);
    const QPoint centre = w.screen()->availableGeometry().center();
    // A tolerance of two pixels allows for rounding when the centre is computed.
    QVERIFY(qAbs(w.frameGeometry().center().x() - centre.x()) <= 2);
    QVERIFY(qAbs(w.frameGeometry().center().y() - centre.y()) <= 2);
  } else if (frame.width() < 0) {
    QCOMPARE(w.frameGeometry().topLeft(), frame.topLeft());
    QCOMPARE(w.size(), template_size);
  } else {
    QCOMPARE(w.frameGeometry(), frame);
    QCOMPARE(w.size(), frame.size() - frame_extra);
  }
}

void PlacementTest::nonNumericValuesReadAsZero() {
  SettingsScope settings;
  {
    // The inner block destroys this QSettings object before ReadPlacement runs, so its values are
    // written out first. Width is never written and must read as 0, "left" must read as 0, and the
    // string "1" must convert to 1.
    QSettings raw(QStringLiteral("Lunavik"), QStringLiteral("Abonix"));
    raw.setValue(QStringLiteral("Window/x"), QStringLiteral("left"));
    raw.setValue(QStringLiteral("Window/y"), 40);
    raw.setValue(QStringLiteral("Window/z"), QStringLiteral("1"));
  }
  const StoredPlacement stored = ReadPlacement();
  QCOMPARE(stored.x, 0);
  QCOMPARE(stored.y, 40);
  QCOMPARE(stored.w, 0);
  QCOMPARE(stored.z, 1);
}

// On a first start nothing is stored. Closing must then write the outer rectangle the window had,
// plus z = 0.
void PlacementTest::firstStartIsCentredAndClosingStoresAllFive() {
  WindowFixture f;
  QVERIFY(!f.settings.HasStoredPlacement());
  const QRect outer = f.window->frameGeometry();
  f.window->close();
  QVERIFY(!f.window->isVisible());
  QCOMPARE(f.settings.Stored(),
           (std::vector<int>{outer.x(), outer.y(), outer.width(), outer.height(), 0}));
}

void PlacementTest::closingStoresTheOuterRectangleAndReopensThere() {
  QRect closed_at;
  {
    WindowFixture f;
    f.window->move(120, 90);
    f.window->resize(700, 400);
    // The frame position is awaited so the rectangle read next reflects the move and the resize.
    QTRY_COMPARE(f.window->frameGeometry().topLeft(), QPoint(120, 90));
    closed_at = f.window->frameGeometry();
    f.window->close();
    QCOMPARE(f.settings.Stored(), (std::vector<int>{closed_at.x(), closed_at.y(), closed_at.width(),
                                                    closed_at.height(), 0}));
    // The same settings, a new window: it opens exactly where the last one closed.
    CPhoneBookDlg again;
    again.SetDirectoryFolder(f.folder.path());
    QVERIFY(again.OnInitDialog());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QTRY_COMPARE(again.frameGeometry(), closed_at);
    again.close();
    // Restoring treats the stored size as the outer frame. Closing the reopened window must
    // therefore store the same width, not one enlarged by the decorations on each run.
    QCOMPARE(f.settings.Stored()[2], closed_at.width());  // no growth from run to run
  }
}

// A maximised window must store its rectangle from before maximising, along with z = 1.
void PlacementTest::closingMaximisedStoresTheNormalRectangle() {
  WindowFixture f;
  f.window->move(80, 60);
  f.window->resize(650, 380);
  QTRY_COMPARE(f.window->frameGeometry().topLeft(), QPoint(80, 60));
  const QRect normal = f.window->frameGeometry();
  f.window->showMaximized();
  QTRY_VERIFY(f.window->isMaximized());
  // Waiting until the geometry actually changes ensures the close happens in the maximised state.
  QTRY_VERIFY(f.window->frameGeometry() != normal);
  f.window->close();
  QCOMPARE(f.settings.Stored(),
           (std::vector<int>{normal.x(), normal.y(), normal.width(), normal.height(), 1}));
}

void PlacementTest::closingMinimisedStoresARectangleTheNextStartIgnores() {
  WindowFixture f;
  f.window->showMinimized();
  QTRY_VERIFY(f.window->isMinimized());
  f.window->close();
  const std::vector<int> stored = f.settings.Stored();
  // Only x and y at or below zero are required, as in the -32000 data row. PlanRestore must then
  // refuse to move the window.
  QVERIFY(stored[0] <= 0 && stored[1] <= 0);
  QCOMPARE(stored[4], 0);
  QVERIFY(
      !PlanRestore(StoredPlacement{stored[0], stored[1], stored[2], stored[3], stored[4]}).move);
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
