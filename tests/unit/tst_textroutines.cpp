/*
 * Exercises the text helpers of the runtime: splitting and searching outside brackets and quotes,
 * checking name characters, picking table columns, reading delimiters, occurrences and kana,
 * mapping option names, and converting colours to and from text and resource tables. Several
 * helpers report failures through rt().error rather than their return value, so tests read the
 * error number and message after the call. init clears that record and the global variables before
 * each test, keeping error checks and variable lookups independent of test order. No QApplication
 * is created.
 */
#include "core/errors.h"
#include "core/routines.h"
#include "core/runtime.h"
#include "core/values.h"
#include "resources/resourcetables.h"
#include "services/colors.h"
#include "services/textroutines.h"

#include <QTest>

using namespace zem;

class TestTextRoutines : public QObject {
    Q_OBJECT
private slots:
    void init();

    void splitBrackets_data();
    void splitBrackets();
    void splitQuotes();
    void textBetween_data();
    void textBetween();
    void nameCharacters_data();
    void nameCharacters();
    void nameReport();

    void tableItems_data();
    void tableItems();
    void negativeColumn();
    void smallTexts();
    void delimiters_data();
    void delimiters();
    void nthOccurrence_data();
    void nthOccurrence();
    void kana_data();
    void kana();
    void options();

    void colorFromText_data();
    void colorFromText();
    void colorEvaluatesItsText();
    void colorNumberOverflow();
    void colorToText_data();
    void colorToText();
    void resourceTables();
};

void TestTextRoutines::init()
{
    // QTest calls init before each test function. Without it, an error left by one test would fail
    // the zero checks of the next.
    rt().error = ErrorRecord();
    // colorEvaluatesItsText assigns a global variable, which must not leak into other lookups.
    rt().globals.clear();
}

void TestTextRoutines::splitBrackets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("parts");
    // Text inside 「」 or （） is never split, a separator at the end leaves an empty last part, and a
    // separator longer than one character is matched whole.
    QTest::newRow("quotes protect") << u"Aの「BのC」のD"_qs << u"の"_qs
                                    << QStringList{u"A"_qs, u"「BのC」"_qs, u"D"_qs};
    QTest::newRow("parentheses protect")
        << u"x（aのb）のy"_qs << u"の"_qs << QStringList{u"x（aのb）"_qs, u"y"_qs};
    QTest::newRow("none") << u"abc"_qs << u"の"_qs << QStringList{u"abc"_qs};
    QTest::newRow("at the end") << u"aの"_qs << u"の"_qs << QStringList{u"a"_qs, QString()};
    QTest::newRow("longer word") << u"1から2から3"_qs << u"から"_qs << QStringList{u"1"_qs, u"2"_qs, u"3"_qs};
}

void TestTextRoutines::splitBrackets()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QStringList, parts);
    QCOMPARE(splitOutsideBrackets(text, QStringView(word)), parts);
}

void TestTextRoutines::splitQuotes()
{
    QString file = u"unset"_qs, third = u"unset"_qs;
    int16_t icon = -1;
    // Each target slot takes the piece at its position, converted to the slot's type. The quotes
    // around the first piece protect its comma and are removed.
    splitOutsideQuotes(u"\"a,b.ico\",3,\"x\""_qs, u",", {file, icon, third});
    QCOMPARE(file, u"a,b.ico"_qs);
    QCOMPARE(icon, int16_t(3));
    QCOMPARE(third, u"x"_qs);

    // A piece that is no number leaves its slot; missing pieces leave theirs.
    file = u"unset"_qs;
    icon = -1;
    third = u"unset"_qs;
    // "big" cannot become an int16_t, so icon keeps -1. With only two pieces, the third slot keeps
    // its old text.
    splitOutsideQuotes(u"pic.bmp,big"_qs, u",", {file, icon, third});
    QCOMPARE(file, u"pic.bmp"_qs);
    QCOMPARE(icon, int16_t(-1));
    QCOMPARE(third, u"unset"_qs);
}

