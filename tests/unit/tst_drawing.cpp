// Drawing: programs draw on an offscreen picture box and the pixels of its
// surface are read back; the turtle's heading rules and the flood fill on
// their own.
#include "objectsession.h"

#include "commands/drawing.h"
#include "core/runtime.h"
#include "objects/hooks.h"
#include "objects/registry.h"
#include "objects/surface.h"
#include "objects/turtle.h"
#include "startup/host.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zem;
using zem::objects::registry;
using zem::objects::Surface;

namespace {

// Puts the same setup before the given lines: a window, and picture box 1 with border 0 and size
// 200 by 200, made the drawing target with 場所は. The lines are joined with CRLF, so each check can
// name pixels on a surface of known size.
QString program(std::initializer_list<const char16_t *> lines)
{
    QStringList list{u"ウィンドウ１を作る"_qs, u"ピクチャー１を作る"_qs, u"ピクチャー１の枠は、0"_qs,
                     u"ピクチャー１の大きさは、200,200"_qs, u"場所は、ピクチャー１"_qs};
    for (const char16_t *line : lines)
        list << QString::fromUtf16(line);
    return list.join(u"\r\n"_qs);
}

// These are opaque colours for comparing with at(), which forces each pixel's alpha to full.
QRgb black()
{
    return qRgb(0, 0, 0);
}
QRgb white()
{
    return qRgb(255, 255, 255);
}

} // namespace

// Tests run programs through the inherited ObjectSession, then check surface pixels, values read
// back with value, and the entries in m_ui.reports.
class TestDrawing : public QObject, private ObjectSession {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void headings_data();
    void headings();
    void turtleFrames_data();
    void turtleFrames();
    void floodFillStopsAtOtherColours();
    void floodFillOfALargeArea();

    void shapesLandOnExactPixels_data();
    void shapesLandOnExactPixels();
    void turtleWalksAndTurns();
    void branchOfDepthZeroReturns();
    void turtlePictureFollowsHeading();
    void xorDrawnTwiceRestores();
    void centimetresScale();
    void clearKeepsWhatRedrawKept();
    void backgroundErasesDrawing();
    void positionSwitchesTarget();
    void stampsAndShapes();
    void goMovesAnObject();
    void windowPictureShowsThroughSurface();
    void hugeSurfaceIsRefused();
    void badNumbersDrawNothingHarmful();

private:
    QImage picture();
    QRgb at(int x, int y);
};

void TestDrawing::initTestCase()
{
    // The session is started once for all the tests.
    startSession();
}

void TestDrawing::init()
{
    // Reports are cleared before each test, so a count of reports covers only that test's runs.
    m_ui.reports.clear();
}

void TestDrawing::cleanup()
{
    // QtTest calls endTest after every test function, whether it passed or failed.
    endTest();
}

QImage TestDrawing::picture()
{
    Surface *s = Surface::of(registry().findObject(u"ピクチャー１"_qs, true));
    // With no surface for ピクチャー１ the result is a null image, which hugeSurfaceIsRefused checks
    // for.
    return s ? s->image() : QImage();
}

QRgb TestDrawing::at(int x, int y)
{
    const QImage img = picture();
    if (!img.rect().contains(x, y))
        return 0x12345678; // matches no colour a test expects
    // The pixel is unpremultiplied and its alpha forced to 255, so only the colour is compared.
    return qUnpremultiply(img.pixel(x, y)) | 0xFF000000u;
}

// Rows named "90 - x" show a program heading x stored as 90 − x, so 345 becomes -255 and then 105.
// Positive values stay as they are, even above 360. Negative ones are lifted by whole turns, and
// one that lands on zero becomes 360.
void TestDrawing::headings_data()
{
    QTest::addColumn<double>("heading");
    QTest::addColumn<double>("normalised");
    QTest::newRow("350 + 30 stays 380") << 380.0 << 380.0;
    QTest::newRow("90 - 400 becomes 50") << -310.0 << 50.0;
    QTest::newRow("0 stays") << 0.0 << 0.0;
    QTest::newRow("-720 becomes 360") << -720.0 << 360.0;
    QTest::newRow("-0.4 rounds to 0, then 360") << -0.4 << 360.0;
    QTest::newRow("-255 becomes 105") << -255.0 << 105.0;
}

