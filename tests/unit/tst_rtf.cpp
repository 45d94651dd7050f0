// The RTF codec alone: documents of every format written and read back
// exactly, files of word processors read with their text and basic formats,
// and broken input read as far as it is sound.
#include "services/rtf.h"

#include <QTest>

using namespace zem;

// Registers RtfDocument so it can be a QTest data column, which stores values as QVariant.
Q_DECLARE_METATYPE(zem::RtfDocument)

namespace {

// Makes a run with only the text set, leaving every format field at its default.
RtfRun run(const QString &text)
{
    RtfRun r;
    r.text = text;
    return r;
}

// Wraps one run in a single paragraph; the align values used by the rows are 2 for centre and 1
// for right.
RtfDocument oneRun(const RtfRun &r, int align = 0)
{
    RtfParagraph p;
    p.align = align;
    p.runs = {r};
    return RtfDocument{{p}};
}

// Flattens a document into one line per paragraph with every field spelled out, colour in hex, so
// a failed comparison shows which field differs.
QString describe(const RtfDocument &d)
{
    QStringList out;
    for (const RtfParagraph &p : d.paragraphs) {
        QStringList runs;
        for (const RtfRun &r : p.runs)
            runs << QStringLiteral("[%1|%2|%3|%4|%5%6%7%8%9]")
                        .arg(r.text, r.font)
                        .arg(r.size)
                        .arg(r.color, 0, 16)
                        .arg(r.bold)
                        .arg(r.italic)
                        .arg(r.underline)
                        .arg(r.strike)
                        .arg(r.protect);
        out << QStringLiteral("{a%1 l%2 r%3 f%4 b%5/%6 %7}")
                   .arg(p.align)
                   .arg(p.left)
                   .arg(p.right)
                   .arg(p.first)
                   .arg(p.bullet)
                   .arg(p.bulletIndent)
                   .arg(runs.join(u""));
    }
    return out.join(u"\n");
}

} // namespace

class TestRtf : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void readsWordProcessorFile();
    void brokenInput_data();
    void brokenInput();
};

void TestRtf::roundTrip_data()
{
    QTest::addColumn<RtfDocument>("document");
    // Builds a one-run document from mixed Japanese and ASCII text with a single format change, so
    // each row checks one attribute.
    auto with = [](auto change) {
        RtfRun r = run(QStringLiteral("書式 text"));
        change(r);
        return oneRun(r);
    };
    QTest::newRow("plain ascii") << oneRun(run(QStringLiteral("Hello, world")));
    // Backslash, braces and tab are special in RTF and must be escaped and read back.
    QTest::newRow("specials") << oneRun(run(QStringLiteral("a\\b{c}d\te")));
    QTest::newRow("japanese through cp932") << oneRun(run(QStringLiteral("日本語のテキスト、半角ｶﾅ")));
    // These characters lie outside CP932 and must still come back exactly.
    QTest::newRow("outside cp932") << oneRun(run(QStringLiteral("émoji 😀 한국어 ∮")));
    QTest::newRow("bold") << with([](RtfRun &r) { r.bold = true; });
    QTest::newRow("italic") << with([](RtfRun &r) { r.italic = true; });
    QTest::newRow("underline") << with([](RtfRun &r) { r.underline = true; });
    QTest::newRow("strike") << with([](RtfRun &r) { r.strike = true; });
    QTest::newRow("protect") << with([](RtfRun &r) { r.protect = true; });
    QTest::newRow("size") << with([](RtfRun &r) { r.size = 10.5; });
    QTest::newRow("colour") << with([](RtfRun &r) { r.color = 0x123456; });
    QTest::newRow("font") << with([](RtfRun &r) { r.font = QStringLiteral("ＭＳ 明朝"); });
    // A tab, a C1 control and é in a font name check escaping of font names as well as of run
    // text.
    QTest::newRow("font name with controls and non-CP932 characters")
        << with([](RtfRun &r) { r.font = QStringLiteral("a\tb") + QChar(0x82) + QStringLiteral("é"); });
    QTest::newRow("everything") << with([](RtfRun &r) {
        r.bold = r.italic = r.underline = r.strike = r.protect = true;
        r.size = 24;
        r.color = 0xFF0000;
        r.font = QStringLiteral("Arial");
    });
    QTest::newRow("centre") << oneRun(run(QStringLiteral("c")), 2);
    QTest::newRow("right") << oneRun(run(QStringLiteral("r")), 1);

    RtfDocument mixed;
    RtfParagraph p1;
    p1.left = 150;
    p1.right = 300;
    // A negative first-line indent is a hanging indent.
    p1.first = -75;
    RtfRun a = run(QStringLiteral("赤"));
    a.color = 0xFF0000;
    RtfRun b = run(QStringLiteral("太字"));
    b.bold = true;
    RtfRun c = run(QStringLiteral("青"));
    c.color = 0x0000FF;
    c.font = QStringLiteral("ＭＳ ゴシック");
    p1.runs = {a, b, c};
    RtfParagraph empty;
    RtfParagraph bullet;
    bullet.bullet = true;
    bullet.bulletIndent = 300;
    bullet.left = 450;
    bullet.runs = {run(QStringLiteral("item"))};
    // Repeated bullet paragraphs and repeated empty ones check that none are merged or dropped.
    mixed.paragraphs = {p1, empty, bullet, bullet, empty};
    QTest::newRow("paragraphs, indents, bullets, empty lines") << mixed;
}

