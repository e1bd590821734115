// The window's geometry: dialog units, the resize arithmetic, the column fit
// and the minimum size.
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTest>
#include <cmath>
#include <map>

#include "app/form_resizer.h"
#include "app/phone_book_dlg.h"
#include "tests/gui/gui_fixture.h"
#include "ui/control_ids.h"
#include "ui/dialog_units.h"
#include "ui/form_layout.h"
#include "ui/group_frame.h"
#include "ui/sort_list.h"

using namespace abonix;

namespace {

// Every control's rectangle, by identifier.
std::map<int, QRect> Geometries(const CPhoneBookDlg& w) {
  // Collects the rectangle of each of the thirteen controls that Expected also lists, so the
  // before and after maps in the tests have the same keys and every .at() lookup finds its entry.
  // Each rectangle comes from the window's FormResizer, found through PartOf, which ends the run
  // if the window has no such part.
  std::map<int, QRect> rects;
  for (int id : {IDC_PHONE_GROUP, IDC_PHONE, IDC_OWNER_GROUP, IDC_SURNAME, IDC_FIRST_NAME_LABEL,
                 IDC_FIRST_NAME, IDC_PATRONYMIC_LABEL, IDC_PATRONYMIC, IDC_MODE_FRAME,
                 IDC_SEARCH_MODE, IDC_SEARCH_BUTTON, IDC_RESULTS_FRAME, IDC_LIST}) {
    rects[id] = PartOf<FormResizer>(w).Control(id)->geometry();
  }
  return rects;
}

// Expected change of a control: left, width, height.
struct Change {
  // These amounts are added to the rectangle taken before the resize. A control's top is never
  // expected to move, so the struct has no field for it.
  int left, width, height;
};

// What the layout table says for a width change of dx (thirds t1, t2) and a
// height change of dy, written out per control.
std::map<int, Change> Expected(int t1, int t2, int dx, int dy) {
  // Three columns of controls share the width change. With dx 30, t1 10 and t2 20, the surname box
  // grows by 10. The first-name label and box move 10 to the right, and the box grows by 10. The
  // patronymic label and box move 20, and the box grows by 10. The phone controls and the button
  // stay where they are. The mode frame, the mode box and the owner frame take the whole dx. Only
  // the results frame and the list take dy.
  return {
      {IDC_PHONE_GROUP, {0, 0, 0}},   {IDC_PHONE, {0, 0, 0}},
      {IDC_SEARCH_BUTTON, {0, 0, 0}}, {IDC_MODE_FRAME, {0, dx, 0}},
      {IDC_SEARCH_MODE, {0, dx, 0}},  {IDC_OWNER_GROUP, {0, dx, 0}},
      {IDC_SURNAME, {0, t1, 0}},      {IDC_FIRST_NAME_LABEL, {t1, 0, 0}},
      {IDC_FIRST_NAME, {t1, t1, 0}},  {IDC_PATRONYMIC_LABEL, {t2, 0, 0}},
      {IDC_PATRONYMIC, {t2, t1, 0}},  {IDC_RESULTS_FRAME, {0, dx, dy}},
      {IDC_LIST, {0, dx, dy}},
  };
}

// Resizes by a difference, then handles pending events so the resize handling has run before the
// caller reads any geometry.
void ResizeBy(CPhoneBookDlg& w, int dx, int dy) {
  w.resize(w.width() + dx, w.height() + dy);
  QCoreApplication::processEvents();
}

}  // namespace

// A QtTest class: each private slot is one test, and each slot ending in _data supplies rows to
// the slot of the same name without that suffix.
class LayoutTest : public QObject {
  Q_OBJECT

 private slots:
  void mulDivRoundsHalvesAwayFromZero_data();
  void mulDivRoundsHalvesAwayFromZero();
  void windowStandsWhereTheTemplatePutsIt();
  void resizedRectFollowsTheTable_data();
  void resizedRectFollowsTheTable();
  void resizeStepsDropFractions_data();
  void resizeStepsDropFractions();
  void minimiseLeavesTheLayoutAndRestoreChangesNothing();
  void maximiseAndRestoreLayOutBothWays();
  void fitColumnsSharesTheRestEqually();
  void cannotBeMadeSmallerThanTheTemplate();
  void frameLinesRunThroughTheCaptionsAndMissTheControls();
};