void TestTextRoutines::textBetween_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("expected");
    // Markers inside 「」 are skipped when finding the start, and an end marker inside （） is
    // skipped, so "=f（a=b）=c" yields "f（a=b）". A start of 3 lies past the first "[", so the second
    // pair is used. If either marker is missing, the whole text comes back.
    QTest::newRow("plain") << u"a[b]c"_qs << u"["_qs << u"]"_qs << 0 << u"b"_qs;
    QTest::newRow("marker in quotes skipped") << u"「[x]」[y]"_qs << u"["_qs << u"]"_qs << 0 << u"y"_qs;
    QTest::newRow("end marker in parentheses skipped")
        << u"=f（a=b）=c"_qs << u"="_qs << u"="_qs << 0 << u"f（a=b）"_qs;
    QTest::newRow("from a start") << u"a[b]c[d]"_qs << u"["_qs << u"]"_qs << 3 << u"d"_qs;
    QTest::newRow("no end marker") << u"a[b"_qs << u"["_qs << u"]"_qs << 0 << u"a[b"_qs;
    QTest::newRow("no start marker") << u"ab]"_qs << u"["_qs << u"]"_qs << 0 << u"ab]"_qs;
}

void TestTextRoutines::textBetween()
{
    QFETCH(QString, text);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(int, start);
    QFETCH(QString, expected);
    QCOMPARE(zem::textBetween(text, open, close, start), expected);
}

void TestTextRoutines::nameCharacters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("set");
    QTest::addColumn<bool>("numbersAllowed");
    QTest::addColumn<bool>("forbidden");
    // Set 0 refuses 、, 。 and a name made only of digits unless numbers are allowed, but it accepts
    // の and a digit inside a name. Set 2 also refuses の. Set 1 accepts 、 but refuses ［］.
    QTest::newRow("plain name") << u"ボタン1"_qs << 0 << false << false;
    QTest::newRow("comma") << u"a、b"_qs << 0 << false << true;
    QTest::newRow("full stop") << u"a。"_qs << 0 << false << true;
    QTest::newRow("number") << u"１２"_qs << 0 << false << true;
    QTest::newRow("number allowed") << u"１２"_qs << 0 << true << false;
    QTest::newRow("no is fine for procedures") << u"aのb"_qs << 0 << false << false;
    QTest::newRow("no is refused for objects") << u"aのb"_qs << 2 << false << true;
    QTest::newRow("brackets only: comma fine") << u"a、b"_qs << 1 << false << false;
    QTest::newRow("brackets only: bracket") << u"a［1］"_qs << 1 << false << true;
}

void TestTextRoutines::nameCharacters()
{
    QFETCH(QString, text);
    QFETCH(int, set);
    QFETCH(bool, numbersAllowed);
    QFETCH(bool, forbidden);
    // The integer column is cast straight to NameCharacters, so the rows name each set by its
    // number.
    const NumericNames numbers = numbersAllowed ? NumericNames::Allowed : NumericNames::Refused;
    QCOMPARE(hasForbiddenNameCharacters(text, NameCharacters(set), numbers), forbidden);
}

void TestTextRoutines::nameReport()
{
    // A forbidden character returns true. When a label is given, it also records error 91, whose
    // message is the label followed by a fixed text, CRLF and the offending name.
    QVERIFY(checkNameCharacters(u"aのb"_qs, NameCharacters::PunctuationAndNo, u"オブジェクト名"_qs));
    QCOMPARE(rt().error.number, 91);
    QCOMPARE(rt().error.message, u"オブジェクト名には、指定できない文字が含まれています。\r\naのb"_qs);

    rt().error = ErrorRecord();
    // An empty label still returns true but records nothing.
    QVERIFY(checkNameCharacters(u"aのb"_qs, NameCharacters::PunctuationAndNo, QString()));
    QCOMPARE(rt().error.number, 0); // no name: asked quietly
    // A name without forbidden characters returns false and leaves the error untouched.
    QVERIFY(!checkNameCharacters(u"ab"_qs, NameCharacters::PunctuationAndNo, u"オブジェクト名"_qs));
    QCOMPARE(rt().error.number, 0);
}

