// The encodings service: names, decoders and encoders of the five encodings,
// detection, BASE64, the URL form, byte lists, 変換 and 簡易符号化.
#include "services/ansicodec.h"
#include "services/encodings.h"

#include <QRandomGenerator>
#include <QTest>

using namespace zem;

// Qt Test unit tests for the encodings service, run without a GUI. Each *_data slot fills a table
// of rows (hex or text input, an Encoding, the expected result), and the slot of the same name
// without the suffix fetches each row and compares what the service returns. Declaring Encoding as
// a metatype lets it be a table column. Two round-trip tests build large strings, one from the
// whole code page and one from every UTF-16 unit, then encode and decode them and require the same
// text back. Detection is checked twice for each row: once for the raw counting result and once
// for the final answer, because the two can differ.
Q_DECLARE_METATYPE(zem::Encoding)

namespace {

// Builds a QString unit by unit with no checks, so rows can hold lone surrogate halves, zero units
// and U+FEFF, which ordinary string literals cannot show plainly.
QString units(std::initializer_list<char16_t> list)
{
    QString s;
    for (char16_t c : list)
        s += QChar(c);
    return s;
}

} // namespace

// QTest runs each private slot once, and runs a slot that has a *_data partner once for each row
// of that table.
class TestEncodings : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void decode_data();
    void decode();
    void encode_data();
    void encode();
    void codePageRoundTrips();
    void unicodeRoundTrips();
    void evidence_data();
    void evidence();
    void detect_data();
    void detect();
    void base64();
    void base64Decode_data();
    void base64Decode();
    void url_data();
    void url();
    void byteLists_data();
    void byteLists();
    void packedBytes();
    void convert_data();
    void convert();
    void simpleEncoding();
    void lineEnds_data();
    void lineEnds();
    void downloaded();
};

// The rows show the name rules: case is ignored, full-width letters and the full-width hyphen are
// accepted, and "_" counts like "-". An empty name gives the same code as Shift_JIS. Half-width
// katakana and "SJIS" are unknown.
void TestEncodings::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code"); // -1: unknown
    QTest::newRow("utf-8") << "utf-8" << 3;
    QTest::newRow("full-width") << "ＵＴＦ８" << 3;
    QTest::newRow("underscore") << "UTF_8" << 3;
    QTest::newRow("full-width hyphen") << "ＵＴＦ－８" << 3;
    QTest::newRow("Shift_JIS") << "Shift_JIS" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("euc-jp") << "euc-jp" << 1;
    QTest::newRow("ＥＵＣ") << "ＥＵＣ" << 1;
    QTest::newRow("jis") << "jis" << 2;
    QTest::newRow("unicode") << "Unicode" << 4;
    QTest::newRow("binary") << "バイナリ" << 5;
    QTest::newRow("half-width binary") << "ﾊﾞｲﾅﾘ" << -1;
    QTest::newRow("auto") << "自動" << 99;
    QTest::newRow("abc") << "abc" << -1;
    QTest::newRow("sjis") << "SJIS" << -1;
}

// Turning an empty optional into -1 lets a single int column hold both found names and unknown
// ones.
void TestEncodings::names()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    const std::optional<Encoding> e = encodingFromName(name);
    QCOMPARE(e ? int(*e) : -1, code);
}