void TestRtf::roundTrip()
{
    QFETCH(RtfDocument, document);
    const QByteArray rtf = writeRtf(document);
    // Each byte must be below 0x80, so all non-ASCII text has to be escaped.
    for (const char ch : rtf)
        QVERIFY2(uchar(ch) < 0x80, "the RTF text is 7-bit");
    const RtfDocument back = readRtf(rtf);
    // The describe comparison gives a readable diff; the == check then compares the documents
    // themselves.
    QCOMPARE(describe(back), describe(document));
    QVERIFY(back == document);
    // Written again, it is the same text.
    QCOMPARE(writeRtf(back), rtf);
}

void TestRtf::readsWordProcessorFile()
{
    // As a Windows word processor saves it: a header with tables the reader
    // does not use, \'hh text in CP932, a field, a Unicode character with its
    // fallback, and a trailing paragraph mark.
    const QByteArray file =
        "{\\rtf1\\ansi\\ansicpg932\\deff0\\nouicompat\\deflang1033\\deflangfe1041"
        "{\\fonttbl{\\f0\\fnil\\fcharset128 \\'82\\'6c\\'82\\'72 "
        "\\'96\\'be\\'92\\'a9;}{\\f1\\fswiss\\fcharset0 "
        "Arial{\\*\\panose 020b0604020202020204};}}\r\n"
        "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}\r\n"
        "{\\*\\generator Riched20 10.0.19041}{\\info{\\author someone}}\\viewkind4\\uc1 \r\n"
        "\\pard\\sa200\\sl276\\slmult1\\qc\\f0\\fs32\\'93\\'fa\\'96\\'7b\\b \\'8c\\'ea\\b0\\par\r\n"
        "\\pard\\li720\\ri360\\fi-360\\cf1\\f1\\fs20 red \\cf2\\i blue\\i0\\cf0  "
        "{\\field{\\*\\fldinst{HYPERLINK \"http://x\"}}{\\fldrslt{\\ul link}}}\\u8364?\\par\r\n"
        "{\\pntext\\f0\\'81\\'45\\tab}{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'81\\'45}}"
        "\\pard\\ulnone\\strike bullet\\strike0\\par\r\n"
        "}\r\n";
    // The file has three \par marks before its closing brace, so three paragraphs are expected,
    // with no fourth empty one.
    const RtfDocument d = readRtf(file);
    QCOMPARE(d.paragraphs.size(), 3);
    const RtfParagraph &p0 = d.paragraphs[0];
    // \qc reads as align 2.
    QCOMPARE(p0.align, 2);
    QCOMPARE(p0.runs.size(), 2);
    QCOMPARE(p0.runs[0].text, QStringLiteral("日本"));
    QCOMPARE(p0.runs[0].font, QStringLiteral("ＭＳ 明朝"));
    // \fs counts half-points, so \fs32 gives 16 points.
    QCOMPARE(p0.runs[0].size, 16.0);
    QCOMPARE(p0.runs[1].text, QStringLiteral("語"));
    QVERIFY(p0.runs[1].bold);
    const RtfParagraph &p1 = d.paragraphs[1];
    // Indents come back in the file's own units, unconverted.
    QCOMPARE(p1.left, 720);
    QCOMPARE(p1.right, 360);
    QCOMPARE(p1.first, -360);
    QString text;
    for (const RtfRun &r : p1.runs)
        text += r.text;
    QCOMPARE(text, QStringLiteral("red blue link€"));
    QCOMPARE(p1.runs[0].color, 0xFF0000);
    QCOMPARE(p1.runs[0].font, QStringLiteral("Arial"));
    QCOMPARE(p1.runs[1].color, 0x0000FF);
    QVERIFY(p1.runs[1].italic);
    // The link and the euro may share one run or fill separate runs; either split is accepted.
    QVERIFY(p1.runs.back().text.endsWith(u"link€") || p1.runs.back().text == u"€");
    const RtfParagraph &p2 = d.paragraphs[2];
    QVERIFY(p2.bullet);
    // The \pntext group holding the bullet's own text is not read as run text.
    QCOMPARE(p2.runs.size(), 1);
    QCOMPARE(p2.runs[0].text, QStringLiteral("bullet"));
    QVERIFY(p2.runs[0].strike);
}

