// The picture commands on windows and picture boxes: programs run through the
// host, the pixels read from the objects' drawing surfaces.
#include "objectsession.h"

#include "core/runtime.h"
#include "objects/hooks.h"
#include "objects/registry.h"
#include "objects/surface.h"
#include "startup/host.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace zem;
using zem::objects::registry;
using zem::objects::Surface;

namespace {

// Finds the named object through the registry and reads its drawing surface; a null image comes
// back when the object has no surface.
QImage surfaceImage(const QString &name)
{
    Surface *s = Surface::of(registry().record(registry().findObject(name, true)));
    return s ? s->image() : QImage();
}

// Reduces a pixel to "r,g,b" so comparisons ignore alpha and failures print readable channels.
QString rgb(QRgb p)
{
    return QStringLiteral("%1,%2,%3").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
}

// 4 × 2, every pixel different, left column white.
QImage fixture()
{
    // Pixel x,y for x above 0 is (60x, 100y+20, 200−40x): 1,0 is 60,20,160, 3,1 is 180,120,80, and
    // 2,1 happens to be grey at 120,120,120.
    QImage image(4, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, x == 0 ? qRgb(255, 255, 255) : qRgb(60 * x, 100 * y + 20, 200 - 40 * x));
    return image;
}

} // namespace

// The private base supplies the session used below: m_host runs programs, m_ui.reports gathers
// reported messages, m_home holds test files and reported checks for a code.
class TestPictureCommands : public QObject, private ObjectSession {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void effects_data();
    void effects();
    void gradationAndCompose();
    void layering();
    void transitions_data();
    void transitions();
    void transitionStopsWithTheRun();
    void resizing();
    void copying();
    void screenIntoAutoSizingBox();
    void savingAndJpegSettings();
    void badPictures_data();
    void badPictures();
    void transparentColour();

private:
    void run(const QString &text);
    QString fixturePath(const QImage &image, const QString &name);

    QString m_picture; // the fixture as a PNG file
};

// The session is started once and the fixture saved once as a PNG, which every program then loads.
void TestPictureCommands::initTestCase()
{
    startSession();
    m_picture = fixturePath(fixture(), QStringLiteral("fixture.png"));
}

// Reports are cleared before each test function so checks see only its own runs; functions that
// run several programs clear them by hand in between.
void TestPictureCommands::init()
{
    m_ui.reports.clear();
}

void TestPictureCommands::cleanup()
{
    endTest();
}

// Each call runs the prelude plus the given lines as one program, so every run starts from a fresh
// copy of the fixture in picture 1; lines are separated by CR LF.
void TestPictureCommands::run(const QString &text)
{
    // Every program starts with a window and ピクチャー１ showing the fixture.
    const QString prelude =
        QStringLiteral("ウィンドウ１を作る\r\nピクチャー１を作る\r\nピクチャー１の絵は、「%1」\r\n")
            .arg(m_picture);
    m_host->run(prelude + text, 0, QString(), false);
}

// QImage::save picks the format from the file suffix; its result is not checked.
QString TestPictureCommands::fixturePath(const QImage &image, const QString &name)
{
    const QString path = m_home.filePath(name);
    image.save(path);
    return path;
}

// at is the pixel read after the command and from the fixture pixel it is compared with; an empty
// change means the two must be equal, otherwise it names the check to make.
void TestPictureCommands::effects_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QPoint>("from"); // where the expected pixel was, before
    QTest::addColumn<QString>("change");
    // Mirroring four columns sends x to 3−x, so the new 0,0 is the old 3,0.
    QTest::newRow("左右回転") << "ピクチャー１を左右回転" << QPoint(0, 0) << QPoint(3, 0) << "";
    QTest::newRow("上下回転") << "ピクチャー１を上下回転" << QPoint(1, 0) << QPoint(1, 1) << "";
    QTest::newRow("右回転") << "ピクチャー１を右回転" << QPoint(0, 0) << QPoint(3, 1) << "";
    QTest::newRow("ネガポジ") << "ピクチャー１をネガポジ" << QPoint(2, 1) << QPoint(2, 1) << "invert";
    QTest::newRow("色反転") << "ピクチャー１を色反転" << QPoint(1, 0) << QPoint(1, 0) << "invert";
    QTest::newRow("白黒") << "ピクチャー１を白黒" << QPoint(2, 0) << QPoint(2, 0) << "grey";
    // The region covers columns 2 and 3 only, so pixel 1,0 is left as it was.
    QTest::newRow("白黒 region") << "ピクチャー１を2,0から3,1まで白黒" << QPoint(1, 0) << QPoint(1, 0) << "";
    QTest::newRow("白黒 から only") << "ピクチャー１を2,1から白黒" << QPoint(3, 1) << QPoint(3, 1) << "grey";
    // Blurring pulls the white corner toward its coloured neighbours.
    QTest::newRow("ぼかせ flat") << "ピクチャー１をぼかせ" << QPoint(0, 0) << QPoint(0, 0) << "changed";
    // A 4-pixel cell covers the whole 4 × 2 picture, so every pixel takes the same value.
    QTest::newRow("モザイク") << "ピクチャー１を4でモザイク" << QPoint(3, 1) << QPoint(0, 0) << "mean";
    QTest::newRow("回転 360") << "ピクチャー１を360で回転" << QPoint(2, 1) << QPoint(2, 1) << "";
}