// Rows give bytes as hex text so they stay readable; decode() turns them into bytes. Across the
// rows, every decoder except UTF-8 marks a bad byte with U+FFFD, while UTF-8 drops bad bytes
// without a mark.
void TestEncodings::decode_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QString>("text");
    // U+FFFD, the replacement character the decoders put in for a byte or pair they cannot read.
    const QString bad(QChar(0xFFFD));
    QTest::newRow("cp hiragana") << QByteArray("82a0") << Encoding::CodePage << "あ";
    QTest::newRow("cp wave dash") << QByteArray("8160") << Encoding::CodePage << "～";
    QTest::newRow("cp ibm kanji") << QByteArray("fbfc") << Encoding::CodePage << "髙";
    QTest::newRow("cp invalid") << QByteArray("61fd62") << Encoding::CodePage << "a" + bad + "b";
    QTest::newRow("euc hiragana") << QByteArray("a4a2a4a4") << Encoding::Euc << "あい";
    QTest::newRow("euc wave dash") << QByteArray("a1c1") << Encoding::Euc << "～";
    QTest::newRow("euc nec circled") << QByteArray("ada1") << Encoding::Euc << "①";
    QTest::newRow("euc half-width kana") << QByteArray("8eb1") << Encoding::Euc << "ｱ";
    QTest::newRow("euc three-byte") << QByteArray("8ff4fb") << Encoding::Euc << "髙";
    // A bare LF in EUC-JP comes out as CR LF, and an existing CR LF is not doubled.
    QTest::newRow("euc lf") << QByteArray("610a62") << Encoding::Euc << "a\r\nb";
    QTest::newRow("euc cr lf") << QByteArray("610d0a62") << Encoding::Euc << "a\r\nb";
    // A zero byte ends the text, so "bc" after it is lost.
    QTest::newRow("euc zero ends") << QByteArray("61006263") << Encoding::Euc << "a";
    // A lead byte with nothing after it gives one replacement. A lead followed by an ASCII byte
    // gives a replacement and keeps the ASCII byte.
    QTest::newRow("euc lone lead") << QByteArray("61a4") << Encoding::Euc << "a" + bad;
    QTest::newRow("euc lead before ascii") << QByteArray("a461") << Encoding::Euc << bad + "a";
    QTest::newRow("euc unassigned") << QByteArray("a9a1") << Encoding::Euc << bad;
    QTest::newRow("jis kanji") << QByteArray("1b2442242224241b2842") << Encoding::Jis << "あい";
    QTest::newRow("jis ascii") << QByteArray("616263") << Encoding::Jis << "abc";
    QTest::newRow("jis mixed") << QByteArray("1b284261621b244224221b284263") << Encoding::Jis << "abあc";
    QTest::newRow("jis 1978 set") << QByteArray("1b244024221b2842") << Encoding::Jis << "あ";
    QTest::newRow("jis kana set") << QByteArray("1b284931321b284261") << Encoding::Jis << "ｱｲa";
    QTest::newRow("jis eight-bit kana") << QByteArray("b1") << Encoding::Jis << "ｱ";
    // A CR LF inside kanji mode does not reset the mode, so the "2422" after the break is still
    // read as a kanji pair.
    QTest::newRow("jis line break in kanji")
        << QByteArray("1b244224220d0a2422") << Encoding::Jis << "あ\r\nあ";
    QTest::newRow("jis lf") << QByteArray("610a62") << Encoding::Jis << "a\r\nb";
    QTest::newRow("jis x0212") << QByteArray("1b2428442b261b2842") << Encoding::Jis << "ǎ";
    // Rows above 0x7E: the code page's IBM kanji and user-defined characters.
    QTest::newRow("jis ibm kanji") << QByteArray("1b284261"
                                                 "1b2442967e"
                                                 "1b284262")
                                   << Encoding::Jis << "a髙b";
    // The zero byte after the pair ends the text, so no replacement appears for it.
    QTest::newRow("jis ibm kanji 2") << QByteArray("1b2442943300") << Encoding::Jis << "﨑";
    // Row 0x7F starts the user-defined area (7F21 gives U+E000). The pair 987E in the same mode
    // has no mapping and gives U+FFFD.
    QTest::newRow("jis user-defined")
        << QByteArray("1b24427f21987e") << Encoding::Jis << units({0xE000, 0xFFFD});
    // The extended-row byte 0x96 has no second byte of its pair, so it becomes U+FFFD, and the LF
    // after it still becomes CR LF.
    QTest::newRow("jis extended row alone") << QByteArray("1b2442960a") << Encoding::Jis << bad + "\r\n";
    QTest::newRow("jis extended row in ascii") << QByteArray("1b2842967e") << Encoding::Jis << bad + "~";
    // An escape for an unknown set is used up without output; a pair read in that set then gives
    // one U+FFFD.
    QTest::newRow("jis unknown set") << QByteArray("1b242841") << Encoding::Jis << "";
    QTest::newRow("jis unknown set pair") << QByteArray("1b2428412122") << Encoding::Jis << bad;
    // A single byte left over in kanji mode gives U+FFFD, and an ESC as the last byte is dropped.
    QTest::newRow("jis odd byte") << QByteArray("1b244224") << Encoding::Jis << bad;
    QTest::newRow("jis escape at end") << QByteArray("611b") << Encoding::Jis << "a";
    QTest::newRow("utf8 hiragana") << QByteArray("e38182") << Encoding::Utf8 << "あ";
    QTest::newRow("utf8 four bytes") << QByteArray("f09f9880") << Encoding::Utf8 << "😀";
    // UTF-8 drops invalid, cut-short, overlong and out-of-range sequences entirely instead of
    // marking them.
    QTest::newRow("utf8 invalid skipped") << QByteArray("61ff62") << Encoding::Utf8 << "ab";
    QTest::newRow("utf8 cut short") << QByteArray("61e381") << Encoding::Utf8 << "a";
    QTest::newRow("utf8 overlong") << QByteArray("c0afe080af") << Encoding::Utf8 << "";
    QTest::newRow("utf8 above range") << QByteArray("f4908080") << Encoding::Utf8 << "";
    QTest::newRow("utf8 bom") << QByteArray("efbbbf61") << Encoding::Utf8 << "a";
    // Every mark at the start goes: one left behind would be lost on the
    // next read of the text written back.
    QTest::newRow("utf8 two boms") << QByteArray("efbbbfefbbbf61") << Encoding::Utf8 << "a";
    // The invalid 0x80 is dropped first, so the mark after it still counts as being at the start.
    QTest::newRow("utf8 bom after skipped byte") << QByteArray("80efbbbf61") << Encoding::Utf8 << "a";
    QTest::newRow("utf8 bom inside kept")
        << QByteArray("61efbbbf") << Encoding::Utf8 << units({u'a', 0xFEFF});
    // An encoded surrogate half (ED A0 80) is kept as the lone unit D800 rather than rejected.
    QTest::newRow("utf8 lone surrogate") << QByteArray("eda080") << Encoding::Utf8 << units({0xD800});
    // UTF-16 is little-endian: the bytes 42 30 make U+3042.
    QTest::newRow("utf16") << QByteArray("42306100") << Encoding::Unicode << "あa";
    QTest::newRow("utf16 bom") << QByteArray("fffe4230") << Encoding::Unicode << "あ";
    QTest::newRow("utf16 two boms") << QByteArray("fffefffe4230") << Encoding::Unicode << "あ";
    QTest::newRow("utf16 boms only") << QByteArray("fffefffe") << Encoding::Unicode << "";
    QTest::newRow("utf16 bom inside kept")
        << QByteArray("4230fffe") << Encoding::Unicode << units({0x3042, 0xFEFF});
    // A trailing odd byte gives U+FFFD after the last full unit.
    QTest::newRow("utf16 odd") << QByteArray("423061") << Encoding::Unicode << "あ" + bad;
    // Binary decodes to the decimal values of the bytes joined by commas.
    QTest::newRow("binary") << QByteArray("6100ff") << Encoding::Binary << "97,0,255";
    // With Auto, the ESC $ B escape is enough for the decoder to read the bytes as JIS.
    QTest::newRow("auto jis") << QByteArray("1b244224221b2842") << Encoding::Auto << "あ";
}