void TestDrawing::headings()
{
    QFETCH(double, heading);
    QFETCH(double, normalised);
    QCOMPARE(commands::normaliseHeading(heading), normalised);
}

// There are 24 frames of 15 degrees each, with frame 0 facing up at heading 90 and counting
// clockwise. The rows fit (90 − heading) / 15 taken modulo 24 and rounded: 380 gives -19.3, plus
// 24 is 4.7, which rounds to 5.
void TestDrawing::turtleFrames_data()
{
    QTest::addColumn<double>("heading");
    QTest::addColumn<int>("frame");
    QTest::newRow("facing up") << 90.0 << 0;
    QTest::newRow("facing right") << 0.0 << 6;
    QTest::newRow("向き 345") << 105.0 << 23;
    QTest::newRow("facing down") << 180.0 << 18;
    QTest::newRow("380 wraps") << 380.0 << 5;
    QTest::newRow("a whole turn back") << 450.0 << 0;
}

void TestDrawing::turtleFrames()
{
    QFETCH(double, heading);
    QFETCH(int, frame);
    QCOMPARE(commands::turtleFrame(heading), frame);
}

void TestDrawing::floodFillStopsAtOtherColours()
{
    QImage img(20, 20, QImage::Format_ARGB32_Premultiplied);
    img.fill(white());
    for (int i = 0; i < 20; ++i)
        img.setPixel(10, i, black());    // a wall down the middle
    img.setPixel(3, 3, qRgb(255, 0, 0)); // an island of another colour
    // The fill spreads from the start pixel over neighbours of the same colour and returns the
    // rectangle it changed. The wall at x = 10 bounds it to columns 0 to 9, and the red island
    // stays unfilled while the rectangle still covers all 20 rows.
    const QRect changed = objects::floodFill(img, QPoint(0, 0), qRgb(0, 0, 255));
    QCOMPARE(changed, QRect(0, 0, 10, 20));
    QCOMPARE(img.pixel(9, 19), qRgb(0, 0, 255));
    QCOMPARE(img.pixel(3, 3), qRgb(255, 0, 0));
    QCOMPARE(img.pixel(10, 5), black());
    QCOMPARE(img.pixel(11, 5), white());
    // Filling with the colour already there changes nothing.
    QVERIFY(objects::floodFill(img, QPoint(15, 15), white()).isEmpty());
    // A start point outside the image also changes nothing and returns an empty rectangle.
    QVERIFY(objects::floodFill(img, QPoint(-1, 0), black()).isEmpty());
}

void TestDrawing::floodFillOfALargeArea()
{
    // A comb of walls makes a long winding area; a recursive fill would
    // overflow the stack here.
    QImage img(2000, 2000, QImage::Format_ARGB32_Premultiplied);
    img.fill(white());
    for (int x = 2; x < 2000; x += 4) {
        // Walls stand at x = 2, 6, 10 and so on, with the gap alternately in the bottom row and
        // the top row, so one white area winds through every column.
        const int gap = (x / 4) % 2 ? 0 : 1999;
        for (int y = 0; y < 2000; ++y)
            if (y != gap)
                img.setPixel(x, y, black());
    }
    objects::floodFill(img, QPoint(0, 0), qRgb(0, 255, 0));
    // The column past the last wall at 1998 is reached only after going through every gap.
    QCOMPARE(img.pixel(1997, 1000), qRgb(0, 255, 0));
    QCOMPARE(img.pixel(1, 1000), qRgb(0, 255, 0));
    QCOMPARE(img.pixel(2, 1000), black());
}