void TestTextRoutines::tableItems_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("items");
    // Rows are split at CRLF and items at ",", "、" or "，". Only after splitting does {**} become
    // "," and {//} become "、", so the first row gives "1,000" and "a、b" instead of four items.
    const QString table = u"1{**}000,a{//}b\r\nc\r\nd、e，f"_qs;
    QTest::newRow("all, unescaped") << table << u"すべて"_qs << QStringList{u"1,000"_qs, u"a、b"_qs, u"c"_qs,
                                                                            u"d"_qs,     u"e"_qs,    u"f"_qs};
    // "すべて", "0" and an empty column each return every item of every row, in order.
    QTest::newRow("column 0 is all") << table << u"0"_qs << QStringList{u"1,000"_qs, u"a、b"_qs, u"c"_qs,
                                                                        u"d"_qs,     u"e"_qs,    u"f"_qs};
    QTest::newRow("empty column is all") << u"a,b"_qs << QString() << QStringList{u"a"_qs, u"b"_qs};
    QTest::newRow("first column") << table << u"1"_qs << QStringList{u"1,000"_qs, u"c"_qs, u"d"_qs};
    // Column 2 gives "a、b" from the first row, empty text from the one-item second row, and "e"
    // from the third.
    QTest::newRow("short rows give empty items")
        << table << u"2"_qs << QStringList{u"a、b"_qs, QString(), u"e"_qs};
    // "３列目" is read by its leading number as column 3. Only the third row has a third item, "f",
    // so the other rows give empty text.
    QTest::newRow("column read by ToNumber")
        << table << u"３列目"_qs << QStringList{QString(), QString(), u"f"_qs};
}

void TestTextRoutines::tableItems()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    QFETCH(QStringList, items);
    QCOMPARE(selectItems(table, column), items);
    // Every column here is valid, so no error may be recorded.
    QCOMPARE(rt().error.number, 0);
}

void TestTextRoutines::negativeColumn()
{
    // A negative column returns no items and records error 10, with the column shown as "-2列目".
    QVERIFY(columnItems(u"a,b"_qs, -2).isEmpty());
    QCOMPARE(rt().error.number, 10);
    QCOMPARE(rt().error.message, u"指定した列がありません。\r\n-2列目"_qs);
}

void TestTextRoutines::smallTexts()
{
    // Tabs and CR LF pairs are removed, but a lone CR or LF stays.
    QCOMPARE(removeTabsAndBreaks(u"a\tb\r\nc\rd\ne"_qs), u"abc\rd\ne"_qs);
    QCOMPARE(dropRight(u"abc"_qs, 1), u"ab"_qs);
    // Dropping more than the length gives empty text, and a negative count drops nothing.
    QCOMPARE(dropRight(u"abc"_qs, 5), QString());
    QCOMPARE(dropRight(u"abc"_qs, -1), u"abc"_qs);
    // The text ends at the first NUL character.
    QCOMPARE(trimNull(QStringLiteral("ab") + QChar(0) + QStringLiteral("cd")), u"ab"_qs);
    QCOMPARE(stripQuotes(u"\"a b\""_qs), u"a b"_qs);
    // Quotes are removed only when the text starts and ends with one and is at least two
    // characters long, so a single quote character stays.
    QCOMPARE(stripQuotes(u"\"a"_qs), u"\"a"_qs);
    QCOMPARE(stripQuotes(u"\""_qs), u"\""_qs);
    QCOMPARE(truthText(true), u"1"_qs);
    QCOMPARE(truthText(false), u"0"_qs);
}

void TestTextRoutines::delimiters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("close");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<QString>("expected");
    // The start is 1-based and 0 counts as 1. In "a[b]c[d]e", position 4 is the first "]", so
    // searching from there finds the second pair. Unlike textBetween, a missing marker or nothing
    // between the markers gives empty text.
    QTest::newRow("first pair") << u"a[b]c[d]e"_qs << 1 << u"["_qs << u"]"_qs << false << u"b"_qs;
    QTest::newRow("start 0 counts as 1") << u"a[b]c[d]e"_qs << 0 << u"["_qs << u"]"_qs << false << u"b"_qs;
    QTest::newRow("from a later start") << u"a[b]c[d]e"_qs << 4 << u"["_qs << u"]"_qs << false << u"d"_qs;
    QTest::newRow("empty between") << u"x[]y]"_qs << 1 << u"["_qs << u"]"_qs << false << QString();
    QTest::newRow("no closing") << u"a[b"_qs << 1 << u"["_qs << u"]"_qs << false << QString();
    QTest::newRow("no opening") << u"ab]"_qs << 1 << u"["_qs << u"]"_qs << false << QString();
    // The closing marker is looked for after the whole opening one. In "abxb" the "b" of "ab" is
    // skipped and the next "b" closes, giving "x".
    QTest::newRow("closing searched after the whole opening")
        << u"abxb"_qs << 1 << u"ab"_qs << u"b"_qs << false << u"x"_qs;
    QTest::newRow("exact case") << u"aXbYc"_qs << 1 << u"x"_qs << u"y"_qs << false << QString();
    QTest::newRow("ignoring case") << u"aXbYc"_qs << 1 << u"x"_qs << u"y"_qs << true << u"b"_qs;
}