// fromHex turns the readable hex column into the bytes the decoder gets.
void TestEncodings::decode()
{
    QFETCH(QByteArray, hex);
    QFETCH(Encoding, encoding);
    QFETCH(QString, text);
    QCOMPARE(bytesToText(QByteArray::fromHex(hex), encoding), text);
}

// For JIS, the output starts with the escape for the first character's set, adds an escape only
// when the set changes, and ends in the ASCII set. So "あb" needs no final ESC ( B. Characters an
// encoding cannot hold become "?".
void TestEncodings::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Encoding>("encoding");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("cp wave dash") << "～" << Encoding::CodePage << QByteArray("8160");
    QTest::newRow("cp parallel") << "∥" << Encoding::CodePage << QByteArray("8161");
    QTest::newRow("cp minus") << "－" << Encoding::CodePage << QByteArray("817c");
    QTest::newRow("cp ibm kanji") << "髙" << Encoding::CodePage << QByteArray("fbfc");
    QTest::newRow("cp not held") << "a😀" << Encoding::CodePage << QByteArray("613f");
    QTest::newRow("euc") << "aあ" << Encoding::Euc << QByteArray("61a4a2");
    QTest::newRow("euc kana") << "ｱ" << Encoding::Euc << QByteArray("8eb1");
    QTest::newRow("euc nec") << "①" << Encoding::Euc << QByteArray("ada1");
    QTest::newRow("euc three-byte") << "髙" << Encoding::Euc << QByteArray("8ff4fb");
    QTest::newRow("euc not held") << "😀" << Encoding::Euc << QByteArray("3f");
    QTest::newRow("euc line break") << "a\r\nb" << Encoding::Euc << QByteArray("610d0a62");
    QTest::newRow("jis starts with kanji") << "あい" << Encoding::Jis
                                           << QByteArray("1b244224222424"
                                                         "1b2842");
    QTest::newRow("jis starts with letter") << "aあ" << Encoding::Jis
                                            << QByteArray("1b284261"
                                                          "1b24422422"
                                                          "1b2842");
    QTest::newRow("jis ends in ascii") << "あb" << Encoding::Jis
                                       << QByteArray("1b24422422"
                                                     "1b284262");
    // Half-width kana is written as its 8-bit byte in the ASCII set (ESC ( B then B1), not through
    // a kana-set escape.
    QTest::newRow("jis kana") << "ｱ" << Encoding::Jis << QByteArray("1b2842b1");
    QTest::newRow("jis ibm kanji") << "a髙b" << Encoding::Jis
                                   << QByteArray("1b284261"
                                                 "1b2442967e"
                                                 "1b284262");
    QTest::newRow("jis ibm kanji 2") << "﨑" << Encoding::Jis
                                     << QByteArray("1b24429433"
                                                   "1b2842");
    // U+7E8A has two codes, the NEC-selected EDxx and the IBM FAxx; the code page writes the latter.
    QTest::newRow("jis nec-selected ibm") << "纊" << Encoding::Jis
                                          << QByteArray("1b2442933d"
                                                        "1b2842");
    QTest::newRow("jis user-defined") << units({0xE000}) << Encoding::Jis
                                      << QByteArray("1b24427f21"
                                                    "1b2842");
    // The "?" for the emoji sits after the ESC ( B that the leading "a" already opened.
    QTest::newRow("jis not in the code page") << "a😀" << Encoding::Jis << QByteArray("1b2842613f");
    // A zero unit ends the text, so the "b" after it is not written and no closing escape is
    // needed.
    QTest::newRow("jis zero ends") << units({u'a', 0, u'b'}) << Encoding::Jis << QByteArray("1b284261");
    // Empty text gives no bytes at all, not even an escape.
    QTest::newRow("jis empty") << "" << Encoding::Jis << QByteArray();
    QTest::newRow("utf8") << "aあ" << Encoding::Utf8 << QByteArray("61e38182");
    QTest::newRow("utf8 pair") << "😀" << Encoding::Utf8 << QByteArray("f09f9880");
    // A lone low half is written as its own three-byte sequence ED B0 80, which the decoder keeps
    // as D800-style lone units.
    QTest::newRow("utf8 lone surrogate") << units({0xDC00, u'a'}) << Encoding::Utf8 << QByteArray("edb08061");
    QTest::newRow("utf16") << "あa" << Encoding::Unicode << QByteArray("42306100");
    // Binary reads a comma list back into bytes; text that is not a list gives no bytes.
    QTest::newRow("binary") << "97,98" << Encoding::Binary << QByteArray("6162");
    QTest::newRow("binary no list") << "x" << Encoding::Binary << QByteArray();
}

