// Picture effects, transitions, picture files and icons on small fixtures.
#include "graphics/effects.h"
#include "graphics/icons.h"
#include "graphics/pictures.h"
#include "graphics/transitions.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace zem::graphics;

namespace {

// 3 × 2, every pixel different.
QImage fixture()
{
    // Red steps by 40 per column (10, 50, 90), green by 100 per row (20, 120) and blue is 7x +
    // 50y, so all six pixels differ and any pixel moved to the wrong place fails a comparison.
    QImage image(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, y, qRgb(40 * x + 10, 100 * y + 20, 7 * x + 50 * y));
    return image;
}

// Solid RGB32 picture; because every pixel is the same, most cases check a single pixel and it
// stands for the whole result.
QImage filled(int w, int h, QRgb colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Bitwise reflected CRC-32, used below to give the hand-built PNG chunks valid checksums so the
// reader cannot reject them for a bad CRC instead of their size.
quint32 crc32(const QByteArray &data)
{
    quint32 c = 0xFFFFFFFFu;
    for (char byte : data) {
        c ^= quint8(byte);
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Drops alpha, so an ARGB result compares equal to an opaque expectation and a failure prints
// readable numbers such as "76,76,76".
QString rgb(QRgb p)
{
    return QStringLiteral("%1,%2,%3").arg(qRed(p)).arg(qGreen(p)).arg(qBlue(p));
}

} // namespace

// Each private slot is one QtTest case; a slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestPictures : public QObject {
    Q_OBJECT
private slots:
    void mirrorsAndInversion();
    void pixelFilters_data();
    void pixelFilters();
    void kernelFilters();
    void mosaicAndContrast();
    void regions();
    void rotation();
    void composeAndGradation();
    void transparentLayer();
    void transitions_data();
    void transitions();
    void transitionWithoutOtherPicture();
    void readAndWrite();
    void refusedPictures();
    void iconFiles();
    void programIcons();
    void iconMasks();
    void greyAndSilhouette();
    void ditherAndRegion();
};

void TestPictures::mirrorsAndInversion()
{
    const QImage source = fixture();
    // Each effect works in place on its own copy, so source stays untouched as the reference for
    // every comparison below.
    QImage lr = source, tb = source, half = source, neg = source;
    mirrorLeftRight(lr);
    mirrorTopBottom(tb);
    halfTurn(half);
    applyFilter(neg, Filter::Invert);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // The fixture is 3 wide and 2 high, so column x mirrors to 2 - x and row y to 1 - y;
            // the half turn is both mirrors at once.
            QCOMPARE(lr.pixel(x, y), source.pixel(2 - x, y));
            QCOMPARE(tb.pixel(x, y), source.pixel(x, 1 - y));
            QCOMPARE(half.pixel(x, y), source.pixel(2 - x, 1 - y));
            const QRgb p = source.pixel(x, y);
            QCOMPARE(neg.pixel(x, y), qRgb(255 - qRed(p), 255 - qGreen(p), 255 - qBlue(p)));
        }
    // Mirroring must keep the RGB32 format; a conversion would still pass the pixel checks but
    // change the picture's type.
    QCOMPARE(lr.format(), source.format());
}

void TestPictures::pixelFilters_data()
{
    QTest::addColumn<int>("filter");
    QTest::addColumn<QRgb>("in");
    QTest::addColumn<QString>("out");
    // Filter values travel through the table as ints and pixelFilters turns them back with
    // Filter(filter).
    const int grey = int(Filter::Grey), sepia = int(Filter::Sepia), sol = int(Filter::Solarise);
    // The three grey weights add up: 76 + 150 + 29 = 255, which is why pure white comes back as
    // 255 in the next rows.
    QTest::newRow("grey red") << grey << qRgb(255, 0, 0) << "76,76,76";
    QTest::newRow("grey green") << grey << qRgb(0, 255, 0) << "150,150,150";
    QTest::newRow("grey blue") << grey << qRgb(0, 0, 255) << "29,29,29";
    QTest::newRow("grey white") << grey << qRgb(255, 255, 255) << "255,255,255";
    QTest::newRow("sepia white") << sepia << qRgb(255, 255, 255) << "255,255,239";
    // Sepia on mid grey 100 must give a warm tint, with red above green above blue (135, 120, 94),
    // while black stays black.
    QTest::newRow("sepia grey") << sepia << qRgb(100, 100, 100) << "135,120,94";
    QTest::newRow("sepia black") << sepia << qRgb(0, 0, 0) << "0,0,0";
    // 100 is kept, but 128 becomes 127 and 200 becomes 55 (255 minus each), so only the brighter
    // channels are inverted.
    QTest::newRow("solarise") << sol << qRgb(100, 128, 200) << "100,127,55";
}

void TestPictures::pixelFilters()
{
    QFETCH(int, filter);
    QFETCH(QRgb, in);
    QFETCH(QString, out);
    // A 2 × 2 picture still gives (1, 1) neighbours, yet for these per-pixel filters any pixel
    // would show the same result.
    QImage image = filled(2, 2, in);
    applyFilter(image, Filter(filter));
    QCOMPARE(rgb(image.pixel(1, 1)), out);
}

void TestPictures::kernelFilters()
{
    // One white pixel in black.
    QImage dot = filled(3, 3, qRgb(0, 0, 0));
    // A single white pixel in black makes each kernel's weights visible directly in the output
    // values.
    dot.setPixel(1, 1, qRgb(255, 255, 255));
    QImage blur = dot, sharp = dot, emboss = dot;
    applyFilter(blur, Filter::Blur);
    // 255 / 9 = 28.33 gives 28, so the blur weighs nine pixels equally; the corner (0, 0) gets the
    // same 28 because its window still holds the centre once.
    QCOMPARE(rgb(blur.pixel(1, 1)), QStringLiteral("28,28,28"));
    QCOMPARE(rgb(blur.pixel(0, 0)), QStringLiteral("28,28,28"));
    applyFilter(sharp, Filter::Sharpen);
    QCOMPARE(rgb(sharp.pixel(1, 1)), QStringLiteral("255,255,255"));
    // The edge pixel next to the dot would go negative under sharpening and must be clamped to 0,
    // not wrapped.
    QCOMPARE(rgb(sharp.pixel(1, 0)), QStringLiteral("0,0,0"));
    applyFilter(emboss, Filter::Emboss);
    QCOMPARE(rgb(emboss.pixel(0, 0)), QStringLiteral("255,255,255")); // lit side
    QCOMPARE(rgb(emboss.pixel(2, 2)), QStringLiteral("0,0,0"));       // shadow side
    // The centre lands on the 128 offset, the same mid grey a flat picture gives in the loop
    // below.
    QCOMPARE(rgb(emboss.pixel(1, 1)), QStringLiteral("128,128,128"));
    // A flat picture stays as it is (blur, sharpen) or turns mid-grey (emboss).
    for (Filter f : {Filter::Blur, Filter::Sharpen, Filter::Emboss}) {
        // The checked pixel (3, 0) is on the border, so this also covers how the kernels treat
        // pixels outside the picture.
        QImage flat = filled(4, 4, qRgb(90, 60, 30));
        applyFilter(flat, f);
        QCOMPARE(rgb(flat.pixel(3, 0)),
                 f == Filter::Emboss ? QStringLiteral("128,128,128") : QStringLiteral("90,60,30"));
    }
}

void TestPictures::mosaicAndContrast()
{
    // Red grows by 10 per column and green by 10 per row, so each mosaic cell has a known mean.
    QImage image(4, 4, QImage::Format_RGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(x * 10, y * 10, 0));
    QImage same = image;
    // A cell size of 1 must leave every pixel unchanged.
    mosaic(same, 1);
    QCOMPARE(same, image);
    mosaic(image, 2);
    QCOMPARE(rgb(image.pixel(0, 0)), QStringLiteral("5,5,0")); // mean of 0, 10 (rounded up)
    QCOMPARE(image.pixel(1, 1), image.pixel(0, 0));
    // The bottom-right 2 × 2 cell has red 20 and 30 and green 20 and 30, so its mean is 25 in
    // both.
    QCOMPARE(rgb(image.pixel(3, 3)), QStringLiteral("25,25,0"));
    // A cell larger than the rest of the picture takes what is left.
    QImage three = filled(3, 1, qRgb(0, 0, 0));
    // Width 3 with cells of 2 leaves a last cell one column wide; 90 stays 90 only if that cell
    // averages its own column and not a full-width 45.
    three.setPixel(2, 0, qRgb(90, 0, 0));
    mosaic(three, 2);
    QCOMPARE(rgb(three.pixel(2, 0)), QStringLiteral("90,0,0"));

    QImage c = filled(1, 1, qRgb(192, 100, 128));
    // Contrast 100 doubles each channel's distance from 128 and clamps: 192 is 64 above, giving
    // 256 clamped to 255; 100 is 28 below, giving 72; 128 stays.
    contrast(c, 100);
    QCOMPARE(rgb(c.pixel(0, 0)), QStringLiteral("255,72,128"));
    // Contrast -100 removes all distance from 128, so any colour turns to flat mid grey.
    contrast(c, -100);
    QCOMPARE(rgb(c.pixel(0, 0)), QStringLiteral("128,128,128"));
}

void TestPictures::regions()
{
    // regionRect takes corner coordinates as strings and returns an inclusive rectangle within a 5
    // × 4 picture, whose last pixel is (4, 3).
    const QSize size(5, 4);
    QCOMPARE(regionRect(size, {"1", "1", "2", "3"}), QRect(QPoint(1, 1), QPoint(2, 3)));
    QCOMPARE(regionRect(size, {"1", "2", "", ""}), QRect(QPoint(1, 2), QPoint(4, 3))); // only から
    // With no coordinates at all the region is the whole picture.
    QCOMPARE(regionRect(size, {"", ""}), QRect(QPoint(0, 0), QPoint(4, 3)));
    // Corners given in reverse order are swapped into a top-left to bottom-right rectangle.
    QCOMPARE(regionRect(size, {"3", "3", "0", "0"}), QRect(QPoint(0, 0), QPoint(3, 3)));
    // Out-of-range values are clamped into the picture, -5 to 0 and 99 to the last column and row.
    QCOMPARE(regionRect(size, {"-5", "0", "99", "99"}), QRect(QPoint(0, 0), QPoint(4, 3)));
    QImage image = filled(3, 1, qRgb(255, 0, 0));
    // The rectangle limits the filter to column 1, so red must survive on both sides of it.
    applyFilter(image, Filter::Grey, QRect(1, 0, 1, 1));
    QCOMPARE(rgb(image.pixel(0, 0)), QStringLiteral("255,0,0"));
    QCOMPARE(rgb(image.pixel(1, 0)), QStringLiteral("76,76,76"));
    QCOMPARE(rgb(image.pixel(2, 0)), QStringLiteral("255,0,0"));
}

void TestPictures::rotation()
{
    QImage square = filled(3, 3, qRgb(0, 0, 0));
    square.setPixel(0, 0, qRgb(255, 0, 0));
    QImage turned = square;
    // The third argument is the colour for areas the turned picture does not cover.
    rotate(turned, 90, Qt::white);
    // Clockwise, the top-left corner of a square moves to the top-right corner.
    QCOMPARE(rgb(turned.pixel(2, 0)), QStringLiteral("255,0,0")); // clockwise
    QCOMPARE(rgb(turned.pixel(0, 0)), QStringLiteral("0,0,0"));
    QImage wide = filled(4, 2, qRgb(0, 0, 0));
    // The picture keeps its 4 × 2 size, so the turned 2 × 4 content cannot cover it all and (0, 0)
    // shows the white background.
    rotate(wide, 90, Qt::white);
    QCOMPARE(rgb(wide.pixel(0, 0)), QStringLiteral("255,255,255")); // uncovered corner
    QCOMPARE(wide.size(), QSize(4, 2));
}

void TestPictures::composeAndGradation()
{
    QImage target = filled(2, 1, qRgb(0, 0, 0));
    // The last argument is the share of the second source: 50% of black 0 and white 255 is 127.5,
    // which comes out as 128.
    compose(target, filled(2, 1, qRgb(0, 0, 0)), filled(1, 1, qRgb(255, 255, 255)), 50);
    QCOMPARE(rgb(target.pixel(0, 0)), QStringLiteral("128,128,128"));
    // Where the second source ends, the target takes the first source unchanged.
    QCOMPARE(rgb(target.pixel(1, 0)), QStringLiteral("0,0,0")); // beyond the second source
    QImage own = filled(1, 1, qRgb(200, 200, 200));
    // With a null second source the target's own pixels take that role: 0 × 75% + 200 × 25% = 50.
    compose(own, filled(1, 1, qRgb(0, 0, 0)), QImage(), 25); // the target is the second
    QCOMPARE(rgb(own.pixel(0, 0)), QStringLiteral("50,50,50"));

    // first must get the start colour, last the end colour, and same lies at the same point along
    // the gradation as first.
    struct Case {
        QString word;
        QPoint first, last, same;
    };
    const Case cases[] = {{"縦", {0, 0}, {0, 3}, {3, 0}},
                          {"横", {0, 0}, {3, 0}, {0, 3}},
                          {"斜め左上", {0, 0}, {3, 3}, {3, 0}},
                          {"渦巻き", {0, 0}, {0, 3}, {3, 0}}}; // unknown: top to bottom
    for (const Case &c : cases) {
        // Filled with 0 so any pixel the gradation misses stays black and fails the colour checks.
        QImage g = filled(4, 4, 0);
        gradation(g, QColor(255, 0, 0), QColor(0, 0, 255), gradationDirection(c.word));
        QCOMPARE(rgb(g.pixel(c.first)), QStringLiteral("255,0,0"));
        QCOMPARE(rgb(g.pixel(c.last)), QStringLiteral("0,0,255"));
        // On the diagonal gradation (3, 0) and (0, 3) are equally far along it, so they match each
        // other rather than the first corner.
        if (c.word != u"斜め左上")
            QCOMPARE(g.pixel(c.same), g.pixel(c.first));
        else
            QCOMPARE(g.pixel(c.same), g.pixel(0, 3));
    }
}

void TestPictures::transparentLayer()
{
    // A blue 4 × 4 base gets a white 2 × 2 layer with one red pixel; white is the colour passed as
    // transparent.
    QImage out = filled(4, 4, qRgb(0, 0, 255));
    QImage layer = filled(2, 2, qRgb(255, 255, 255));
    layer.setPixel(1, 1, qRgb(255, 0, 0));
    // The layer's (0, 0) lands on (1, 2), so its red (1, 1) lands on (2, 3); the white pixels must
    // let the blue show through.
    paintTransparent(out, layer, QPoint(1, 2), qRgb(255, 255, 255));
    QCOMPARE(rgb(out.pixel(1, 2)), QStringLiteral("0,0,255"));
    QCOMPARE(rgb(out.pixel(2, 3)), QStringLiteral("255,0,0"));
    QCOMPARE(rgb(out.pixel(0, 0)), QStringLiteral("0,0,255"));
}

void TestPictures::transitions_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("frames");
    // a and b are the transition's two parameters; e.g. a step of 10 over 0..255 gives 25.5 steps,
    // counted as 26 frames.
    QTest::newRow("fade in 10") << int(Transition::FadeIn) << 10.0 << 0.0 << 26;
    QTest::newRow("fade out 255") << int(Transition::FadeOut) << 255.0 << 0.0 << 1;
    // The pictures below are 16 × 10: sliding 3 pixels a frame across 16 takes 6 frames, and 3 a
    // frame up across 10 takes 4.
    QTest::newRow("slide in right") << int(Transition::SlideIn) << 3.0 << 0.0 << 6;
    QTest::newRow("slide out up") << int(Transition::SlideOut) << 0.0 << -3.0 << 4;
    // Zero parameters fall back to a default of 20 frames.
    QTest::newRow("slide default") << int(Transition::SlideIn) << 0.0 << 0.0 << 20;
    // Two of the 10 rows a frame takes 5 frames; with b = 1 the lines are columns, 5 of 16 a frame
    // taking 4 frames.
    QTest::newRow("random rows") << int(Transition::RandomLines) << 2.0 << 0.0 << 5;
    QTest::newRow("random columns") << int(Transition::RandomLines) << 5.0 << 1.0 << 4;
    QTest::newRow("random dots") << int(Transition::RandomDots) << 50.0 << 1.0 << 4;
    // Dots 4 pixels wide split the 16 × 10 picture into 4 × 3 cells, and one cell a frame takes 12
    // frames.
    QTest::newRow("random big dots") << int(Transition::RandomDots) << 1.0 << 4.0 << 12;
    QTest::newRow("stripes in") << int(Transition::StripeIn) << 3.0 << 5.0 << 4;
    QTest::newRow("stripes out") << int(Transition::StripeOut) << 0.0 << 0.0 << 20;
}