// Each row gives a*b/c rounded to the nearest integer, with halves rounded away from zero. For
// example, 153*13 = 1989, and 1989/8 = 248.625, which gives 249. Likewise -1050/4 = -262.5 gives
// -263.
void LayoutTest::mulDivRoundsHalvesAwayFromZero_data() {
  QTest::addColumn<int>("a");
  QTest::addColumn<int>("b");
  QTest::addColumn<int>("c");
  QTest::addColumn<int>("expected");
  // 320*7 = 2240 and 2240/4 = 560, so no rounding happens.
  QTest::newRow("exact") << 320 << 7 << 4 << 560;
  QTest::newRow("153 * 13 / 8 rounds up") << 153 << 13 << 8 << 249;
  QTest::newRow("half away from zero") << 150 << 7 << 4 << 263;  // 262.5
  QTest::newRow("below half") << 7 << 13 << 8 << 11;             // 11.375
  QTest::newRow("negative half") << -150 << 7 << 4 << -263;
  // A zero divisor gives -1 rather than a division.
  QTest::newRow("zero divisor") << 5 << 5 << 0 << -1;
}

void LayoutTest::mulDivRoundsHalvesAwayFromZero() {
  QFETCH(int, a);
  QFETCH(int, b);
  QFETCH(int, c);
  QFETCH(int, expected);
  QCOMPARE(MulDiv(a, b, c), expected);
}

// Checks the window's first layout against the template in dialog units, converted here by its own
// arithmetic rather than by the program's.
void LayoutTest::windowStandsWhereTheTemplatePutsIt() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // Dialog units converted by the platform's rule, written out here apart
  // from the program's own conversion: the horizontal base unit is the
  // average width of the 52 Latin letters rounded to the nearest pixel, the
  // vertical one the font's height; a dialog unit is a quarter of the first
  // and an eighth of the second, each value rounded to the nearest pixel.
  const QFontMetrics metrics(w.font());
  const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  // Worked example: if the 52 letters span 338 pixels, the average is 6.5, lround gives 7, and
  // unit_x is 1.75.
  const double unit_x = std::lround(metrics.horizontalAdvance(letters) / 52.0) / 4.0;
  // The vertical unit is not rounded here; only each converted value is rounded, inside px.
  const double unit_y = metrics.height() / 8.0;
  QVERIFY(unit_x > 0 && unit_y > 0);
  // Position and size are scaled and rounded separately. With unit_x 1.75, for example, x 9
  // becomes 15.75, which rounds to 16.
  auto px = [&](int x, int y, int cx, int cy) {
    return QRect(int(std::lround(x * unit_x)), int(std::lround(y * unit_y)),
                 int(std::lround(cx * unit_x)), int(std::lround(cy * unit_y)));
  };
  // Only the size is compared, because the window's screen position is not part of the template
  // check.
  QCOMPARE(w.size(), px(0, 0, 320, 153).size());
  // The list lies inside the results frame. It is inset by 5 units on each side (4+312 = 316 and
  // 9+302 = 311), by 10 units at the top and by 5 at the bottom (62+87 = 149 and 72+72 = 144).
  QCOMPARE(PartOf<FormResizer>(w).Control(IDC_LIST)->geometry(), px(9, 72, 302, 72));
  QCOMPARE(PartOf<FormResizer>(w).Control(IDC_RESULTS_FRAME)->geometry(), px(4, 62, 312, 87));
  QCOMPARE(PartOf<FormResizer>(w).Control(IDC_PHONE)->geometry(), px(75, 11, 42, 12));
  QCOMPARE(PartOf<FormResizer>(w).Control(IDC_SEARCH_BUTTON)->geometry(), px(136, 10, 40, 14));
  // A drop-down box stands as tall as its field, at the template's place and width.
  const QRect surname = PartOf<FormResizer>(w).Control(IDC_SURNAME)->geometry();
  // The template height of 108 for a drop-down includes its open list, so the widget itself must
  // be shorter while its left, top and width follow the template.
  QCOMPARE(surname.topLeft(), px(50, 41, 82, 108).topLeft());
  QCOMPARE(surname.width(), px(50, 41, 82, 108).width());
  QVERIFY(surname.height() < px(50, 41, 82, 108).height());
  // LastClientRect is the area the resizer last laid out for. At start it must match the window,
  // because later differences are measured from it.
  QCOMPARE(PartOf<FormResizer>(w).LastClientRect(), QRect(QPoint(0, 0), w.size()));
}