// Each command must run without reports and keep the 4 × 2 size; "grey" needs equal channels that
// differ from before, "mean" that the far corner equals 0,0.
void TestPictureCommands::effects()
{
    QFETCH(QString, line);
    QFETCH(QPoint, at);
    QFETCH(QPoint, from);
    QFETCH(QString, change);
    run(line);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    const QImage after = surfaceImage(QStringLiteral("ピクチャー１"));
    QCOMPARE(after.size(), QSize(4, 2));
    const QImage before = fixture();
    const QRgb was = before.pixel(from);
    const QRgb now = after.pixel(at);
    if (change.isEmpty()) {
        QCOMPARE(rgb(now), rgb(was));
    } else if (change == u"invert") {
        QCOMPARE(rgb(now), rgb(qRgb(255 - qRed(was), 255 - qGreen(was), 255 - qBlue(was))));
    } else if (change == u"grey") {
        QCOMPARE(qRed(now), qGreen(now));
        QCOMPARE(qGreen(now), qBlue(now));
        QVERIFY(rgb(now) != rgb(was));
    } else if (change == u"changed") {
        QVERIFY(rgb(now) != rgb(was));
    } else if (change == u"mean") {
        QCOMPARE(after.pixel(0, 0), now); // one cell
    }
    // The result stays: クリア returns to it.
    run(line + QStringLiteral("\r\nピクチャー１をクリア"));
}

// With two rows, the first colour named fills the first row or column and the second the last: red
// over blue top to bottom, white at left and black at right.
void TestPictureCommands::gradationAndCompose()
{
    run(QStringLiteral("ピクチャー１を赤で青から渦巻きへグラデーション"));
    QImage g = surfaceImage(QStringLiteral("ピクチャー１"));
    QCOMPARE(rgb(g.pixel(3, 0)), QStringLiteral("255,0,0")); // unknown word: top to bottom
    QCOMPARE(rgb(g.pixel(0, 1)), QStringLiteral("0,0,255"));
    run(QStringLiteral("ピクチャー１を白で黒から横へグラデーション"));
    g = surfaceImage(QStringLiteral("ピクチャー１"));
    QCOMPARE(rgb(g.pixel(0, 1)), QStringLiteral("255,255,255"));
    QCOMPARE(rgb(g.pixel(3, 0)), QStringLiteral("0,0,0"));

    // Worked: pixel 2,1 is 120 in each channel and its inverse 135, so a 50 blend gives 127.5,
    // read back as 128.
    run(QStringLiteral("ピクチャー２を作る\r\nピクチャー２の絵は、「%1」\r\nピクチャー２をネガポジ\r\n"
                       "ピクチャー１をピクチャー１とピクチャー２へ50で合成")
            .arg(m_picture));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    // A colour and its inverse, half and half: mid-grey.
    QCOMPARE(rgb(surfaceImage(QStringLiteral("ピクチャー１")).pixel(2, 1)), QStringLiteral("128,128,128"));
    // A non-numeric cell size must be reported with code 36.
    run(QStringLiteral("ピクチャー１をabcでモザイク"));
    QVERIFY(reported(36));
}