// Each row's statements run after the setup, then listed pixels must be black and others must stay
// white. A line leaves out its end point, while a box from 位置 with a size covers both corners:
// 10,10 with 20,30 spans 10 to 30 across and 10 to 40 down. The ellipse from 100,100 sized 40,20
// spans 100 to 139 across.
void TestDrawing::shapesLandOnExactPixels_data()
{
    QTest::addColumn<QString>("statements");
    QTest::addColumn<QList<QPoint>>("drawn");
    QTest::addColumn<QList<QPoint>>("blank");
    QTest::newRow("line leaves out its end")
        << u"10,20から110,20で線"_qs << QList<QPoint>{{10, 20}, {109, 20}}
        << QList<QPoint>{{110, 20}, {9, 20}, {50, 21}};
    QTest::newRow("box outline takes both corners")
        << u"位置は、10,10\r\n20,30で四角形"_qs << QList<QPoint>{{10, 10}, {30, 10}, {30, 40}, {10, 25}}
        << QList<QPoint>{{20, 20}, {31, 10}, {10, 41}};
    QTest::newRow("box to an opposite corner")
        << u"位置は、10,10\r\n50,50へ塗りつぶして四角形"_qs << QList<QPoint>{{10, 10}, {50, 50}, {30, 30}}
        << QList<QPoint>{{51, 50}, {9, 10}};
    QTest::newRow("filled ellipse") << u"位置は、100,100\r\n40,20で塗りつぶして円"_qs
                                    << QList<QPoint>{{120, 110}, {100, 110}, {139, 110}}
                                    << QList<QPoint>{{140, 110}, {100, 100}, {99, 110}};
    // 塗りつぶしで is not the filling word, so only the outline is drawn.
    QTest::newRow("塗りつぶしで does not fill") << u"位置は、100,100\r\n40,20で塗りつぶしで円"_qs
                                                << QList<QPoint>{{100, 110}} << QList<QPoint>{{120, 110}};
    QTest::newRow("point with a position and a colour")
        << u"5,6へ黒で点\r\n7,8で点"_qs << QList<QPoint>{{5, 6}, {7, 8}} << QList<QPoint>{{6, 6}, {7, 7}};
    // A black fill inside the box stops at the box's black outline.
    QTest::newRow("fill inside a box stops at the box")
        << u"位置は、10,10\r\n20,20で四角形\r\n15,15へ黒で塗る"_qs << QList<QPoint>{{11, 11}, {29, 29}}
        << QList<QPoint>{{31, 31}, {9, 15}};
    // A width of 5 covers rows 98 to 102 around the line at 100.
    QTest::newRow("a thick line") << u"太さは、5\r\n10,100から100,100で線"_qs
                                  << QList<QPoint>{{50, 98}, {50, 102}} << QList<QPoint>{{50, 104}};
}