// Each row applies one rule to (10, 20, 100, 50). With dx 5, a third is 5/3 = 1 and two thirds are
// 10/3 = 3. With -5, they are -1 and -10/3 = -3, because integer division truncates toward zero.
// With dx 1, a third is 0. With dx 2, two thirds are 4/3 = 1. In the "grow width" row, dy 7 is
// ignored.
void LayoutTest::resizedRectFollowsTheTable_data() {
  QTest::addColumn<int>("rule");
  QTest::addColumn<int>("dx");
  QTest::addColumn<int>("dy");
  QTest::addColumn<QRect>("expected");  // from (10, 20, 100, 50)
  // The rules go through the table as ints and are cast back to ResizeRule in the test slot.
  const auto r = [](ResizeRule rule) { return int(rule); };
  QTest::newRow("grow width +30") << r(ResizeRule::kGrowWidth) << 30 << 7 << QRect(10, 20, 130, 50);
  QTest::newRow("third +30") << r(ResizeRule::kGrowThird) << 30 << 0 << QRect(10, 20, 110, 50);
  QTest::newRow("move third +30") << r(ResizeRule::kMoveThird) << 30 << 0 << QRect(20, 20, 100, 50);
  QTest::newRow("move and grow third +5")
      << r(ResizeRule::kMoveThirdGrowThird) << 5 << 0 << QRect(11, 20, 101, 50);
  QTest::newRow("two thirds +5: 10/3, not 2*(5/3)")
      << r(ResizeRule::kMoveTwoThirds) << 5 << 0 << QRect(13, 20, 100, 50);
  QTest::newRow("two thirds -5 truncates toward zero")
      << r(ResizeRule::kMoveTwoThirdsGrowThird) << -5 << 0 << QRect(7, 20, 99, 50);
  QTest::newRow("third +1 is nothing")
      << r(ResizeRule::kMoveThirdGrowThird) << 1 << 0 << QRect(10, 20, 100, 50);
  QTest::newRow("two thirds +2") << r(ResizeRule::kMoveTwoThirds) << 2 << 0
                                 << QRect(11, 20, 100, 50);
  QTest::newRow("both") << r(ResizeRule::kGrowBoth) << -4 << 40 << QRect(10, 20, 96, 90);
}

void LayoutTest::resizedRectFollowsTheTable() {
  QFETCH(int, rule);
  QFETCH(int, dx);
  QFETCH(int, dy);
  QFETCH(QRect, expected);
  QCOMPARE(ResizedRect(QRect(10, 20, 100, 50), ResizeRule(rule), dx, dy), expected);
}

// The width steps are applied one at a time, and t1, t2 and dx are the total expected changes.
// Three steps of 1 leave the name columns in place because each step's third is 1/3 = 0, although
// one step of 3 would give 1. The frames still grow by 3.
void LayoutTest::resizeStepsDropFractions_data() {
  QTest::addColumn<QList<int>>("widthSteps");
  QTest::addColumn<int>("dy");
  QTest::addColumn<int>("t1");
  QTest::addColumn<int>("t2");
  QTest::addColumn<int>("dx");
  QTest::newRow("30 wider") << QList<int>{30} << 0 << 10 << 20 << 30;
  QTest::newRow("5 wider") << QList<int>{5} << 0 << 1 << 3 << 5;
  QTest::newRow("1 wider three times") << QList<int>{1, 1, 1} << 0 << 0 << 0 << 3;
  QTest::newRow("40 taller") << QList<int>{0} << 40 << 0 << 0 << 0;
}