void TestPictures::transitions()
{
    QFETCH(int, kind);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, frames);
    QImage from = filled(16, 10, qRgb(255, 0, 0));
    QImage to = filled(16, 10, qRgb(0, 0, 255));
    // One green pixel makes the target differ from a plain blue fill, so a frame that shifts or
    // mirrors it fails the final comparison.
    to.setPixel(3, 4, qRgb(0, 255, 0));
    TransitionPlayer player(Transition(kind), from, to, a, b);
    QCOMPARE(player.frameCount(), frames);
    int shown = 0;
    // A one-frame transition has no frame before the end to show a change, so it counts as changed
    // from the start.
    bool changedBeforeEnd = frames == 1;
    // next() advances and returns true while frames remain; current() then holds that frame.
    while (player.next()) {
        ++shown;
        // The frame is converted to RGB32 because current() may use another format and QImage
        // equality includes the format.
        if (shown < frames && player.current().convertToFormat(QImage::Format_RGB32) != from)
            changedBeforeEnd = true;
    }
    QCOMPARE(shown, frames);
    QVERIFY(changedBeforeEnd);
    // The last frame must be exactly the target, and next() must stay false once the run is over.
    QCOMPARE(player.current().convertToFormat(QImage::Format_RGB32), to);
    QVERIFY(!player.next());
}