void TestDrawing::shapesLandOnExactPixels()
{
    QFETCH(QString, statements);
    QFETCH(QList<QPoint>, drawn);
    QFETCH(QList<QPoint>, blank);
    run(program({}) + u"\r\n"_qs + statements);
    // Any report means a statement failed, and the joined reports appear in the failure message.
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    QCOMPARE(picture().size(), QSize(200, 200));
    for (const QPoint &p : drawn)
        QVERIFY2(at(p.x(), p.y()) == black(), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    for (const QPoint &p : blank)
        QVERIFY2(at(p.x(), p.y()) == white(), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestDrawing::turtleWalksAndTurns()
{
    // 向きは、0 faces up, so after 右へ 90 the turtle walks right along row 50, and after the second
    // turn it walks down.
    run(program({u"位置は、50,50", u"向きは、0", u"右へ 90", u"前へ 100", u"右へ 90", u"前へ 20"}));
    for (int x = 50; x < 150; ++x)
        QVERIFY2(at(x, 50) == black(), qPrintable(QString::number(x)));
    QCOMPARE(at(49, 50), white());
    QCOMPARE(at(100, 51), white());
    QCOMPARE(at(150, 60), black()); // then down
    // π is 3.14159, so headings off the axes drift a little, as they did.
    QCOMPARE(qRound(value(u"アイコンの横"_qs).toDouble()), 150);
    QCOMPARE(value(u"アイコンの縦"_qs), u"70"_qs);
    // Pen up: the turtle moves without drawing.
    run(program({u"位置は、10,10", u"上げろ", u"右へ 90", u"前へ 50"}));
    QCOMPARE(at(30, 10), white());
    // The position is 10 plus 50 across even though nothing was drawn.
    QCOMPARE(value(u"アイコンの横"_qs), u"60"_qs);
    // 前へ without a distance gives exactly one report.
    run(program({u"前へ"}));
    QCOMPARE(m_ui.reports.size(), 1);
}

void TestDrawing::branchOfDepthZeroReturns()
{
    // Depth 0 draws a single stroke upward and puts the turtle back where it began.
    run(program({u"位置は、100,150", u"向きは、0", u"90,0,60で枝"}));
    QCOMPARE(value(u"アイコンの横"_qs), u"100"_qs);
    QCOMPARE(value(u"アイコンの縦"_qs), u"150"_qs);
    QCOMPARE(at(100, 91), black()); // 2/3 of 90 upward
    QCOMPARE(at(100, 89), white());
    // A negative depth draws one stroke instead of never ending.
    run(program({u"位置は、100,150", u"向きは、0", u"90,-2,60で枝"}));
    QCOMPARE(at(100, 91), black());
    QCOMPARE(value(u"アイコンの縦"_qs), u"150"_qs);
    // Depth 3: the two branches of the first fork end up on both sides.
    run(program({u"位置は、100,190", u"向きは、0", u"150,3,90で枝"}));
    QVERIFY(m_ui.reports.isEmpty());
    QCOMPARE(at(100, 100), black());
    const QImage img = picture();
    int left = 0, right = 0;
    // Black pixels left and right of the trunk column x = 100 are counted, leaving the trunk out,
    // so the two sides can be compared.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) == 0)
                (x < 100 ? left : right) += x != 100;
    QVERIFY(left > 50);
    QVERIFY(std::abs(left - right) < 5); // the figure is symmetric, but for rounding
    // A depth of 17 produces a report.
    run(program({u"100,17,60で枝"}));
    QVERIFY(!m_ui.reports.isEmpty());
}

void TestDrawing::turtlePictureFollowsHeading()
{
    // Program heading 345 is frame 23, matching the turtleFrames row for heading 105.
    run(program({u"向きは、345", u"出てこい"}));
    QLabel *t = objects::turtle::current();
    QVERIFY(t);
    QVERIFY(t->isVisible());
    const auto shows = [&t](int frame) {
        return t->pixmap().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
               objects::turtle::frame(frame);
    };
    QVERIFY(shows(23));
    // Frames for different headings differ, so matching frame 23 really checks the heading.
    QVERIFY(objects::turtle::frame(0) != objects::turtle::frame(6));
    // It walks on the drawing target, its centre on the current point.
    run(program({u"位置は、40,60", u"出てこい", u"右へ 90", u"前へ 30"}));
    t = objects::turtle::current();
    // The turtle label is a child of the picture box's widget, which is the drawing target.
    QCOMPARE(t->parentWidget(), registry().record(registry().findObject(u"ピクチャー１"_qs, true))->widget());
    QCOMPARE(t->geometry().center(), QPoint(69, 59)); // the centre of a 32 × 32 picture at 70,60
    // Turning left 15 degrees moves back one frame, from 23 to 22, and 隠す hides the turtle while
    // current() still returns it.
    run(program({u"向きは、345", u"出てこい", u"左へ 15", u"隠す"}));
    t = objects::turtle::current();
    QVERIFY(shows(22));
    QVERIFY(!t->isVisible());
}

void TestDrawing::xorDrawnTwiceRestores()
{
    // Drawing mode 7 XORs: white drawn on white gives black, and drawing the same line again gives
    // white back.
    run(program({u"ピクチャー１の描画モード＝7", u"色は、白", u"10,10から100,10で線"}));
    QCOMPARE(at(50, 10), black()); // white XOR white
    QCOMPARE(value(u"ピクチャー１の描画モード"_qs), u"7"_qs);
    run(program(
        {u"ピクチャー１の描画モード＝7", u"色は、白", u"10,10から100,10で線", u"10,10から100,10で線"}));
    QCOMPARE(at(50, 10), white());
}

void TestDrawing::centimetresScale()
{
    // In centimetres, 1,1 to 3,1 spans from about 37.8 to 113.4 pixels, so pixel 112 is on the
    // line and 114 is past its end.
    run(program({u"ピクチャー１の座標は、センチメートル", u"1,1から3,1で線"}));
    QCOMPARE(value(u"ピクチャー１の座標"_qs), u"センチメートル"_qs);
    // 1 cm = 37.8 px at 96 dpi.
    QCOMPARE(at(38, 38), black());
    QCOMPARE(at(112, 38), black());
    QCOMPARE(at(114, 38), white());
}

void TestDrawing::clearKeepsWhatRedrawKept()
{
    // クリア returns the surface to what it held at the last 再描画 rather than to blank, and puts the
    // turtle back at 0 across. With no 再描画, it clears to white.
    run(program({u"位置は、10,10", u"20,20で塗りつぶして四角形", u"ピクチャー１を再描画", u"位置は、50,50",
                 u"20,20で塗りつぶして四角形", u"クリア"}));
    QCOMPARE(at(15, 15), black());
    QCOMPARE(at(55, 55), white());
    QCOMPARE(value(u"アイコンの横"_qs), u"0"_qs);
    run(program(
        {u"位置は、10,10", u"20,20で塗りつぶして四角形", u"ピクチャー１を再描画", u"ピクチャー１をクリア"}));
    QCOMPARE(at(15, 15), black());
    run(program({u"位置は、10,10", u"20,20で塗りつぶして四角形", u"ピクチャー１をクリア"}));
    QCOMPARE(at(15, 15), white());
}

void TestDrawing::backgroundErasesDrawing()
{
    // Setting the background colour erases the earlier drawing.
    run(program({u"10,10から100,10で線", u"背景は、赤"}));
    QCOMPARE(at(50, 10), qRgb(255, 0, 0));
    // 色(x,y) gives the colour at a point in &h form with red first, and a point outside the
    // surface gives -1.
    QCOMPARE(value(u"色(0,0)"_qs), u"&hFF0000"_qs);
    QCOMPARE(value(u"色(500,0)"_qs), u"-1"_qs);
}

void TestDrawing::positionSwitchesTarget()
{
    // Naming the object before the coordinates draws on it and makes it the target, as 場所 then
    // reports, though 場所 was never set.
    run(u"ウィンドウ１を作る\r\nピクチャー１を作る\r\nピクチャー１の大きさは、100,100\r\n"
        u"ピクチャー１の枠は、0\r\nピクチャー１の10,10から20,10で線"_qs);
    QCOMPARE(value(u"場所"_qs), u"ピクチャー１"_qs);
    QCOMPARE(at(15, 10), black());
}

void TestDrawing::stampsAndShapes()
{
    QImage red(8, 4, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    const QString file = m_home.filePath(u"red.png"_qs);
    QVERIFY(red.save(file));
    // The turtle's own picture is the stamp until 形は loads a file. 2,2 doubles the stamp's size,
    // and 2,3 stretches the 8 by 4 red picture to 16 by 12.
    run(program({u"出てこい", u"10,10へスタンプ", u"2,2で100,100へ大きくスタンプ"}) + u"\r\n形は、「"_qs +
        file + u"」\r\n150,150へスタンプ\r\n2,3で160,10へ大きくスタンプ"_qs);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u" | ")));
    // The turtle's picture: its shell in the middle, transparent corners.
    QVERIFY(at(26, 26) != white());
    QCOMPARE(at(10, 10), white());
    QVERIFY(at(132, 132) != white()); // twice as large
    // The plain stamp at 150,150 covers 150 to 157 across and 150 to 153 down.
    QCOMPARE(at(150, 150), qRgb(255, 0, 0));
    QCOMPARE(at(157, 153), qRgb(255, 0, 0));
    QCOMPARE(at(158, 150), white());
    QCOMPARE(at(175, 21), qRgb(255, 0, 0)); // 16 × 12
    QCOMPARE(at(176, 10), white());
    // A picture that does not load leaves the shape as it was.
    run(program({u"形は、「nothing-here.png」", u"10,10へスタンプ"}));
    QVERIFY(m_ui.reports.isEmpty());
    QVERIFY(at(26, 26) != white());
}

void TestDrawing::goMovesAnObject()
{
    // 向きは、90 is set before the three moves, and only the final position is checked.
    run(u"ウィンドウ１を作る\r\nボタン１を作る\r\nボタン１の位置は、50,50\r\n向きは、90\r\n"
        u"ボタン１を前へ20だけ進む\r\nボタン１を右へ10だけ進む\r\nボタン１を斜めへ10だけ進む"_qs);
    QCOMPARE(value(u"ボタン１の位置"_qs), u"70,60"_qs);
}

void TestDrawing::windowPictureShowsThroughSurface()
{
    QImage blue(30, 20, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 255));
    const QString file = m_home.filePath(u"blue.png"_qs);
    QVERIFY(blue.save(file));
    run(u"ウィンドウ１を作る\r\nウィンドウ１の絵は、「"_qs + file + u"」\r\n40,5から60,5で線"_qs);
    Surface *s = Surface::of(registry().findObject(u"ウィンドウ１"_qs, true));
    QVERIFY(s);
    const QImage img = s->image();
    // The 30 by 20 window picture is the base of the window's surface, pixels beyond it are white,
    // and drawing goes on top.
    QCOMPARE(img.pixel(29, 19) | 0xFF000000u, qRgb(0, 0, 255));
    QCOMPARE(img.pixel(30, 19) | 0xFF000000u, white());
    QCOMPARE(img.pixel(50, 5) | 0xFF000000u, black());
    QCOMPARE(value(u"ウィンドウ１の絵"_qs), file);
    // クリア goes back to the picture.
    run(u"ウィンドウ１を作る\r\nウィンドウ１の絵は、「"_qs + file + u"」\r\n0,5から60,5で線\r\nクリア"_qs);
    const QImage cleared = Surface::of(registry().findObject(u"ウィンドウ１"_qs, true))->image();
    // After クリア the line over the picture is gone and the picture shows again, while the surface
    // beyond the picture is white.
    QCOMPARE(cleared.pixel(10, 5) | 0xFF000000u, qRgb(0, 0, 255));
    QCOMPARE(cleared.pixel(50, 5) | 0xFF000000u, white());
}