void TestEncodings::encode()
{
    QFETCH(QString, text);
    QFETCH(Encoding, encoding);
    QFETCH(QByteArray, hex);
    // Comparing hex strings makes a failure print readable hex instead of raw bytes.
    QCOMPARE(textToBytes(text, encoding).toHex(), hex);
}

// Every character of the code page survives the code page, UTF-8, UTF-16
// and JIS; EUC-JP holds all but the user-defined ones.
void TestEncodings::codePageRoundTrips()
{
    // Starts with printable ASCII and the single-byte half-width kana, then adds every two-byte
    // character.
    QString jis;
    for (int b = 0x20; b < 0x7F; ++b)
        jis += QChar(b);
    for (int b = 0xA1; b <= 0xDF; ++b)
        jis += fromAnsi(QByteArray(1, char(b)));
    QString ibm, userDefined;
    // Tries every lead and trail pair. A pair is kept only if it decodes to one non-replacement
    // unit that encodes back to the same pair, so a character with two codes is counted once.
    // Leads from 0xFA go to ibm, leads 0xF0 to 0xF9 go to userDefined, and the rest go to jis.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char bytes[2] = {char(lead), char(trail)};
            const QByteArray pair(bytes, 2);
            const QString c = fromAnsi(pair);
            if (c.size() != 1 || c[0] == QChar(0xFFFD) || toAnsi(c) != pair)
                continue;
            (lead >= 0xFA ? ibm : lead >= 0xF0 ? userDefined : jis) += c;
        }
    }
    // These lower bounds make sure the round trips below cover full tables rather than a nearly
    // empty set.
    QVERIFY(jis.size() > 7000 && ibm.size() > 300 && userDefined.size() > 1000);
    // The CR LF is already in the form every decoder returns, so it must come back unchanged
    // through each encoding.
    jis += QStringLiteral("\r\nend");
    const QString all = jis + ibm + userDefined;
    // Pairs each encoding with the exact text it must give back after encoding and decoding.
    const struct {
        Encoding encoding;
        QString text;
    } cases[] = {{Encoding::CodePage, all},
                 {Encoding::Utf8, all},
                 {Encoding::Unicode, all},
                 {Encoding::Euc, jis + ibm},
                 {Encoding::Jis, all}};
    for (const auto &c : cases) {
        const QString back = bytesToText(textToBytes(c.text, c.encoding), c.encoding);
        // On a mismatch, finds the first differing index and reports that character as four hex
        // digits (0 if the original ended first), so the failure names one character instead of
        // printing thousands.
        if (back != c.text) {
            qsizetype i = 0;
            while (i < c.text.size() && i < back.size() && c.text[i] == back[i])
                ++i;
            QFAIL(qPrintable(QStringLiteral("encoding %1 differs at U+%2")
                                 .arg(int(c.encoding))
                                 .arg(i < c.text.size() ? c.text[i].unicode() : 0, 4, 16, QChar(u'0'))));
        }
    }
    // What they cannot hold becomes "?".
    QCOMPARE(bytesToText(textToBytes(u"😀", Encoding::Jis), Encoding::Jis), "?");
    // The first user-defined character has no EUC-JP code and comes back as "?".
    QCOMPARE(bytesToText(textToBytes(userDefined.left(1), Encoding::Euc), Encoding::Euc), "?");
}

// UTF-8 and UTF-16 keep every UTF-16 unit: pairs, lone halves, controls.
void TestEncodings::unicodeRoundTrips()
{
    // Every BMP unit from 1 up is added one by one, so all surrogate halves appear, mostly
    // unpaired.
    QString all;
    for (char32_t c = 1; c < 0x10000; ++c)
        all += QChar(char16_t(c));
    // Stepping by 0x3FF from 0x10000 gives 1026 code points. The last is 0x10000 + 1025 × 0x3FF =
    // 0x10FFFF, so the top code point is included.
    for (char32_t c = 0x10000; c < 0x110000; c += 0x3FF)
        all += QString::fromUcs4(&c, 1);
    // A high half and a low half split by "x" check that lone halves on both sides of a letter
    // survive.
    all += units({0xDBFF, u'x', 0xDC00});
    QCOMPARE(bytesToText(textToBytes(all, Encoding::Utf8), Encoding::Utf8), all);
    QCOMPARE(bytesToText(textToBytes(all, Encoding::Unicode), Encoding::Unicode), all);
}

// Rows pin exact counter values, not just which counter is highest. A change to any weight fails
// here before it can change what detect() returns.
void TestEncodings::evidence_data()
{
    QTest::addColumn<QByteArray>("hex");
    QTest::addColumn<QList<int>>("counters"); // UTF-8, EUC, Shift-JIS
    QTest::newRow("euc 法律") << QByteArray("cba1cea7") << QList<int>{0, 0, -2};
    QTest::newRow("utf8 あいうえお") << QByteArray("e38182e38184e38186e38188e3818a") << QList<int>{4, -13, 5};
    // A sequence counts only when it ends before the last two bytes.
    QTest::newRow("sequence at the end") << QByteArray("c3a978") << QList<int>{0, 0, 0};
    QTest::newRow("sequence before the end") << QByteArray("c3a97879") << QList<int>{1, -1, -1};
    // Continuation bytes are looked at again on their own.
    QTest::newRow("continuations again") << QByteArray("e381827878") << QList<int>{1, -3, 1};
    QTest::newRow("broken sequence") << QByteArray("e3817878") << QList<int>{0, -1, 1};
    // The last byte is never looked at.
    QTest::newRow("a1 last") << QByteArray("78a1") << QList<int>{0, 0, 0};
    QTest::newRow("a1 first") << QByteArray("a178") << QList<int>{-1, 1, -1};
    QTest::newRow("8e kana") << QByteArray("8eb1") << QList<int>{-1, 1, -1};
    QTest::newRow("8f other") << QByteArray("8fe978") << QList<int>{0, 0, 0};
    QTest::newRow("ascii") << QByteArray("616263") << QList<int>{0, 0, 0};
}