void TestPictures::transitionWithoutOtherPicture()
{
    const QImage shown = filled(8, 8, qRgb(200, 100, 50));
    // A null other picture stands for black, so fading in with step 128 goes 0, then about half,
    // then full.
    TransitionPlayer in(Transition::FadeIn, shown, QImage(), 128, 0);
    QVERIFY(in.next());
    // 200 × 128 / 255 is about 100.4, giving 100; 100 and 50 halve in the same way to 50 and 25.
    QCOMPARE(rgb(in.current().pixel(0, 0)), QStringLiteral("100,50,25")); // half way up from black
    QVERIFY(in.next());
    QCOMPARE(in.current().convertToFormat(QImage::Format_RGB32), shown);
    TransitionPlayer out(Transition::FadeOut, shown, QImage(), 128, 0);
    while (out.next()) {
    }
    QCOMPARE(rgb(out.current().pixel(7, 7)), QStringLiteral("0,0,0"));
    // A smaller other picture lies at the top left of a black picture.
    TransitionPlayer slide(Transition::SlideOut, shown, filled(4, 4, qRgb(0, 255, 0)), 8, 0);
    while (slide.next()) {
    }
    QCOMPARE(slide.current().size(), shown.size());
    QCOMPARE(rgb(slide.current().pixel(3, 3)), QStringLiteral("0,255,0"));
    QCOMPARE(rgb(slide.current().pixel(5, 5)), QStringLiteral("0,0,0"));
}