void TestDrawing::hugeSurfaceIsRefused()
{
    // A size past the limit gives a single report naming 32767 and leaves no surface, and the
    // later drawing statements add no more reports.
    run(program({u"ピクチャー１の大きさは、100000,100000", u"10,10から20,10で線", u"5,5で点"}));
    // One message, no picture, nothing allocated.
    QCOMPARE(m_ui.reports.size(), 1);
    QVERIFY(m_ui.reports.first().contains(u"32767"_qs));
    QVERIFY(picture().isNull());
    // sizeAllowed has two bounds: 8192 by 8192 passes but 8193 by 8193 does not, and a side of
    // 32768 fails even with a height of 1.
    QVERIFY(!Surface::sizeAllowed(QSize(8193, 8193)));
    QVERIFY(Surface::sizeAllowed(QSize(8192, 8192)));
    QVERIFY(!Surface::sizeAllowed(QSize(32768, 1)));
}

void TestDrawing::badNumbersDrawNothingHarmful()
{
    // Division by zero, texts where numbers belong, huge and negative coordinates, a negative
    // width, a text heading and 1e308 sizes must leave the surface at its size and the turtle
    // position readable. Reports are not checked here.
    run(program({u"1/0,5から10,10で線", u"「あ」,「い」で円", u"99999999999,99999999999で線",
                 u"-50,-50から-10,-10で線", u"太さは、-3", u"向きは、「x」",
                 u"1e308,1e308で塗りつぶして四角形"}));
    QCOMPARE(picture().size(), QSize(200, 200));
    QCOMPARE(value(u"アイコンの横"_qs).isEmpty(), false);
}

QTEST_MAIN(TestDrawing)
#include "tst_drawing.moc"