void TestEncodings::evidence()
{
    QFETCH(QByteArray, hex);
    QFETCH(QList<int>, counters);
    // None of these rows has an ESC byte or an FF FE start, and immediate must stay false for each
    // one.
    const EncodingEvidence e = countEncodingEvidence(QByteArray::fromHex(hex));
    QVERIFY(!e.immediate);
    QCOMPARE((QList<int>{e.utf8, e.euc, e.shiftJis}), counters);
}

// The counting's own answer and the one detection gives: they differ where
// the bytes' form settles what the counting gets wrong.
void TestEncodings::detect_data()
{
    // The counted column is what EncodingEvidence::counted() gives; the encoding column is what
    // detectEncoding gives. The euc and utf8 helpers build their bytes with the service's own
    // encoders, whose output the encode rows fix.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Encoding>("counted");
    QTest::addColumn<Encoding>("encoding");
    const auto euc = [](const char16_t *text) { return textToBytes(QStringView(text), Encoding::Euc); };
    const auto utf8 = [](const char16_t *text) { return textToBytes(QStringView(text), Encoding::Utf8); };
    const Encoding cp = Encoding::CodePage;
    QTest::newRow("ascii") << QByteArray("plain text\r\n") << cp << cp;
    QTest::newRow("empty") << QByteArray() << cp << cp;
    QTest::newRow("jis escape") << QByteArray("ab\x1b$B$\"\x1b(B") << Encoding::Jis << Encoding::Jis;
    // An escape cut off at the end still gives JIS, both when counted and when detected.
    QTest::newRow("jis escape at end") << QByteArray("ab\x1b$") << Encoding::Jis << Encoding::Jis;
    QTest::newRow("utf16 bom") << QByteArray("\xff\xfe\x42\x30", 4) << Encoding::Unicode << Encoding::Unicode;
    QTest::newRow("euc kana 8e") << QByteArray("\x8e\xb1\x8e\xb2xx") << Encoding::Euc << Encoding::Euc;
    QTest::newRow("euc 8e fe") << QByteArray("a\x8e\xfe") << Encoding::Euc << Encoding::Euc;
    // A 0xFE byte gives EUC-JP when another byte follows it, but not when it is last (next row),
    // which matches the rule that the last byte is never looked at.
    QTest::newRow("byte fe") << QByteArray("a\xfe"
                                           "b")
                             << Encoding::Euc << Encoding::Euc;
    QTest::newRow("byte fe last") << QByteArray("ab\xfe") << cp << cp;

    // EUC-JP. Only 0xA1 (punctuation) and 0x8E move the counters apart;
    // kana and kanji bytes of 0xC0 and up count for UTF-8.
    QTest::newRow("euc 法律") << QByteArray("\xcb\xa1\xce\xa7") << Encoding::Euc << Encoding::Euc;
    QTest::newRow("euc with punctuation") << euc(u"あ、い。う") << Encoding::Euc << Encoding::Euc;
    // Counting alone picks the code page for short EUC kanji, and detection corrects it to EUC-JP.
    QTest::newRow("euc kanji") << euc(u"漢字") << cp << Encoding::Euc;
    QTest::newRow("euc kanji 2") << euc(u"学生") << cp << Encoding::Euc;
    QTest::newRow("euc kanji 3") << euc(u"日本語") << cp << Encoding::Euc;
    QTest::newRow("euc long kanji") << euc(u"日本国民正当選挙国会代表者行動") << Encoding::Utf8
                                    << Encoding::Euc;
    QTest::newRow("euc hiragana") << euc(u"あ") << cp << Encoding::Euc;
    QTest::newRow("euc katakana") << euc(u"ア") << cp << Encoding::Euc;
    QTest::newRow("euc kana") << euc(u"かな") << cp << Encoding::Euc;
    QTest::newRow("euc long kana") << euc(u"ひらがなとカタカナのまざったぶんしょう") << Encoding::Utf8
                                   << Encoding::Euc;
    QTest::newRow("euc mixed") << euc(u"今日は良い天気ですね") << Encoding::Utf8 << Encoding::Euc;
    QTest::newRow("euc mixed with punctuation")
        << euc(u"漢字とかな、カナ。") << Encoding::Utf8 << Encoding::Euc;
    QTest::newRow("euc long mixed")
        << euc(u"吾輩は猫である。名前はまだ無い。\r\nどこで生れたかとんと見当がつかぬ。") << Encoding::Utf8
        << Encoding::Euc;

    // UTF-8. Continuation bytes 0x80..0xA0 count for Shift-JIS and 0xA1 for
    // EUC-JP, and a text's last character never counts for UTF-8.
    QTest::newRow("utf8 hiragana") << utf8(u"あ") << cp << Encoding::Utf8;
    QTest::newRow("utf8 kana") << QByteArray("\xe3\x81\x82\xe3\x81\x84") << cp << Encoding::Utf8;
    QTest::newRow("utf8 long hiragana") << utf8(u"あいうえお") << cp << Encoding::Utf8;
    QTest::newRow("utf8 mixed kana") << utf8(u"ひらがなとカタカナのまざったぶんしょう") << Encoding::Utf8
                                     << Encoding::Utf8;
    QTest::newRow("utf8 kana 0xa1") << utf8(u"ちちち") << Encoding::Utf8 << Encoding::Utf8;
    QTest::newRow("utf8 katakana") << utf8(u"テスト") << cp << Encoding::Utf8;
    QTest::newRow("utf8 long katakana") << utf8(u"アイウエオ") << Encoding::Utf8 << Encoding::Utf8;
    QTest::newRow("utf8 kanji") << utf8(u"漢") << cp << Encoding::Utf8;
    // The 0xA1 continuation bytes push the counting toward EUC-JP, and detection still returns
    // UTF-8.
    QTest::newRow("utf8 kanji 0xa1") << utf8(u"渡辺") << Encoding::Euc << Encoding::Utf8;
    QTest::newRow("utf8 long kanji") << utf8(u"漢字の読み書き") << Encoding::Utf8 << Encoding::Utf8;
    // A trailing lone E3 lead byte does not stop detection from choosing UTF-8.
    QTest::newRow("utf8 cut at the end")
        << QByteArray("\xe6\xbc\xa2\xe5\xad\x97\xe3") << Encoding::Utf8 << Encoding::Utf8;
    QTest::newRow("utf8 latin") << utf8(u"straße") << cp << Encoding::Utf8;
    QTest::newRow("utf8 latin 2") << utf8(u"café au lait") << Encoding::Utf8 << Encoding::Utf8;

    // The code page.
    QTest::newRow("shift-jis") << toAnsi(u"あいう、えお。") << cp << cp;
    QTest::newRow("shift-jis kanji") << toAnsi(u"漢字") << cp << cp;
    QTest::newRow("shift-jis 5c trail") << toAnsi(u"表示") << cp << cp;
    QTest::newRow("shift-jis mixed") << toAnsi(u"漢字とかな、カナ。～①") << cp << cp;
    QTest::newRow("shift-jis half-width") << toAnsi(u"ｺﾝﾆﾁﾊ") << cp << cp;
    QTest::newRow("shift-jis half-width 2") << toAnsi(u"半角ｶﾅ") << cp << cp;
    // A lone 0xA1 followed by ASCII is counted as EUC-JP, but detection keeps the code page.
    QTest::newRow("shift-jis a1 alone") << QByteArray("\xa1x") << Encoding::Euc << cp;
    QTest::newRow("ascii and a lead byte") << QByteArray("abc\xe3") << cp << cp;
}