void TestPictures::readAndWrite()
{
    QTemporaryDir dir;
    const QImage image = fixture();
    // The upper-case extension must still choose PNG, as the read-back shows.
    const QString upper = dir.filePath("A.PNG");
    // writePicture returns an empty string on success, so a non-empty one is a failure text.
    QVERIFY(writePicture(image, upper, {}).isEmpty());
    PictureRead r = readPicture(upper);
    QCOMPARE(r.status, PictureRead::Ok);
    QCOMPARE(r.image.convertToFormat(QImage::Format_RGB32), image);
    // Any other extension is a bitmap file.
    const QString other = dir.filePath("b.pic");
    QVERIFY(writePicture(image, other, {}).isEmpty());
    QFile f(other);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(2), QByteArray("BM"));
    f.close();
    QCOMPARE(readPicture(other).image.convertToFormat(QImage::Format_RGB32), image);

    // JPEG: quality 0 writes as 50, progressive changes the file.
    QImage photo(64, 64, QImage::Format_RGB32);
    // A varied 64 × 64 photo so JPEG quality settings give files of clearly different sizes.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            photo.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 255));
    // Writes one JPEG and returns its bytes, or an empty array if writing or reading back fails,
    // which the checks below catch.
    auto bytes = [&](const QString &name, JpegOptions o) {
        const QString path = dir.filePath(name);
        if (!writePicture(photo, path, o).isEmpty())
            return QByteArray();
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray zero = bytes("q0.jpg", {false, 0}), fifty = bytes("q50.jpeg", {false, 50});
    const QByteArray ninety = bytes("q90.jpg", {false, 90}), progressive = bytes("p.jpg", {true, 50});
    QVERIFY(!zero.isEmpty());
    // Identical bytes for quality 0 and 50 show that 0 is written as 50.
    QCOMPARE(zero, fifty);
    QVERIFY(ninety.size() > fifty.size());
    QVERIFY(progressive != fifty);
    QCOMPARE(readPicture(dir.filePath("p.jpg")).image.size(), QSize(64, 64));

    // Spaces around the commas are dropped and the middle part becomes the icon index.
    const PictureText t = splitPictureText(QStringLiteral("c:\\x.exe, 2 ,小"));
    QCOMPARE(t.path, QStringLiteral("c:\\x.exe"));
    QCOMPARE(t.iconIndex, 2);
    QCOMPARE(t.sizeWord, QStringLiteral("小"));
}