void TestTextRoutines::delimiters()
{
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(QString, open);
    QFETCH(QString, close);
    QFETCH(bool, ignoreCase);
    QFETCH(QString, expected);
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QCOMPARE(textBetweenDelimiters(text, start, open, close, cs), expected);
}

void TestTextRoutines::nthOccurrence_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("ignoreCase");
    QTest::addColumn<int>("position");
    // The result is the 1-based position of the nth hit, or 0 when there are fewer hits or n is 0.
    // Hits may overlap: "aa" occurs in "aaaa" at 1, 2 and 3, so the third is at 3.
    QTest::newRow("second") << u"a[b]c[d]e"_qs << u"["_qs << 2 << false << 6;
    QTest::newRow("fewer") << u"a[b]c[d]e"_qs << u"["_qs << 3 << false << 0;
    QTest::newRow("zero") << u"a[b"_qs << u"["_qs << 0 << false << 0;
    QTest::newRow("overlapping hits count") << u"aaaa"_qs << u"aa"_qs << 3 << false << 3;
    QTest::newRow("exact case") << u"AbA"_qs << u"a"_qs << 1 << false << 0;
    QTest::newRow("ignoring case") << u"AbA"_qs << u"a"_qs << 2 << true << 3;
}

void TestTextRoutines::nthOccurrence()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(int, n);
    QFETCH(bool, ignoreCase);
    QFETCH(int, position);
    QCOMPARE(zem::nthOccurrence(text, word, n, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive),
             position);
}

void TestTextRoutines::kana_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hiragana");
    QTest::addColumn<bool>("katakana");
    QTest::newRow("hiragana") << u"ぁあいうん"_qs << true << false;
    QTest::newRow("katakana") << u"ァアヴヶ"_qs << false << true;
    // Empty text counts as all hiragana and all katakana. The long vowel mark, ゔ, half-width
    // katakana and a mix of both scripts count as neither.
    QTest::newRow("empty") << QString() << true << true;
    QTest::newRow("long vowel mark is neither") << u"あー"_qs << false << false;
    QTest::newRow("ゔ lies beyond the row") << u"ゔ"_qs << false << false;
    QTest::newRow("half-width katakana") << u"ｱ"_qs << false << false;
    QTest::newRow("mixed") << u"あア"_qs << false << false;
}

void TestTextRoutines::kana()
{
    QFETCH(QString, text);
    QFETCH(bool, hiragana);
    QFETCH(bool, katakana);
    QCOMPARE(isAllKana(text, Kana::Hiragana), hiragana);
    QCOMPARE(isAllKana(text, Kana::Katakana), katakana);
}

void TestTextRoutines::options()
{
    const QStringList orientation{QString(), u"縦"_qs, u"横"_qs};
    // A listed name gives its index; other text is read as a number, full-width digits included,
    // with the fraction dropped, so "2.5" gives 2. An unknown word gives 0, the same as the empty
    // first entry.
    QCOMPARE(optionIndex(u"横"_qs, orientation), 2.0);
    QCOMPARE(optionIndex(u"５"_qs, orientation), 5.0);
    QCOMPARE(optionIndex(u"2.5"_qs, orientation), 2.0);
    QCOMPARE(optionIndex(u"斜め"_qs, orientation), 0.0);
    // An index inside the list gives its entry, while 3 and -1 lie outside it and come back as
    // their number text.
    QCOMPARE(optionName(1, orientation), u"縦"_qs);
    QCOMPARE(optionName(3, orientation), u"3"_qs);
    QCOMPARE(optionName(-1, orientation), u"-1"_qs);
}