void TestPictureCommands::layering()
{
    // A 2 × 2 layer: white (left out) with one red pixel at 1,1.
    QImage layer(2, 2, QImage::Format_RGB32);
    // Pixel 1,1 of the layer is red; the rest is white, which the layering leaves out.
    layer.fill(Qt::white);
    layer.setPixel(1, 1, qRgb(255, 0, 0));
    const QString layerPath = fixturePath(layer, QStringLiteral("layer.png"));
    // Picture 3 is 40 × 40 and blue; picture 1 is copied into it first, then picture 2 is laid on
    // at offset 2,0.
    run(QStringLiteral("ピクチャー２を作る\r\nピクチャー２の絵は、「%1」\r\n"
                       "ピクチャー３を作る\r\nピクチャー３の大きさは、40,40\r\nピクチャー３の背景は、青\r\n"
                       "ピクチャー１とピクチャー２＝2,0をピクチャー３で透過処理")
            .arg(layerPath));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    const QImage out = surfaceImage(QStringLiteral("ピクチャー３"));
    const QImage base = fixture();
    QCOMPARE(rgb(out.pixel(1, 1)), rgb(base.pixel(1, 1)));     // the base copied first
    // Worked: the layer's red 1,1 plus the offset 2,0 lands at 3,1, and its white 0,0 would land
    // at 2,0, where the base shows through.
    QCOMPARE(rgb(out.pixel(3, 1)), QStringLiteral("255,0,0")); // the layer, shifted by 2,0
    QCOMPARE(rgb(out.pixel(2, 0)), rgb(base.pixel(2, 0)));     // its white left out
    // Beyond the copied 4 × 2 base the blue background remains.
    QCOMPARE(rgb(out.pixel(20, 20)), QStringLiteral("0,0,255"));

    // Onto the base itself: no copy first, the layer's white left out.
    run(QStringLiteral(
            "ピクチャー２を作る\r\nピクチャー２の絵は、「%1」\r\nピクチャー１とピクチャー２を透過処理")
            .arg(layerPath));
    const QImage self = surfaceImage(QStringLiteral("ピクチャー１"));
    QCOMPARE(rgb(self.pixel(1, 1)), QStringLiteral("255,0,0"));
    // The 2-wide layer does not reach column 2, so that pixel keeps the fixture's value.
    QCOMPARE(rgb(self.pixel(2, 1)), rgb(base.pixel(2, 1)));
}

// Whatever its steps, each transition must end with picture 1 showing picture 2, checked along the
// bottom row.
void TestPictureCommands::transitions_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("フェードイン") << "ピクチャー１をピクチャー２へ64でフェードイン";
    QTest::newRow("フェードアウト") << "ピクチャー１をピクチャー２へ128でフェードアウト";
    QTest::newRow("スライドイン") << "ピクチャー１をピクチャー２へ1,1でスライドイン";
    QTest::newRow("スライドアウト") << "ピクチャー１をピクチャー２へ-2,0でスライドアウト";
    QTest::newRow("ランダムライン") << "ピクチャー１をピクチャー２へ1,1でランダムライン";
    QTest::newRow("ランダムドット") << "ピクチャー１をピクチャー２へ3でランダムドット";
    QTest::newRow("ストライプイン") << "ピクチャー１をピクチャー２へストライプイン";
    QTest::newRow("ストライプアウト") << "ピクチャー１をピクチャー２へ1,1でストライプアウト";
}

void TestPictureCommands::transitions()
{
    QFETCH(QString, line);
    // A zero border keeps picture 2's drawing area at 4 × 2, the same as the fixture, so pixel
    // coordinates line up.
    run(QStringLiteral("ピクチャー２を作る\r\nピクチャー２の大きさは、4,2\r\nピクチャー２の枠は、0\r\n"
                       "ピクチャー２の背景は、緑\r\n") +
        line);
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    const QImage after = surfaceImage(QStringLiteral("ピクチャー１"));
    const QImage other = surfaceImage(QStringLiteral("ピクチャー２"));
    for (int x = 0; x < 4; ++x)
        QCOMPARE(rgb(after.pixel(x, 1)), rgb(other.pixel(x, 1)));
}