void TestEncodings::detect()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Encoding, counted);
    QFETCH(Encoding, encoding);
    // Both checks on every row show whether counting alone would get the answer.
    QCOMPARE(countEncodingEvidence(bytes).counted(), counted);
    QCOMPARE(detectEncoding(bytes), encoding);
}

void TestEncodings::base64()
{
    // Padding: three bytes give four characters, two give three plus "=", and one gives two plus
    // "==".
    QCOMPARE(base64Encode("abc"), "YWJj");
    QCOMPARE(base64Encode("ab"), "YWI=");
    QCOMPARE(base64Encode("a"), "YQ==");
    QCOMPARE(base64Encode(""), "");
    // 54 bytes fill one line of 72 characters; one more byte starts a second.
    QCOMPARE(base64Encode(QByteArray(54, 'x')).size(), 72);
    const QString two = base64Encode(QByteArray(55, 'x'));
    QCOMPARE(two.indexOf(u'\r'), 72);
    QCOMPARE(two.mid(72, 2), "\r\n");
    // Random bytes of lengths 0, 1, 2, 3 and beyond cover every padding case in the round trip.
    for (int size : {0, 1, 2, 3, 100, 1000}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &b : bytes)
            b = char(QRandomGenerator::global()->bounded(256));
        // The zem:: prefix is needed because the member slot base64Decode would otherwise hide the
        // service function.
        QCOMPARE(zem::base64Decode(base64Encode(bytes)), bytes);
    }
}

void TestEncodings::base64Decode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // The rows show decoding skips line breaks, blanks and full-width letters, accepts missing
    // padding, stops at the first "=", and drops a single leftover character because six bits
    // cannot make a byte.
    QTest::newRow("abc") << "YWJj" << QByteArray("abc");
    QTest::newRow("line break inside") << "YW\r\nJj" << QByteArray("abc");
    QTest::newRow("blanks") << " Y W J j " << QByteArray("abc");
    QTest::newRow("padding") << "YWI=" << QByteArray("ab");
    QTest::newRow("no padding") << "YQ" << QByteArray("a");
    QTest::newRow("one character") << "Y" << QByteArray();
    QTest::newRow("stops at =") << "YWJj=YWJj" << QByteArray("abc");
    QTest::newRow("full-width skipped") << "ＹＷＪｊYWJj" << QByteArray("abc");
}

