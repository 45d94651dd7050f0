/*
 * Table-driven checks of formatValue, which formats a value given as text with a format string,
 * and of formatPercent and formatCurrency on doubles. format passes each row to formatValue and
 * writes "(none)" when it returns no value, so an empty expected string means an empty result, not
 * a missing one. Rows go from digit placeholders and rounding through percent, exponents, sections
 * and named formats to dates, times and text placeholders. percentAndCurrency formats the same
 * number with both helpers, and QTEST reads each expected string straight from its named column.
 */
#include "services/formatting.h"

#include <QTest>

using namespace zem;

class TestFormatting : public QObject {
    Q_OBJECT
private slots:
    void format_data();
    void format();
    void percentAndCurrency_data();
    void percentAndCurrency();
};

void TestFormatting::format_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");

    // Digit placeholders, grouping and rounding (half away from zero, on the
    // fifteen significant digits the number shows).
    QTest::newRow("grouping, two decimals") << u"1234.5"_qs << u"#,##0.00"_qs << u"1,234.50"_qs;
    // Halves round away from zero for either sign: 2.5 gives 3 and -2.5 gives -3.
    QTest::newRow("half away from zero") << u"2.5"_qs << u"0"_qs << u"3"_qs;
    QTest::newRow("negative half away") << u"-2.5"_qs << u"0"_qs << u"-3"_qs;
    QTest::newRow("decimal half up") << u"0.125"_qs << u"0.00"_qs << u"0.13"_qs;
    // 1.005 is stored slightly below 1.005 in binary, but its fifteen-digit form is
    // 1.00500000000000, so the half rounds up to 1.01.
    QTest::newRow("shown digits decide") << u"1.005"_qs << u"0.00"_qs << u"1.01"_qs;
    // 999.996 rounds to 1000.00, which adds a digit and so a grouping comma.
    QTest::newRow("carry into a new digit") << u"999.996"_qs << u"#,##0.00"_qs << u"1,000.00"_qs;
    QTest::newRow("zero padding") << u"5"_qs << u"000"_qs << u"005"_qs;
    // # prints no zero digit, so zero formats to an empty string rather than to no result.
    QTest::newRow("# shows no zero") << u"0"_qs << u"#"_qs << QString();
    // # before the point drops the leading 0 of 0.5.
    QTest::newRow("# before the point") << u"0.5"_qs << u"#.##"_qs << u".5"_qs;
    // 0.## on a whole number keeps the point with nothing after it.
    QTest::newRow("point without decimals stays") << u"1"_qs << u"0.##"_qs << u"1."_qs;
    QTest::newRow("# drops trailing zeros only") << u"1.5"_qs << u"0.0#"_qs << u"1.5"_qs;
    // Digits beyond the placeholders are all kept.
    QTest::newRow("more digits than placeholders") << u"123456"_qs << u"00"_qs << u"123456"_qs;
    QTest::newRow("literal among digits") << u"1234567"_qs << u"000-0000"_qs << u"123-4567"_qs;
    QTest::newRow("digits after leading literal") << u"12.5"_qs << u"$.00"_qs << u"$12.50"_qs;
    QTest::newRow("literal after") << u"5"_qs << u"0円"_qs << u"5円"_qs;
    QTest::newRow("quoted literal") << u"1234"_qs << u"\"合計 \"#,##0"_qs << u"合計 1,234"_qs;
    QTest::newRow("escaped placeholder") << u"7"_qs << u"\\#0"_qs << u"#7"_qs;
    // A comma right before the point or the end divides by 1000 for each comma: 1234567 / 1000 =
    // 1234.567, shown as 1,235; two commas give 1.234567, shown as 1.2.
    QTest::newRow("scaled by thousands") << u"1234567"_qs << u"#,##0,"_qs << u"1,235"_qs;
    QTest::newRow("scaled twice") << u"1234567"_qs << u"0,,.0"_qs << u"1.2"_qs;
    // 1e20 prints every digit with groups instead of switching to an exponent.
    QTest::newRow("large number") << u"1e20"_qs << u"#,##0"_qs << u"100,000,000,000,000,000,000"_qs;
    // -0.001 rounds to 0.00, and a zero result gets no minus sign.
    QTest::newRow("negative rounds to zero: no sign") << u"-0.001"_qs << u"0.00"_qs << u"0.00"_qs;
    // Full-width digits are read as the number 1234.
    QTest::newRow("full-width digits are a number") << u"１２３４"_qs << u"#,##0"_qs << u"1,234"_qs;

    // Percent and exponents.
    QTest::newRow("percent") << u"0.256"_qs << u"0.0%"_qs << u"25.6%"_qs;
    // 12345 is 1.2345E+04, cut to two decimals.
    QTest::newRow("exponent") << u"12345"_qs << u"0.00E+00"_qs << u"1.23E+04"_qs;
    QTest::newRow("small exponent") << u"0.00012345"_qs << u"0.00E+00"_qs << u"1.23E-04"_qs;
    // E- and e- print a sign only for negative exponents.
    QTest::newRow("E- hides the plus") << u"12345"_qs << u"0.00e-00"_qs << u"1.23e04"_qs;
    // 99999 is 9.9999E+04, which rounds to 10.00 and carries into 1.00E+05.
    QTest::newRow("exponent carry") << u"99999"_qs << u"0.00E+00"_qs << u"1.00E+05"_qs;
    QTest::newRow("zero with exponent") << u"0"_qs << u"0.0E+0"_qs << u"0.0E+0"_qs;

    // Sections: positive; negative; zero.
    QTest::newRow("negative section") << u"-5"_qs << u"0;(0)"_qs << u"(5)"_qs;
    QTest::newRow("zero section") << u"0"_qs << u"0;(0);ゼロ"_qs << u"ゼロ"_qs;
    // An empty negative section falls back to the first section with the minus: -5.
    QTest::newRow("empty negative section") << u"-5"_qs << u"0;;ゼロ"_qs << u"-5"_qs;
    // The quoted ; is a literal between two placeholders: 5 fills the last one and the first pads
    // with 0.
    QTest::newRow("quoted semicolon") << u"5"_qs << u"0\";\"0"_qs << u"0;5"_qs;

    // Named formats.
    QTest::newRow("Standard") << u"1234.5"_qs << u"Standard"_qs << u"1,234.50"_qs;
    QTest::newRow("Fixed, any case") << u"1234.5"_qs << u"fixed"_qs << u"1234.50"_qs;
    QTest::newRow("Percent") << u"0.5"_qs << u"Percent"_qs << u"50.00%"_qs;
    QTest::newRow("Scientific") << u"1234.5"_qs << u"Scientific"_qs << u"1.23E+03"_qs;
    // Currency shows yen with no decimals, rounding 1234.5 up to 1,235.
    QTest::newRow("Currency") << u"1234.5"_qs << u"Currency"_qs << u"￥1,235"_qs;
    // 0 reads as No, and -1 reads as On.
    QTest::newRow("Yes/No") << u"0"_qs << u"Yes/No"_qs << u"No"_qs;
    QTest::newRow("On/Off") << u"-1"_qs << u"On/Off"_qs << u"On"_qs;
    // General Number drops the trailing zero: 1234.50 becomes 1234.5.
    QTest::newRow("General Number") << u"1234.50"_qs << u"General Number"_qs << u"1234.5"_qs;

    // Dates and times.
    QTest::newRow("date parts") << u"2024/1/5"_qs << u"yyyy/mm/dd"_qs << u"2024/01/05"_qs;
    // 5 January 2024 is a Friday, shown as 金 by aaa and as 金曜日 by aaaa.
    QTest::newRow("Japanese date") << u"2024/1/5"_qs << u"yyyy年m月d日（aaa）"_qs << u"2024年1月5日（金）"_qs;
    QTest::newRow("weekday names") << u"2024/1/5"_qs << u"aaaa ddd dddd"_qs << u"金曜日 Fri Friday"_qs;
    // oooo gives the month number followed by 月.
    QTest::newRow("month names") << u"2024/1/5"_qs << u"mmm mmmm oooo"_qs << u"Jan January 1月"_qs;
    // mm means minutes when it follows hours or comes before seconds; n always means minutes.
    QTest::newRow("mm after hh is minutes")
        << u"2024/1/5 13:04:05"_qs << u"yyyy/mm/dd hh:mm:ss"_qs << u"2024/01/05 13:04:05"_qs;
    QTest::newRow("m before s is minutes") << u"13:04:05"_qs << u"m:ss"_qs << u"4:05"_qs;
    QTest::newRow("n for minutes") << u"13:04:05"_qs << u"h時n分"_qs << u"13時4分"_qs;
    QTest::newRow("AM/PM") << u"2024/1/5 13:04:05"_qs << u"h:mm AM/PM"_qs << u"1:04 PM"_qs;
    // Hour 0 on a 12-hour clock is shown as 12.
    QTest::newRow("am/pm lower") << u"0:30"_qs << u"hh am/pm"_qs << u"12 am"_qs;
    // 午後 in the input is read as the afternoon, and AMPM prints it in Japanese.
    QTest::newRow("AMPM in Japanese") << u"午後1:05"_qs << u"AMPM h:nn"_qs << u"午後 1:05"_qs;
    QTest::newRow("A/P") << u"9:00"_qs << u"hA/P"_qs << u"9A"_qs;
    // ggg gives the era's full name, gg its first character and g its letter; e is the year within
    // the era.
    QTest::newRow("era") << u"2024/1/5"_qs << u"ggge年"_qs << u"令和6年"_qs;
    // The era changes between 1989/1/7, the last day of 昭和 (year 64), and 1989/1/8, 平成 1;
    // 2019/4/30 is still 平成 31.
    QTest::newRow("era's last day") << u"1989/1/7"_qs << u"ggge"_qs << u"昭和64"_qs;
    QTest::newRow("era's first day") << u"1989/1/8"_qs << u"gge g"_qs << u"平1 H"_qs;
    QTest::newRow("two-digit era year") << u"2019/4/30"_qs << u"ggg ee"_qs << u"平成 31"_qs;
    // 2024 is a leap year, so 31 December is day 366, in the fourth quarter.
    QTest::newRow("quarter, day of year") << u"2024/12/31"_qs << u"q y"_qs << u"4 366"_qs;
    // w counts weekdays from Sunday as 1, so Friday is 6.
    QTest::newRow("weekday number") << u"2024/1/5"_qs << u"w"_qs << u"6"_qs;
    // Weeks start on Sunday: Saturday 6 January is still week 1, and Sunday 7 January begins week
    // 2.
    QTest::newRow("week of year") << u"2024/1/7"_qs << u"ww"_qs << u"2"_qs;
    QTest::newRow("week of year: first week") << u"2024/1/6"_qs << u"ww"_qs << u"1"_qs;
    QTest::newRow("two-digit year") << u"2024/1/5"_qs << u"yy"_qs << u"24"_qs;
    // ddddd is the short date and dddddd the long date; ttttt is the long time with seconds.
    QTest::newRow("short and long date")
        << u"2024/1/5"_qs << u"ddddd|dddddd"_qs << u"2024/01/05|2024年1月5日"_qs;
    QTest::newRow("long time") << u"9:05"_qs << u"ttttt"_qs << u"9:05:00"_qs;
    // c shows the date, the time or both, depending on what the value holds.
    QTest::newRow("c: date only") << u"2024/1/5"_qs << u"c"_qs << u"2024/01/05"_qs;
    QTest::newRow("c: time only") << u"10:20"_qs << u"c"_qs << u"10:20:00"_qs;
    QTest::newRow("c: both") << u"2024/1/5 10:20"_qs << u"c"_qs << u"2024/01/05 10:20:00"_qs;
    // Quoted text and a backslash-escaped d print literally; only the last d is the day.
    QTest::newRow("quoted and escaped letters") << u"2024/1/5"_qs << u"\"day\" \\d: d"_qs << u"day d: 5"_qs;
    // When the year comes last, the first number is the month: 1/2/2008 is 2 January.
    QTest::newRow("month first when the year is last")
        << u"1/2/2008"_qs << u"yyyy-mm-dd"_qs << u"2008-01-02"_qs;
    QTest::newRow("Japanese date text") << u"２０２４年１月５日"_qs << u"yyyymmdd"_qs << u"20240105"_qs;
    // A number is read as a date serial: the whole part counts days and .5 is noon, so 45296.5 is
    // 2024/01/05 12:00; the date with format 0 gives 45296 back.
    QTest::newRow("number as a date serial")
        << u"45296.5"_qs << u"yyyy/mm/dd h:nn"_qs << u"2024/01/05 12:00"_qs;
    QTest::newRow("date as a number") << u"2024/1/5"_qs << u"0"_qs << u"45296"_qs;
    QTest::newRow("General Date") << u"2024/1/5 12:00"_qs << u"General Date"_qs << u"2024/01/05 12:00:00"_qs;
    QTest::newRow("Long Date") << u"2024/1/5 12:00"_qs << u"Long Date"_qs << u"2024年1月5日"_qs;
    QTest::newRow("Short Date") << u"2024/1/5 12:00"_qs << u"short date"_qs << u"2024/01/05"_qs;
    QTest::newRow("Short Time") << u"2024/1/5 9:05"_qs << u"Short Time"_qs << u"09:05"_qs;
    // Medium Time uses a 12-hour clock with 午後 after the time: 13:05 becomes 01:05 午後.
    QTest::newRow("Medium Time") << u"13:05"_qs << u"Medium Time"_qs << u"01:05 午後"_qs;
    QTest::newRow("Long Time") << u"13:05"_qs << u"Long Time"_qs << u"13:05:00"_qs;

    // Texts.
    QTest::newRow("@ fills from the right") << u"123"_qs << u"@@@@@"_qs << u"  123"_qs;
    QTest::newRow("! fills from the left") << u"abc"_qs << u"!@@@@@"_qs << u"abc  "_qs;
    // & places do not pad.
    QTest::newRow("& leaves nothing") << u"abc"_qs << u"&&&&&"_qs << u"abc"_qs;
    // Characters beyond the places are all kept, between the literals.
    QTest::newRow("more characters than places") << u"abcdef"_qs << u"(@@@)"_qs << u"(abcdef)"_qs;
    QTest::newRow("literals among places") << u"1234567"_qs << u"@@@-@@@@"_qs << u"123-4567"_qs;
    // > upper-cases and < lower-cases; with four places, the three letters get one leading space.
    QTest::newRow("upper case") << u"abc"_qs << u">"_qs << u"ABC"_qs;
    QTest::newRow("lower case with places") << u"ABC"_qs << u"<@@@@"_qs << u" abc"_qs;
    // An empty text uses the second section.
    QTest::newRow("empty text's section") << QString() << u"@;(なし)"_qs << u"(なし)"_qs;
    // Text that is not a number passes through a number format unchanged; an empty value stays
    // empty, and an empty format returns the value as given, trailing zero included.
    QTest::newRow("text with a number format") << u"abc"_qs << u"0.00"_qs << u"abc"_qs;
    QTest::newRow("empty value") << QString() << u"0"_qs << QString();
    QTest::newRow("empty format") << u"12.50"_qs << QString() << u"12.50"_qs;
}