void TestPictures::refusedPictures()
{
    QTemporaryDir dir;
    // A missing file is NotFound, not Unsupported, so callers can tell the two apart.
    QCOMPARE(readPicture(dir.filePath("none.png")).status, PictureRead::NotFound);
    // Writes raw bytes to a file in the temporary folder and returns its path.
    auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
        return dir.filePath(name);
    };
    // A valid PNG signature followed by junk must be refused as Unsupported rather than read as a
    // picture.
    QCOMPARE(readPicture(write("bad.png", "\x89PNG\r\n\x1a\n not really")).status, PictureRead::Unsupported);
    QCOMPARE(readPicture(write("empty.bmp", QByteArray())).status, PictureRead::Unsupported);
    const PictureRead wmf = readPicture(write("a.wmf", QByteArray(64, '\1')));
    QCOMPARE(wmf.status, PictureRead::Unsupported);
    QCOMPARE(wmf.detail, QStringLiteral("この画像形式には対応していません。"));
    // The upper-case .EMF extension is refused the same way as .wmf.
    QCOMPARE(readPicture(write("b.EMF", QByteArray(64, '\1'))).status, PictureRead::Unsupported);

    // Headers that claim 100000 × 100000 pixels: refused before allocating.
    QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // The 16-byte start is the PNG signature, the IHDR length of 13 and the chunk type; the
    // literal contains zero bytes, hence the explicit length.
    char size[8];
    qToBigEndian<quint32>(100000, size);
    qToBigEndian<quint32>(100000, size + 4);
    // After width and height come bit depth 8, colour type 2 (truecolour) and zero compression,
    // filter and interlace, so only the size is out of bounds.
    png.append(size, 8).append("\x08\x02\0\0\0", 5);
    char crc[4];
    // A PNG chunk CRC covers the type and data but not the length, hence mid(12) after the 8-byte
    // signature and 4-byte length.
    qToBigEndian<quint32>(crc32(png.mid(12)), crc);
    png.append(crc, 4);
    // Empty IDAT and IEND chunks complete a well-formed file, so TooLarge must come from the
    // header alone, before any pixel data is needed.
    for (const char *chunk : {"IDAT", "IEND"}) {
        png.append(4, '\0').append(chunk, 4);
        qToBigEndian<quint32>(crc32(QByteArray(chunk, 4)), crc);
        png.append(crc, 4);
    }
    const PictureRead huge = readPicture(write("huge.png", png));
    QCOMPARE(huge.status, PictureRead::TooLarge);
    QCOMPARE(huge.detail, pictureTooLargeText());
    // 54 bytes are the 14-byte file header plus the 40-byte info header; no pixel data follows, so
    // the width in the header must be enough to refuse the file.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B', bmp[1] = 'M';
    // Offset 10 holds where pixel data starts, 14 the info header size, 18 and 22 the width and
    // height, 26 the planes and 28 the bits per pixel.
    qToLittleEndian<quint32>(54, bmp.data() + 10);
    qToLittleEndian<quint32>(40, bmp.data() + 14);
    qToLittleEndian<qint32>(40000, bmp.data() + 18);
    qToLittleEndian<qint32>(2000, bmp.data() + 22);
    qToLittleEndian<quint16>(1, bmp.data() + 26);
    qToLittleEndian<quint16>(24, bmp.data() + 28);
    QCOMPARE(readPicture(write("wide.bmp", bmp)).status, PictureRead::TooLarge);
    // 8192 × 8192 is allowed, 8193 × 8192 is not, and 32768 × 1 is refused despite its small area,
    // so area alone does not decide.
    QVERIFY(pictureSizeAllowed(QSize(8192, 8192)));
    QVERIFY(!pictureSizeAllowed(QSize(8193, 8192)));
    QVERIFY(!pictureSizeAllowed(QSize(32768, 1)));
}