void TestEncodings::base64Decode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    // Qualified for the same reason as in base64(): the slot's own name would hide the function.
    QCOMPARE(zem::base64Decode(text), bytes);
}

void TestEncodings::url_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("url");
    // The rows show the URL form: a blank becomes "+", the bytes @, letters, digits, *, -, . and _
    // stay as they are, and every other byte becomes "%" with two uppercase hex digits.
    QTest::newRow("blank") << toAnsi(u"a b") << "a+b";
    QTest::newRow("utf8") << textToBytes(u"あ", Encoding::Utf8) << "%E3%81%82";
    QTest::newRow("kept") << QByteArray("@AZaz09*-._") << "@AZaz09*-._";
    QTest::newRow("escaped") << QByteArray("[~/?&=%+") << "%5B%7E%2F%3F%26%3D%25%2B";
    // After the two-byte character 82 A0, the following "a" comes out as %61, while the "b" after
    // the blank is kept.
    QTest::newRow("after a high byte") << toAnsi(u"あa b") << "%82%A0%61+b";
    QTest::newRow("control") << QByteArray("\r\n") << "%0D%0A";
}

void TestEncodings::url()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, url);
    QCOMPARE(urlEncode(bytes), url);
}

void TestEncodings::byteLists_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    // The rows show that "、" separates items like ",", full-width digits are read, the values run
    // from 0 to 255, and an empty list is Ok with no bytes.
    QTest::newRow("plain") << "97,98,99" << int(ByteListStatus::Ok) << QByteArray("abc");
    QTest::newRow("japanese commas") << "97、98" << int(ByteListStatus::Ok) << QByteArray("ab");
    QTest::newRow("full-width digits") << "９７" << int(ByteListStatus::Ok) << QByteArray("a");
    // Halves round to the even neighbour: 96.5 gives 96 ("`") and 97.5 gives 98 ("b").
    QTest::newRow("rounded") << "96.5,97.5" << int(ByteListStatus::Ok) << QByteArray("`b");
    QTest::newRow("empty") << "" << int(ByteListStatus::Ok) << QByteArray();
    QTest::newRow("zero and 255") << "0,255" << int(ByteListStatus::Ok) << QByteArray("\x00\xff", 2);
    QTest::newRow("256") << "1,256" << int(ByteListStatus::OutOfRange) << QByteArray();
    QTest::newRow("negative") << "-1" << int(ByteListStatus::OutOfRange) << QByteArray();
    QTest::newRow("word") << "1,a" << int(ByteListStatus::NotNumber) << QByteArray();
    // An empty item between two commas is NotNumber, not a zero.
    QTest::newRow("empty item") << "1,,2" << int(ByteListStatus::NotNumber) << QByteArray();
}

void TestEncodings::byteLists()
{
    QFETCH(QString, list);
    QFETCH(int, status);
    QFETCH(QByteArray, bytes);
    QByteArray got;
    // The bytes are compared only when the status is Ok, so error rows carry an empty placeholder.
    QCOMPARE(int(bytesFromList(list, got)), status);
    if (status == int(ByteListStatus::Ok))
        QCOMPARE(got, bytes);
}

void TestEncodings::packedBytes()
{
    // Two bytes go into each unit with the first byte low: "ab" gives 0x6261. An odd last byte
    // gets its own unit with a zero high byte.
    QCOMPARE(packBytes("abc"), units({0x6261, 0x0063}));
    QCOMPARE(packBytes(""), "");
    // Packed two bytes per unit, this gives D800 (a lone high half), FEFF (not at the start, so
    // not dropped as a mark) and 0180.
    const QByteArray even("\x00\xd8\xff\xfe\x80\x01", 6);
    QCOMPARE(unpackBytes(packBytes(even)), even);
    // A lone surrogate of packed bytes leaves by UTF-16 as it came.
    QCOMPARE(textToBytes(packBytes(even), Encoding::Unicode), even);
}

void TestEncodings::convert_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    // Results are packed bytes, two to a unit, so unpackBytes(...).toHex() shows the encoded
    // bytes.
    QTest::addColumn<QByteArray>("packedHex"); // the result's bytes
    // Codes 1, 2, 3 and 4 select EUC-JP, JIS, UTF-8 and the packed code page; code 0 is ordinary
    // text, so converting 0 to 0 gives the same text back.
    QTest::newRow("same") << "あa" << 0 << 0 << unpackBytes(u"あa").toHex();
    QTest::newRow("to euc") << "あ" << 0 << 1 << QByteArray("a4a2");
    QTest::newRow("to jis") << "あ" << 0 << 2 << QByteArray("1b244224221b2842");
    // あ is E3 81 82 in UTF-8. These three bytes pack into 0x81E3 and 0x0082, which unpack to e3 81
    // 82 00; the final zero is padding from the odd length.
    QTest::newRow("to utf8") << "あ" << 0 << 3 << QByteArray("e3818200");
    QTest::newRow("to code page") << "あ" << 0 << 4 << QByteArray("82a0");
    // A source in EUC-JP, JIS or UTF-8 is text whose code-page bytes are the
    // encoded bytes, as reading such a file in the code page gives it.
    QTest::newRow("from euc") << fromAnsi(QByteArray::fromHex("a4a2a4a4")) << 1 << 0
                              << unpackBytes(u"あい").toHex();
    QTest::newRow("from jis") << fromAnsi(QByteArray::fromHex("1b244224221b2842")) << 2 << 0
                              << unpackBytes(u"あ").toHex();
    // Source code 4 expects packed bytes, unlike EUC-JP and JIS, which arrive as code-page text.
    QTest::newRow("from packed code page")
        << packBytes(QByteArray::fromHex("82a0")) << 4 << 0 << unpackBytes(u"あ").toHex();
    QTest::newRow("euc to utf8") << fromAnsi(QByteArray::fromHex("a4a2")) << 1 << 3 << QByteArray("e3818200");
}