void TestFormatting::format()
{
    QFETCH(QString, value);
    QFETCH(QString, format);
    QFETCH(QString, expected);
    // value_or turns no result into (none), which no row expects.
    QCOMPARE(formatValue(value, format).value_or(u"(none)"_qs), expected);
}

void TestFormatting::percentAndCurrency_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("percent");
    QTest::addColumn<QString>("currency");
    // formatPercent shows two decimals with grouping; formatCurrency rounds yen to whole units.
    QTest::newRow("half") << 0.5 << u"50.00%"_qs << u"￥1"_qs;
    QTest::newRow("grouped") << 1234.5 << u"123,450.00%"_qs << u"￥1,235"_qs;
    // -0.1234 yen rounds to zero and loses its sign, while -1234.5 keeps the minus in front of the
    // yen sign.
    QTest::newRow("negative, yen rounding to nothing") << -0.1234 << u"-12.34%"_qs << u"￥0"_qs;
    QTest::newRow("zero") << 0.0 << u"0.00%"_qs << u"￥0"_qs;
    QTest::newRow("negative yen") << -1234.5 << u"-123,450.00%"_qs << u"-￥1,235"_qs;
}

void TestFormatting::percentAndCurrency()
{
    QFETCH(double, value);
    // QTEST compares against the row's percent column here and the currency column on the next
    // line.
    QTEST(formatPercent(value), "percent");
    QTEST(formatCurrency(value), "currency");
}

// No GUI is needed, so no QApplication is created.
QTEST_APPLESS_MAIN(TestFormatting)
#include "tst_formatting.moc"