void TestRtf::brokenInput_data()
{
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    // Groups still open at the end of the input keep their text.
    QTest::newRow("unclosed groups") << QByteArray("{\\rtf1 {\\b bold {\\i more")
                                     << QStringLiteral("bold more");
    QTest::newRow("extra closing braces") << QByteArray("{\\rtf1 a}}}} b}") << QStringLiteral("a b");
    // The size must be capped; the loop below checks every run against kRtfMaxPoints.
    QTest::newRow("huge font size") << QByteArray("{\\rtf1\\fs999999999999999999 big}")
                                    << QStringLiteral("big");
    QTest::newRow("unknown words skipped")
        << QByteArray("{\\rtf1\\foo\\barbaz12 x{\\*\\unknown y}z\\qq}") << QStringLiteral("xz");
    // \bin4 skips exactly four raw bytes, braces included, so they do not unbalance the groups.
    QTest::newRow("binary junk in \\bin")
        << QByteArray("{\\rtf1 a{\\*\\objdata \\bin4 ") + QByteArray("\x01\x02{}", 4) + QByteArray("\x03}b}")
        << QStringLiteral("ab");
    QTest::newRow("truncated escape") << QByteArray("{\\rtf1 a\\'8") << QStringLiteral("a\b");
    // A hundred thousand open braces with no closing ones must still give the text.
    QTest::newRow("very deep nesting") << QByteArray(100000, '{') + "deep" << QStringLiteral("deep");
    QTest::newRow("negative unicode") << QByteArray("{\\rtf1 \\u-3913?}") << QString(QChar(0xF0B7));
    // A lead byte with no trail byte becomes the replacement character U+FFFD.
    QTest::newRow("lone lead byte") << QByteArray("{\\rtf1 \\'82}") << QString(QChar(0xFFFD));
}

void TestRtf::brokenInput()
{
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    const RtfDocument d = readRtf(rtf);
    QString all;
    for (const RtfParagraph &p : d.paragraphs)
        for (const RtfRun &r : p.runs) {
            all += r.text;
            // Applies to every input, so no broken file can yield an oversized run.
            QVERIFY(r.size <= kRtfMaxPoints);
        }
    QCOMPARE(all, text);
}

QTEST_APPLESS_MAIN(TestRtf)
#include "tst_rtf.moc"