void TestEncodings::convert()
{
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QByteArray, packedHex);
    const std::optional<QString> result = convertEncoded(text, from, to);
    // Every row must convert; an empty optional fails before the unpack.
    QVERIFY(result);
    QCOMPARE(unpackBytes(*result).toHex(), packedHex);
}

void TestEncodings::simpleEncoding()
{
    const QString texts[] = {QStringLiteral("Hello, World! 123"), QStringLiteral("あいうえお漢字ｱｲｳ～①"),
                             QStringLiteral("mixed テキスト\r\nwith 😀 and \t tabs"),
                             // ¬ is written as the code of ￢, which reads back as ￢.
                             QStringLiteral("¬￢～"), QString()};
    // Keys include 0, negatives and the ends of the 16-bit range. For each key and text, the
    // encoding must keep the length, encoding twice must give the original back, and control
    // characters must stay in place.
    for (int key : {0, 1, 100, 974, 992, 5000, -1, -32768, 32767}) {
        for (const QString &t : texts) {
            const QString once = simpleEncode(t, key);
            QCOMPARE(once.size(), t.size());
            QCOMPARE(simpleEncode(once, key), t);
            // No line break, tab or other control character appears or goes.
            for (qsizetype i = 0; i < t.size(); ++i)
                QCOMPARE(once[i].unicode() < 0x20, t[i].unicode() < 0x20);
        }
    }
    // Key 0 mirrors printable ASCII: " " <-> "~", "a" <-> "=".
    QCOMPARE(simpleEncode(u" a~", 0), "~= ");
    // This checks that at least one key changes non-ASCII text.
    QVERIFY(simpleEncode(u"あいう", 992) != "あいう");
}

void TestEncodings::lineEnds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("read");
    // Lone LFs and lone CRs become CR LF when no CR LF comes first, and text with no break is
    // unchanged.
    QTest::newRow("lf") << "a\nb\n"
                        << "a\r\nb\r\n";
    QTest::newRow("cr lf") << "a\r\nb"
                           << "a\r\nb";
    QTest::newRow("cr") << "a\rb\r"
                        << "a\r\nb\r\n";
    QTest::newRow("none") << "ab"
                          << "ab";
    // The first break decides; lone LFs after CR LF stay (quoted breaks of a CSV cell).
    QTest::newRow("cr lf then lf") << "a\r\nb\nc"
                                   << "a\r\nb\nc";
    // Breaks that are already CR LF are not doubled.
    QTest::newRow("lf then cr lf") << "a\nb\r\nc\rd"
                                   << "a\nb\r\nc\r\nd";
}

void TestEncodings::lineEnds()
{
    QFETCH(QString, text);
    QFETCH(QString, read);
    QCOMPARE(lineEndsAsRead(text), read);
}

void TestEncodings::downloaded()
{
    // An uppercase HTTP-EQUIV meta naming EUC-JP is followed with no encoding given, and the
    // body's LF comes back as CR LF.
    const QByteArray euc = QByteArray("<html><head><META HTTP-EQUIV=\"Content-Type\" "
                                      "CONTENT=\"text/html; charset=EUC-JP\"></head>\n") +
                           textToBytes(u"日本語\n", Encoding::Euc);
    QVERIFY(decodeDownloaded(euc, std::nullopt).endsWith(QStringLiteral("日本語\r\n")));
    // The whole page, meta included, is written in JIS, and a lowercase iso-2022-jp charset is
    // recognised.
    const QByteArray jis = textToBytes(u"<meta http-equiv=\"content-type\" content=\"text/html; "
                                       u"charset=iso-2022-jp\">あ",
                                       Encoding::Jis);
    QVERIFY(decodeDownloaded(jis, std::nullopt).endsWith(u'あ'));
    QVERIFY(decodeDownloaded(textToBytes(u"<meta charset=\"utf-8\">あ", Encoding::Utf8), std::nullopt)
                .endsWith(u'あ'));
    // A given encoding is used directly, and the lone CR becomes CR LF.
    QCOMPARE(decodeDownloaded(textToBytes(u"a\rb", Encoding::Euc), Encoding::Euc), "a\r\nb");
    // Code-page bytes with no charset declaration keep their lone LF, unlike the EUC-JP page
    // above.
    QCOMPARE(decodeDownloaded(toAnsi(u"a\nb"), std::nullopt), "a\nb");
    QCOMPARE(decodeDownloaded(textToBytes(u"い", Encoding::Jis), Encoding::Auto), "い");
    // Binary gives the decimal byte list, as in decode.
    QCOMPARE(decodeDownloaded("ab", Encoding::Binary), "97,98");
}

// Makes a main that runs every slot without a GUI application. The .moc include after it is needed
// because the Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestEncodings)
#include "tst_encodings.moc"