void LayoutTest::resizeStepsDropFractions() {
  QFETCH(QList<int>, widthSteps);
  QFETCH(int, dy);
  QFETCH(int, t1);
  QFETCH(int, t2);
  QFETCH(int, dx);
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  const auto before = Geometries(w);
  // Each step also applies dy. Only the single-step row uses a non-zero dy, so heights grow
  // exactly once.
  for (int step : widthSteps) ResizeBy(w, step, dy);
  const auto after = Geometries(w);
  // Checks left, top, width and height of each control; the failure message is the control's
  // identifier.
  for (const auto& [id, change] : Expected(t1, t2, dx, dy)) {
    const QRect& a = before.at(id);
    const QRect& b = after.at(id);
    QVERIFY2(b.left() == a.left() + change.left, qPrintable(QString::number(id)));
    QVERIFY2(b.top() == a.top(), qPrintable(QString::number(id)));
    QVERIFY2(b.width() == a.width() + change.width, qPrintable(QString::number(id)));
    QVERIFY2(b.height() == a.height() + change.height, qPrintable(QString::number(id)));
  }
  // The recorded client area must follow the final size, or the next resize would compute its
  // difference from a stale base.
  QCOMPARE(PartOf<FormResizer>(w).LastClientRect(), QRect(QPoint(0, 0), w.size()));
}

void LayoutTest::minimiseLeavesTheLayoutAndRestoreChangesNothing() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  // An odd resize first, so that any relayout from the template would show up as a change.
  ResizeBy(w, 31, 17);
  const auto before = Geometries(w);
  const QRect client = PartOf<FormResizer>(w).LastClientRect();

  // A minimise reports a 0 by 0 size. If the resizer took that size, dx would be minus the whole
  // width and every control would shrink. It must leave both the controls and the recorded area
  // alone.
  PartOf<FormResizer>(w).OnSize(kSizeMinimized, 0, 0);  // what minimising reports
  QCOMPARE(Geometries(w), before);
  QCOMPARE(PartOf<FormResizer>(w).LastClientRect(), client);

  // Then a real minimise and restore through the window system, which must leave the recorded area
  // unchanged too.
  w.showMinimized();
  QCoreApplication::processEvents();
  QCOMPARE(PartOf<FormResizer>(w).LastClientRect(), client);
  w.showNormal();
  QCoreApplication::processEvents();
  // A restore to the same size is a zero difference, so nothing may move.
  PartOf<FormResizer>(w).OnSize(kSizeRestored, w.width(),
                                w.height());  // restoring to the same size
  QCOMPARE(Geometries(w), before);
  QCOMPARE(PartOf<FormResizer>(w).LastClientRect(), client);
}

void LayoutTest::maximiseAndRestoreLayOutBothWays() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  const auto before = Geometries(w);
  const QSize normal = w.size();
  w.showMaximized();
  // QTRY waits because maximising happens asynchronously in the window system.
  QTRY_VERIFY(w.isMaximized());
  QTRY_VERIFY(w.width() > normal.width());
  const int dx = w.width() - normal.width();
  const int dy = w.height() - normal.height();
  const auto maximised = Geometries(w);
  // One large step, so the thirds come from dx itself. For example, dx 100 gives 33 and 66.
  for (const auto& [id, change] : Expected(dx / 3, 2 * dx / 3, dx, dy)) {
    QCOMPARE(maximised.at(id).left(), before.at(id).left() + change.left);
    QCOMPARE(maximised.at(id).width(), before.at(id).width() + change.width);
    QCOMPARE(maximised.at(id).height(), before.at(id).height() + change.height);
  }
  w.showNormal();
  QTRY_COMPARE(w.size(), normal);
  // Back by the negative difference: -dx / 3 == -(dx / 3), so every control returns.
  QCOMPARE(Geometries(w), before);
}

// Column 0 starts at 80 pixels. Columns 1 to 3 each get a third of what is left after column 0 and
// the scroll bar, minus 1. For example, a list 529 wide with a 16-pixel scroll bar gives
// (529-80-16)/3 - 1 = 143.
void LayoutTest::fitColumnsSharesTheRestEqually() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  CSortList* list = ResultsList(w);
  const int scroll = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
  // A lambda, so the expected width is recomputed from the current list and column 0 widths each
  // time.
  auto expected = [&] { return (list->width() - list->columnWidth(0) - scroll) / 3 - 1; };
  QCOMPARE(list->columnWidth(0), 80);
  for (int c = 1; c <= 3; ++c) QCOMPARE(list->columnWidth(c), expected());

  // The user's width of column 0 stays through a later fit.
  list->horizontalHeader()->resizeSection(0, 150);
  // Resizing the window refits the columns. Column 0 keeps the user's 150 pixels, and only the
  // other three share the new width.
  ResizeBy(w, 45, 0);
  QCOMPARE(list->columnWidth(0), 150);
  for (int c = 1; c <= 3; ++c) QCOMPARE(list->columnWidth(c), expected());

  // Column 0 wider than the list: the others get 1 pixel, not a negative width.
  list->horizontalHeader()->resizeSection(0, list->width() + 500);
  // A direct fit with no resize. The remainder is negative here, and each of columns 1 to 3 must
  // come out at 1 pixel.
  PartOf<FormResizer>(w).FitColumns();
  for (int c = 1; c <= 3; ++c) QCOMPARE(list->columnWidth(c), 1);
}