void TestPictures::iconFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.ico");
    QImageWriter writer(path, "ico");
    // The written icon holds only a 32-pixel image, yet asking for the small size must still give
    // 16 × 16.
    QVERIFY(writer.write(filled(32, 32, qRgb(0, 128, 0))));
    QCOMPARE(readPicture(path, 0, QStringLiteral("小")).image.size(), QSize(16, 16));
    QCOMPARE(readPicture(path, 0, QStringLiteral("大")).image.size(), QSize(32, 32));
    QCOMPARE(readPicture(path).image.size(), QSize(32, 32));
    // The file has one image, so index 1 must be NotFound.
    QCOMPARE(readPicture(path, 1, QStringLiteral("小")).status, PictureRead::NotFound);
}

// A minimal PE32 file with one icon group of two sizes (16 and 32 pixels).
static QByteArray tinyProgram(QImage small, QImage large)
{
    // Qt's ICO writer puts a 6-byte directory and one 16-byte entry before the image, so skipping
    // 22 bytes leaves the image data that PE icon resources store.
    auto dib = [](const QImage &image) {
        QBuffer b;
        b.open(QIODevice::WriteOnly);
        QImageWriter w(&b, "ico");
        w.write(image);
        return b.data().mid(22); // the image data after the one-entry header
    };
    const QByteArray icons[2] = {dib(small), dib(large)};
    // The headers live in the first 0x200 bytes; the buffer is truncated to that size before the
    // resources are appended.
    QByteArray f(0x400, '\0');
    auto u16 = [&](int at, quint16 v) { qToLittleEndian(v, f.data() + at); };
    auto u32 = [&](int at, quint32 v) { qToLittleEndian(v, f.data() + at); };
    f[0] = 'M', f[1] = 'Z';
    // Offset 0x3C points to the PE signature at 0x40, and the COFF file header follows it at 0x44.
    u32(0x3C, 0x40);
    u32(0x40, 0x00004550);
    u16(0x44 + 2, 1);     // one section
    u16(0x44 + 16, 0xE0); // optional header size
    // The optional header starts after the 20-byte COFF header; 0x10b marks it as PE32.
    const int opt = 0x58;
    u16(opt, 0x10b);
    // Data directories start 96 bytes into a PE32 optional header and each takes 8 bytes, so + 16
    // is the resource directory entry.
    u32(opt + 96 + 16, 0x1000); // resource directory RVA
    // The section table follows the optional header, whose size was given above as 0xE0.
    const int section = opt + 0xE0;
    // Resources at file offset 0x200, RVA 0x1000.
    QByteArray r(0x200, '\0');
    // Offsets written through r16 and r32 are relative to the start of the resource section.
    auto r16 = [&](int at, quint16 v) { qToLittleEndian(v, r.data() + at); };
    auto r32 = [&](int at, quint32 v) { qToLittleEndian(v, r.data() + at); };
    // Root: types 3 (icons) and 14 (groups).
    r16(14, 2);
    // Each directory is 16 bytes with its count of id entries at + 14, followed by 8-byte entries;
    // the high bit marks an offset to a subdirectory.
    r32(16, 3), r32(20, 0x80000000u | 0x30);
    r32(24, 14), r32(28, 0x80000000u | 0x60);
    // Icons: ids 1 and 2, each a language directory with one leaf.
    r16(0x30 + 14, 2);
    // The icon ids 1 and 2 are the ones the group entries refer to below.
    r32(0x30 + 16, 1), r32(0x30 + 20, 0x80000000u | 0x80);
    r32(0x30 + 24, 2), r32(0x30 + 28, 0x80000000u | 0x98);
    // Groups: id 7.
    r16(0x60 + 14, 1);
    r32(0x60 + 16, 7), r32(0x60 + 20, 0x80000000u | 0xB0);
    for (int i = 0; i < 3; ++i) {
        // The three language directories, at 0x80, 0x98 and 0xB0, each hold one entry pointing to
        // a 16-byte data entry at 0x100 + 16 i, without the high bit because it is a leaf.
        const int dirAt = 0x80 + 0x18 * i;
        r16(dirAt + 14, 1);
        r32(dirAt + 16, 0x411), r32(dirAt + 20, 0x100 + 16 * i);
    }
    QByteArray data; // icons, then the group, after the directories
    // A group is a 6-byte header (reserved, type 1, count 2) followed by one 14-byte entry per
    // image.
    QByteArray group(6 + 14 * 2, '\0');
    qToLittleEndian<quint16>(1, group.data() + 2);
    qToLittleEndian<quint16>(2, group.data() + 4);
    for (int i = 0; i < 2; ++i) {
        char *e = group.data() + 6 + 14 * i;
        // Width and height bytes, then planes 1, 32 bits per pixel, the image's byte size and its
        // resource id, 1 or 2.
        e[0] = e[1] = char(i == 0 ? 16 : 32);
        qToLittleEndian<quint16>(1, e + 4);
        qToLittleEndian<quint16>(32, e + 6);
        qToLittleEndian<quint32>(quint32(icons[i].size()), e + 8);
        qToLittleEndian<quint16>(quint16(i + 1), e + 12);
    }
    const QByteArray parts[3] = {icons[0], icons[1], group};
    for (int i = 0; i < 3; ++i) {
        // Data entries hold RVAs: section RVA 0x1000 plus the 0x200 bytes of directories plus what
        // is already appended.
        r32(0x100 + 16 * i, quint32(0x1000 + 0x200 + data.size()));
        r32(0x100 + 16 * i + 4, quint32(parts[i].size()));
        data += parts[i];
    }
    r += data;
    const int rawSize = int(r.size());
    // Virtual size, RVA 0x1000, raw size and file offset 0x200 make RVAs in the section map to
    // file offsets 0x200 lower.
    u32(section + 8, quint32(rawSize));
    u32(section + 12, 0x1000);
    u32(section + 16, quint32(rawSize));
    u32(section + 20, 0x200);
    f.truncate(0x200);
    return f + r;
}