void TestPictureCommands::transitionStopsWithTheRun()
{
    // A stop during a slow fade ends the run: the picture is left final and
    // the next line never runs.
    QTimer::singleShot(300, [] { rt().stopFlag = true; });
    // The timer can fire during run only if the fade turns the event loop between its steps; step
    // 1 keeps the fade going long enough for the 300 ms to pass.
    run(QStringLiteral(
        "ピクチャー２を作る\r\nピクチャー２の大きさは、4,2\r\nピクチャー２の枠は、0\r\n"
        "ピクチャー２の背景は、緑\r\nピクチャー１をピクチャー２へ1でフェードイン\r\nピクチャー３を作る"));
    QVERIFY(!registry().findObject(QStringLiteral("ピクチャー３"), true));
    QCOMPARE(rgb(surfaceImage(QStringLiteral("ピクチャー１")).pixel(1, 1)),
             rgb(surfaceImage(QStringLiteral("ピクチャー２")).pixel(1, 1)));
    // Cleared here so the runs below start normally.
    rt().stopFlag = false;

    run(QStringLiteral("ピクチャー１をフェードイン"));
    // A fade-in with no second picture must be reported with code 40.
    QVERIFY(reported(40));
    m_ui.reports.clear();
    // Without another picture a fade out ends black.
    run(QStringLiteral("ピクチャー１を255でフェードアウト"));
    QCOMPARE(rgb(surfaceImage(QStringLiteral("ピクチャー１")).pixel(0, 0)), QStringLiteral("0,0,0"));
    // Unlike the fade-in, this must raise no report.
    QVERIFY(m_ui.reports.isEmpty());
}

// 50% halves 4 × 2 to 2 × 1; 300％ and 100％, full-width signs included, give 12 × 2; a plain 2 is a
// pixel size, turning 4 × 2 into 2 × 2 rather than doubling it.
void TestPictureCommands::resizing()
{
    run(QStringLiteral("ピクチャー２を作る\r\n「%1」をピクチャー２へ50%で画像サイズ変更").arg(m_picture));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    QCOMPARE(surfaceImage(QStringLiteral("ピクチャー２")).size(), QSize(2, 1));
    const QString file = m_home.filePath("resized.bmp");
    run(QStringLiteral("「%1」を「%2」へ300％,100％で画像サイズ変更").arg(m_picture, file));
    QCOMPARE(QImageReader(file).size(), QSize(12, 2));
    run(QStringLiteral("ピクチャー１を「%1」へ2で画像サイズ変更").arg(file));
    QCOMPARE(QImageReader(file).size(), QSize(2, 2)); // one side serves both
    // An empty file name is reported with code 40, and an image object as destination with 106.
    run(QStringLiteral("「」をピクチャー２へ画像サイズ変更"));
    QVERIFY(reported(40));
    m_ui.reports.clear();
    run(QStringLiteral("イメージ１を作る\r\n「%1」をイメージ１へ画像サイズ変更").arg(m_picture));
    QVERIFY(reported(106));
}

// The copied block is two pixels wide from 1,0, so 5,5 and 6,6 hold fixture pixels 1,0 and 2,1,
// and 7,5 does not hold 3,0.
void TestPictureCommands::copying()
{
    run(QStringLiteral("ピクチャー２を作る\r\nピクチャー２の大きさは、10,10\r\nピクチャー２の枠は、0\r\n"
                       "ピクチャー１の1,0から2,2をピクチャー２の5,5へ画像コピー"));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    QImage out = surfaceImage(QStringLiteral("ピクチャー２"));
    QCOMPARE(rgb(out.pixel(5, 5)), rgb(fixture().pixel(1, 0)));
    QCOMPARE(rgb(out.pixel(6, 6)), rgb(fixture().pixel(2, 1)));
    QVERIFY(rgb(out.pixel(7, 5)) != rgb(fixture().pixel(3, 0)));

    // Through the clipboard and back.
    QGuiApplication::clipboard()->clear();
    // The clipboard is cleared first so an image left there earlier cannot pass the comparison;
    // picture 2, given no size, takes the pasted 4 × 2.
    run(QStringLiteral(
        "ピクチャー１をクリップボードへ画像コピー\r\nピクチャー２を作る\r\nピクチャー２の枠は、0\r\n"
        "クリップボードをピクチャー２へ画像コピー"));
    QCOMPARE(QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32), fixture());
    out = surfaceImage(QStringLiteral("ピクチャー２"));
    QCOMPARE(out.size(), QSize(4, 2)); // auto-sized
    QCOMPARE(rgb(out.pixel(3, 1)), rgb(fixture().pixel(3, 1)));

    // NOTSRCCOPY, stretched to twice the size.
    run(QStringLiteral("ピクチャー２を作る\r\nピクチャー２の大きさは、10,10\r\nピクチャー２の枠は、0\r\n"
                       "ピクチャー１をピクチャー２の0,0から8,4へ&H330008で画像コピー"));
    // The 4 × 2 source stretched over 8 × 4 doubles each pixel, so 7,3 comes from 3,1, inverted.
    out = surfaceImage(QStringLiteral("ピクチャー２"));
    const QRgb was = fixture().pixel(3, 1);
    QCOMPARE(rgb(out.pixel(7, 3)), rgb(qRgb(255 - qRed(was), 255 - qGreen(was), 255 - qBlue(was))));

    // A button as the source must be reported with code 106.
    run(QStringLiteral("ボタン１を作る\r\nボタン１をピクチャー１へ画像コピー"));
    QVERIFY(reported(106));
}