void LayoutTest::cannotBeMadeSmallerThanTheTemplate() {
  WindowFixture f;
  CPhoneBookDlg& w = *f.window;
  const QSize template_size = w.size();
  // The minimum size equals the first size, so QWidget clamps the resize to 100 by 60 back to the
  // template size.
  QCOMPARE(w.minimumSize(), template_size);
  w.resize(100, 60);
  QCoreApplication::processEvents();
  QCOMPARE(w.size(), template_size);
}

void LayoutTest::frameLinesRunThroughTheCaptionsAndMissTheControls() {
  WindowFixture f;
  const CPhoneBookDlg& w = *f.window;
  // Maps each frame to the controls it encloses. Each enclosed control must lie below the frame's
  // top line and above its bottom edge.
  const std::map<int, std::vector<int>> framed = {
      {IDC_PHONE_GROUP, {IDC_PHONE}},
      {IDC_OWNER_GROUP, {IDC_SURNAME, IDC_FIRST_NAME, IDC_PATRONYMIC}},
      {IDC_MODE_FRAME, {IDC_SEARCH_BUTTON, IDC_SEARCH_MODE}},
      {IDC_RESULTS_FRAME, {IDC_LIST}},
  };
  for (const auto& [id, inside] : framed) {
    auto* frame = qobject_cast<CGroupFrame*>(PartOf<FormResizer>(w).Control(id));
    QVERIFY(frame);
    const int line = frame->TopLineY();
    const QRect caption = frame->CaptionRect();
    // A frame without a title has no caption for the line to pass through, so that check is
    // skipped.
    if (!frame->title().isEmpty()) {
      QVERIFY(std::abs(line - caption.center().y()) <= 1);  // through the caption's middle
    }
    for (int control : inside) {
      const QRect rect = PartOf<FormResizer>(w).Control(control)->geometry();
      // The top line is in the frame's own coordinates, so the frame's y is added. This compares
      // it directly with the controls' geometry, which treats the frame and the controls as
      // sharing a parent.
      QVERIFY2(frame->y() + line < rect.top(), qPrintable(frame->objectName()));
      QVERIFY2(frame->geometry().bottom() > rect.bottom(), qPrintable(frame->objectName()));
    }
    // Painted: the etched line where it says, cut where the caption stands.
    const QImage shot = frame->grab().toImage();
    // On a high-DPI screen the grabbed image has more pixels than logical points, so each sample
    // point is scaled by the ratio.
    const qreal ratio = shot.devicePixelRatio();
    auto at = [&](int x, int y) { return QColor(shot.pixel(QPoint(x, y) * ratio)).rgb(); };
    const QRgb shadow = frame->palette().color(QPalette::Mid).rgb();
    const int right_part = frame->width() - 10;
    // Ten pixels from the right edge, clear of the caption, there must be a Mid-coloured line with
    // a Light line directly under it, giving the etched look. The left edge at mid-height must
    // also be Mid-coloured.
    QCOMPARE(at(right_part, line), shadow);
    QCOMPARE(at(right_part, line + 1), frame->palette().color(QPalette::Light).rgb());
    QCOMPARE(at(0, frame->height() / 2), shadow);
    if (!caption.isEmpty()) {
      // The gaps either side of the text show the window's face, not the line.
      const QRgb face = frame->palette().color(QPalette::Window).rgb();
      // Just inside the caption's ends the window face shows, while two pixels left of the caption
      // the line is already present, so the cut is no wider than the caption.
      QCOMPARE(at(caption.left() + 1, line), face);
      QCOMPARE(at(caption.right() - 1, line), face);
      QCOMPARE(at(caption.left() - 2, line), shadow);
    }
  }
}

// QTEST_MAIN creates the application and runs every private slot. The moc include is needed
// because the Q_OBJECT class is declared in this .cc file.
QTEST_MAIN(LayoutTest)
#include "layout_test.moc"