void TestPictures::programIcons()
{
    const QByteArray program = tinyProgram(filled(16, 16, qRgb(255, 0, 0)), filled(32, 32, qRgb(0, 0, 255)));
    // Index 0 is the first icon group; the last argument picks the image by pixel size.
    const QImage small = programIcon(program, 0, 16), large = programIcon(program, 0, 32);
    QCOMPARE(small.size(), QSize(16, 16));
    QCOMPARE(rgb(small.pixel(8, 8)), QStringLiteral("255,0,0"));
    QCOMPARE(large.size(), QSize(32, 32));
    QCOMPARE(rgb(large.pixel(8, 8)), QStringLiteral("0,0,255"));
    // A negative index selects a group by its resource id, here the group with id 7.
    QCOMPARE(programIcon(program, -7, 32).size(), QSize(32, 32)); // by resource id
    // The file has only one group, so index 1 gives a null image.
    QVERIFY(programIcon(program, 1, 32).isNull());
    // Cut short anywhere, the file gives no icon and no crash.
    for (int cut = 0; cut < program.size(); cut += 37)
        programIcon(program.left(cut), 0, 16);
    // Through readPicture an .EXE path reads the program's icon, with the size word choosing 16
    // pixels.
    QTemporaryDir dir;
    QFile f(dir.filePath("tool.EXE"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(program);
    f.close();
    QCOMPARE(readPicture(f.fileName(), 0, QStringLiteral("小")).image.size(), QSize(16, 16));
    QCOMPARE(readPicture(f.fileName(), 3).status, PictureRead::NotFound);
}

void TestPictures::iconMasks()
{
    // White around, a red ring, white inside the ring.
    QImage picture = filled(5, 5, qRgb(255, 255, 255));
    // The red ring runs along rows and columns 1 and 3, leaving white both outside it and at (2,
    // 2) inside.
    for (int i = 1; i <= 3; ++i)
        for (const QPoint p : {QPoint(i, 1), QPoint(i, 3), QPoint(1, i), QPoint(3, i)})
            picture.setPixel(p, qRgb(255, 0, 0));
    // TopLeft makes the top-left colour, white, transparent everywhere, including the white
    // enclosed by the ring.
    const QImage all = iconFromImage(picture, 0, IconMask::TopLeft);
    QCOMPARE(qAlpha(all.pixel(0, 0)), 0);
    QCOMPARE(all.pixel(2, 2), qRgba(0, 0, 0, 0)); // transparent is black
    QCOMPARE(qAlpha(all.pixel(1, 1)), 255);
    // The Border modes only clear pixels of the chosen colour that connect to the picture's edge,
    // so (2, 2) inside the ring stays opaque.
    const QImage border = iconFromImage(picture, 0, IconMask::TopLeftBorder);
    QCOMPARE(qAlpha(border.pixel(0, 0)), 0);
    QCOMPARE(border.pixel(2, 2), qRgb(255, 255, 255)); // enclosed: stays
    // Colour modes use the given colour, red, instead of the top-left one.
    const QImage red = iconFromImage(picture, qRgb(255, 0, 0), IconMask::Colour);
    QCOMPARE(qAlpha(red.pixel(1, 1)), 0);
    QCOMPARE(qAlpha(red.pixel(0, 0)), 255);
    const QImage redBorder = iconFromImage(picture, qRgb(255, 0, 0), IconMask::ColourBorder);
    QCOMPARE(qAlpha(redBorder.pixel(1, 1)), 255); // the ring touches no border
    // transparentPicture must give exactly the Colour-mode icon, and a null picture stays null.
    QCOMPARE(transparentPicture(picture, qRgb(255, 0, 0)), red);
    QVERIFY(transparentPicture(QImage(), 0).isNull());
}

void TestPictures::greyAndSilhouette()
{
    QImage icon(2, 1, QImage::Format_ARGB32);
    icon.setPixel(0, 0, qRgba(0, 255, 0, 255));
    icon.setPixel(1, 0, qRgba(0, 0, 0, 0));
    const QImage grey = greyIcon(icon);
    // Green 255 gives 153 because grey takes green at 0.6; alpha is kept.
    QCOMPARE(grey.pixel(0, 0), qRgba(153, 153, 153, 255));
    QCOMPARE(qAlpha(grey.pixel(1, 0)), 0);
    QCOMPARE(greyIcon(filled(1, 1, qRgb(255, 255, 255))).pixel(0, 0), qRgb(255, 255, 255));
    // With weights 0.3, 0.6 and 0.1, 10, 20 and 30 contribute 3, 12 and 3, giving 18.
    QCOMPARE(greyIcon(filled(1, 1, qRgb(10, 20, 30))).pixel(0, 0), qRgb(18, 18, 18)); // 3 + 12 + 3
    // The silhouette makes every opaque pixel black and leaves transparent ones transparent.
    const QImage black = silhouetteIcon(icon);
    QCOMPARE(black.pixel(0, 0), qRgba(0, 0, 0, 255));
    QCOMPARE(qAlpha(black.pixel(1, 0)), 0);
}

void TestPictures::ditherAndRegion()
{
    // Within the rectangle from (1, 1), 3 wide and 2 high, blue goes only where x + y is odd, as
    // the rows spell out: (2, 1), (1, 2) and (3, 2).
    QImage image = filled(5, 4, qRgb(255, 255, 255));
    ditherFill(image, QRect(1, 1, 3, 2), QColor(0, 0, 255));
    const QString rows[4] = {"wwwww", "wwbww", "wbwbw", "wwwww"};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            QCOMPARE(image.pixel(x, y) == qRgb(0, 0, 255), rows[y][x] == u'b');

    // A disc on white: the region is the disc, cut to the window.
    QImage disc = filled(21, 21, qRgb(255, 255, 255));
    // The disc has radius 8 around (10, 10), so it spans columns and rows 2 to 18.
    for (int y = 0; y < 21; ++y)
        for (int x = 0; x < 21; ++x)
            if ((x - 10) * (x - 10) + (y - 10) * (y - 10) <= 64)
                disc.setPixel(x, y, qRgb(200, 0, 0));
    // White is the colour left out of the region, and the 21 × 15 window cuts the disc at row 14.
    const QRegion region = regionFromPicture(disc, qRgb(255, 255, 255), QSize(21, 15));
    QVERIFY(region.contains(QPoint(10, 10)));
    QVERIFY(region.contains(QPoint(2, 10)));
    QVERIFY(!region.contains(QPoint(1, 10)));
    QVERIFY(!region.contains(QPoint(0, 0)));
    QVERIFY(!region.contains(QPoint(10, 16))); // beyond the window
    // Columns 2 to 18 give width 17, and rows 2 to 14 under the window give height 13.
    QCOMPARE(region.boundingRect(), QRect(2, 2, 17, 13));
}

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