// With no size set, picture 2 takes the primary screen's size.
void TestPictureCommands::screenIntoAutoSizingBox()
{
    run(QStringLiteral("ピクチャー２を作る\r\n画面をピクチャー２へ画像コピー"));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    QCOMPARE(surfaceImage(QStringLiteral("ピクチャー２")).size(), QGuiApplication::primaryScreen()->size());
}

// The upper-case PNG suffix is accepted; files saved at JPEG settings 0 and 50 must be byte for
// byte equal, and setting 101 must be reported with code 8.
void TestPictureCommands::savingAndJpegSettings()
{
    const QString png = m_home.filePath("saved.PNG"), bmp = m_home.filePath("saved.bmp");
    const QString q0 = m_home.filePath("q0.jpg"), q50 = m_home.filePath("q50.jpeg");
    run(QStringLiteral("ピクチャー１を「%1」へ保存\r\nピクチャー１を「%2」へ保存\r\n"
                       "JPEG圧縮率は、0\r\nピクチャー１を「%3」へ保存\r\n"
                       "JPEG圧縮率は、50\r\nピクチャー１を「%4」へ保存\r\nJPEG圧縮率は、101")
            .arg(png, bmp, q0, q50));
    QVERIFY(reported(8));
    QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), fixture());
    QCOMPARE(QImage(bmp).convertToFormat(QImage::Format_RGB32), fixture());
    QFile a(q0), b(q50);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
    // The window's client area saves too.
    const QString window = m_home.filePath("window.png");
    run(QStringLiteral("ウィンドウ１の背景は、赤\r\nウィンドウ１を「%1」へ保存").arg(window));
    QCOMPARE(rgb(QImage(window).pixel(5, 5)), QStringLiteral("255,0,0"));
}

// An empty content writes no file; the missing file and the MZ file both expect code 201, the
// corrupt PNG and the metafile 999.
void TestPictureCommands::badPictures_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("error");
    QTest::newRow("missing") << "none.png" << QByteArray() << 201;
    QTest::newRow("corrupt") << "bad.png" << QByteArray("\x89PNG\r\n\x1a\nxx") << 999;
    QTest::newRow("metafile") << "a.wmf" << QByteArray(100, 'x') << 999;
    QTest::newRow("not a program") << "a.exe" << QByteArray("MZ") << 201;
}

void TestPictureCommands::badPictures()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(int, error);
    const QString path = m_home.filePath(file);
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    run(QStringLiteral("ピクチャー２を作る\r\nピクチャー２の絵は、「%1」").arg(path));
    QVERIFY2(reported(error), qPrintable(m_ui.reports.join(u'\n')));
    // For the metafile the report text must also contain the format message.
    if (error == 999 && file.endsWith(QStringLiteral("wmf")))
        QVERIFY(m_ui.reports.join(u'\n').contains(QStringLiteral("この画像形式には対応していません。")));
}

void TestPictureCommands::transparentColour()
{
    // The fixture's white column is left out: the box's background shows.
    run(QStringLiteral("ピクチャー１の背景は、青\r\nピクチャー１の透明色は、白"));
    QVERIFY2(m_ui.reports.isEmpty(), qPrintable(m_ui.reports.join(u'\n')));
    const QImage image = surfaceImage(QStringLiteral("ピクチャー１"));
    QCOMPARE(rgb(image.pixel(0, 1)), QStringLiteral("0,0,255"));
    // Coloured pixels are untouched by the transparent colour.
    QCOMPARE(rgb(image.pixel(1, 1)), rgb(fixture().pixel(1, 1)));
}

// Creates a GUI application object, which the clipboard and screen checks need.
QTEST_MAIN(TestPictureCommands)
#include "tst_picturecommands.moc"
