/*
 * Data-driven Qt tests for the number and item services. parseNumber is checked for which texts
 * count as numbers and what value they give, and numberToText for the text it makes from a double.
 * Single checks cover item escaping, rounding, int32 conversion and the lenient toNumber. Each
 * *_data slot fills a table, and QTest then runs the matching slot once per row, reading the row
 * through QFETCH.
 */
#include "services/items.h"
#include "services/numbers.h"

#include <QTest>

using namespace zem;

class TestNumbers : public QObject {
    Q_OBJECT
private slots:
    void numeric_data();
    void numeric();
    void format_data();
    void format();
    void escapes();
};

// Rows mark the strict parse. Half-width blanks around the text and full-width digits, sign and
// point are accepted. A thousands comma, a lone sign, a dangling exponent, a value past double
// range such as 1e400 and a leading full-width space each reject the text.
void TestNumbers::numeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");
    QTest::newRow("int") << u"42"_qs << true << 42.0;
    QTest::newRow("blanks") << u"  -3.5 "_qs << true << -3.5;
    QTest::newRow("full-width") << u"－１２．５"_qs << true << -12.5;
    QTest::newRow("exponent") << u"1e3"_qs << true << 1000.0;
    QTest::newRow("leading point") << u".5"_qs << true << 0.5;
    QTest::newRow("trailing point") << u"5."_qs << true << 5.0;
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("sign only") << u"-"_qs << false << 0.0;
    QTest::newRow("text") << u"abc"_qs << false << 0.0;
    QTest::newRow("two points") << u"1.2.3"_qs << false << 0.0;
    QTest::newRow("thousands") << u"1,000"_qs << false << 0.0;
    QTest::newRow("bad exponent") << u"1e"_qs << false << 0.0;
    QTest::newRow("overflow") << u"1e400"_qs << false << 0.0;
    QTest::newRow("400 digits") << QString(400, u'9') << false << 0.0;
    QTest::newRow("full-width blank is no blank") << u"　5"_qs << false << 0.0;
}

// value is compared only when the row says numeric, since dereferencing an empty optional is
// undefined.
void TestNumbers::numeric()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);
    const auto v = parseNumber(text);
    QCOMPARE(v.has_value(), numeric);
    if (numeric)
        QCOMPARE(*v, value);
}

// Rows show the format. Up to 15 significant digits print plainly, so 1/3 gives 0.333333333333333
// and 0.1+0.2 gives 0.3. A 16-digit value, 1e15 and 0.00001 switch to a mantissa with E and a
// signed two-digit exponent, while 0.0001 stays plain, and negative zero prints as 0.
void TestNumbers::format_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << u"0"_qs;
    QTest::newRow("negative zero") << -0.0 << u"0"_qs;
    QTest::newRow("third") << 1.0 / 3 << u"0.333333333333333"_qs;
    QTest::newRow("sum") << 500000500000.0 << u"500000500000"_qs;
    QTest::newRow("15 digits") << 123456789012345.0 << u"123456789012345"_qs;
    QTest::newRow("16 digits") << 1234567890123456.0 << u"1.23456789012346E+15"_qs;
    QTest::newRow("1e15") << 1e15 << u"1E+15"_qs;
    QTest::newRow("small") << 0.0001 << u"0.0001"_qs;
    QTest::newRow("smaller") << 0.00001 << u"1E-05"_qs;
    QTest::newRow("negative") << -2.5 << u"-2.5"_qs;
    QTest::newRow("float noise") << 0.1 + 0.2 << u"0.3"_qs;
    QTest::newRow("huge") << 1.5e300 << u"1.5E+300"_qs;
}

void TestNumbers::format()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(numberToText(value), text);
}

void TestNumbers::escapes()
{
    // Commas, ideographic commas, braces and a CR LF pair each become their own brace token, and
    // unescapeItem reverses the mapping.
    QCOMPARE(escapeItem(u"1,000"_qs), u"1{**}000"_qs);
    QCOMPARE(unescapeItem(u"1{**}000"_qs), u"1,000"_qs);
    QCOMPARE(escapeItem(u"a、b"_qs), u"a{//}b"_qs);
    QCOMPARE(escapeItem(u"{x}\r\n"_qs), u"{[}x{]}{*n}"_qs);
    QCOMPARE(unescapeItem(u"{[}x{]}{*n}"_qs), u"{x}\r\n"_qs);
    QCOMPARE(unescapeItem(u"{[}]}"_qs), u"{]}"_qs); // an escaped brace is read once
    QCOMPARE(roundTo15Places(0.1 + 0.2), 0.3);
    // toInt32 rounds halves to the even integer (2.5 to 2, 3.5 to 4) and gives no value beyond 32
    // bits, as 3e9 shows. toNumber, unlike parseNumber, takes a leading number and ignores the
    // rest, giving 0 when there is none.
    QCOMPARE(toInt32(2.5).value(), 2);
    QCOMPARE(toInt32(3.5).value(), 4);
    QVERIFY(!toInt32(3e9).has_value());
    QCOMPARE(toNumber(u"３．５"), 3.5);
    QCOMPARE(toNumber(u"12abc"), 12.0);
    QCOMPARE(toNumber(u"abc"), 0.0);
}

// APPLESS: no QApplication is built, because these helpers need no widgets.
QTEST_APPLESS_MAIN(TestNumbers)
#include "tst_numbers.moc"