void TestTextRoutines::colorFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("color");
    // A colour name is found with or without the 色 suffix, and also in hiragana.
    QTest::newRow("赤") << u"赤"_qs << rgbColor(255, 0, 0);
    QTest::newRow("赤色") << u"赤色"_qs << rgbColor(255, 0, 0);
    QTest::newRow("あかいろ") << u"あかいろ"_qs << rgbColor(255, 0, 0);
    // Six-hex-digit &h text reads as red, green, blue in that order, in either letter case. A
    // ten-character &H value is kept unchanged as a 32-bit number.
    QTest::newRow("&hFF0000 is red") << u"&hFF0000"_qs << rgbColor(255, 0, 0);
    QTest::newRow("&h0000ff is blue") << u"&h0000ff"_qs << rgbColor(0, 0, 255);
    QTest::newRow("ten characters used unchanged") << u"&H80000005"_qs << qint32(0x80000005u);
    // Plain numbers pick palette entries: 1 and 12 give fixed colours, and 16 gives the button
    // face system colour. 255 and negative numbers give 0.
    QTest::newRow("palette 12") << u"12"_qs << rgbColor(255, 0, 0);
    QTest::newRow("palette 1") << u"1"_qs << rgbColor(0, 0, 128);
    QTest::newRow("255 is no palette entry") << u"255"_qs << 0;
    QTest::newRow("negative") << u"-1"_qs << 0;
    QTest::newRow("button face") << u"16"_qs << systemColor(SystemColor::ButtonFace);
    QTest::newRow("selection by name") << u"選択の色"_qs << systemColor(SystemColor::Selection);
    // When a table entry holds more than one line, only the first is used. Lower-case hex digits
    // in the table read the same as upper-case ones.
    QTest::newRow("さくら takes its first line") << u"さくら"_qs << rgbColor(255, 0, 255);
    QTest::newRow("肌") << u"肌"_qs << rgbColor(0xFF, 0xD8, 0xB5);
    QTest::newRow("lower-case table value") << u"ライム"_qs << rgbColor(0xD7, 0xFF, 0x44);
    // After "#" the number is decimal: 65280 is &h00FF00, whose middle byte is green.
    QTest::newRow("decimal number") << u"#65280"_qs << rgbColor(0, 255, 0);
    // A word found in no table gives 0.
    QTest::newRow("unknown word") << u"まだら"_qs << 0;
}

void TestTextRoutines::colorFromText()
{
    QFETCH(QString, text);
    QFETCH(qint32, color);
    QCOMPARE(zem::colorFromText(text), color);
}

void TestTextRoutines::colorEvaluatesItsText()
{
    // The text is evaluated first, so a variable holding 青 gives blue and the quoted 「黄」 gives the
    // colour of its content.
    assign(u"背景"_qs, u"青"_qs);
    QCOMPARE(zem::colorFromText(u"背景"_qs), rgbColor(0, 0, 255));
    QCOMPARE(zem::colorFromText(u"「黄」"_qs), rgbColor(255, 255, 0));
}

void TestTextRoutines::colorNumberOverflow()
{
    // The decimal value is too large for a colour, so the result is 0 and error 43 is recorded.
    QCOMPARE(zem::colorFromText(u"#1e10"_qs), 0);
    QCOMPARE(rt().error.number, 43);
}

void TestTextRoutines::colorToText_data()
{
    QTest::addColumn<qint32>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("red") << rgbColor(255, 0, 0) << u"&hFF0000"_qs;
    QTest::newRow("blue") << rgbColor(0, 0, 255) << u"&h0000FF"_qs;
    QTest::newRow("black") << 0 << u"&h000000"_qs;
    QTest::newRow("mixed") << rgbColor(0xFF, 0xD8, 0xB5) << u"&hFFD8B5"_qs;
    QTest::newRow("system colour") << systemColor(SystemColor::ButtonFace) << u"&h8000000F"_qs;
}

void TestTextRoutines::colorToText()
{
    QFETCH(qint32, color);
    QFETCH(QString, text);
    // Each row must survive the round trip: the text made from a colour reads back as that colour,
    // including the ten-character form of the system colour.
    QCOMPARE(zem::colorToText(color), text);
    QCOMPARE(zem::colorFromText(text), color);
}

void TestTextRoutines::resourceTables()
{
    // Lookups go by table number and entry name. The number lookup returns -1 for a missing name,
    // and the value lookup returns the entry's text, here the same &hFFD8B5 that 肌 reads as above.
    QCOMPARE(resourceTableNumber(206, u"さくら"_qs), 13.0);
    QCOMPARE(resourceTableNumber(206, u"まだら"_qs), -1.0);
    QCOMPARE(resourceTableNumber(201, u"警告"_qs), 48.0);
    QCOMPARE(resourceTableValue(206, u"肌"_qs), u"&hFFD8B5"_qs);
}

QTEST_APPLESS_MAIN(TestTextRoutines)
#include "tst_textroutines.moc"
