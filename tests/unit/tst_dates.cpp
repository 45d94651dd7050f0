// The date model and the random generator behind the number and date functions.
#include "services/dates.h"
#include "services/random.h"

#include <QTest>

#include <bit>
#include <cmath>
#include <ctime>

using namespace zem;

namespace {

// Gives a u16string_view over the QString's own UTF-16 buffer without copying it. The view is good
// only while that QString lives unchanged, which holds for the locals it is used on here.
std::u16string_view view(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())};
}

// Turns a u16string result of the dates functions back into a QString for QCOMPARE.
QString text(const std::u16string &s)
{
    return QString::fromStdU16String(s);
}

// A date text of the test tables read back; a date written in a table is
// always valid, so a failure to read it fails the test.
double serial(const QString &date)
{
    // The year 2010 is passed as the current year for dates written without one, which is why 1/2
    // reads as 2010/01/02.
    const std::optional<double> value = dates::parse(view(date), 2010);
    if (!value)
        qFatal("table date %s does not read", qPrintable(date));
    return *value;
}

// Maps a unit word such as 年, 月, 日, 時, 分, 秒 or 週 to its dates::Unit. The optional is read
// directly, so the tables may hold only words that unitOf accepts.
dates::Unit unit(const QString &word)
{
    return *dates::unitOf(view(word));
}

} // namespace

// Each table row sends a value through one of the dates functions and compares its text form, so a
// row fails when either the arithmetic or the formatting changes.
class TestDates : public QObject {
    Q_OBJECT
private slots:
    void fromDate_data();
    void fromDate();
    void textForms_data();
    void textForms();
    void parse_data();
    void parse();
    void add_data();
    void add();
    void difference_data();
    void difference();
    void weekday_data();
    void weekday();
    void timeCarries();
    void localClockFollowsTz();
    void randomRepeats();
};

// The serial model counts 1899/12/30 as day 0. Months and days out of range carry into the next
// unit, so month 13 of 2008 is 2009/01 and day 0 of March is the last day of February. Two-digit
// years below 30 fall in the 2000s and the rest in the 1900s. Dates outside 0100/01/01 to
// 9999/12/31 give no value.
void TestDates::fromDate_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << 2008 << 1 << 2 << u"2008/01/02"_qs;
    QTest::newRow("month 13") << 2008 << 13 << 1 << u"2009/01/01"_qs;
    QTest::newRow("month 0") << 2008 << 0 << 1 << u"2007/12/01"_qs;
    QTest::newRow("month -1") << 2008 << -1 << 15 << u"2007/11/15"_qs;
    QTest::newRow("day 0") << 2008 << 1 << 0 << u"2007/12/31"_qs;
    QTest::newRow("leap February end") << 2008 << 3 << 0 << u"2008/02/29"_qs;
    QTest::newRow("common February end") << 2007 << 3 << 0 << u"2007/02/28"_qs;
    QTest::newRow("1900 is no leap year") << 1900 << 3 << 0 << u"1900/02/28"_qs;
    QTest::newRow("2000 is a leap year") << 2000 << 3 << 0 << u"2000/02/29"_qs;
    QTest::newRow("day 366 of a leap year") << 2008 << 1 << 366 << u"2008/12/31"_qs;
    QTest::newRow("day 32") << 2008 << 1 << 32 << u"2008/02/01"_qs;
    QTest::newRow("two-digit year 8") << 8 << 1 << 2 << u"2008/01/02"_qs;
    QTest::newRow("two-digit year 29") << 29 << 1 << 1 << u"2029/01/01"_qs;
    QTest::newRow("two-digit year 30") << 30 << 1 << 1 << u"1930/01/01"_qs;
    QTest::newRow("first date") << 100 << 1 << 1 << u"0100/01/01"_qs;
    QTest::newRow("last date") << 9999 << 12 << 31 << u"9999/12/31"_qs;
    QTest::newRow("after the last date") << 9999 << 12 << 32 << QString();
    QTest::newRow("before the first date") << 100 << 1 << 0 << QString();
    QTest::newRow("negative year") << -5 << 1 << 1 << QString();
    // A serial with no day part prints as a time alone, so day 0 reads 0:00:00 while the day
    // before it prints as a date.
    QTest::newRow("day 0 of the model is a time") << 1899 << 12 << 30 << u"0:00:00"_qs;
    QTest::newRow("the day before") << 1899 << 12 << 29 << u"1899/12/29"_qs;
}

void TestDates::fromDate()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, expected);
    const std::optional<double> date = dates::fromDate(year, month, day);
    // An empty expected text marks a row where fromDate must give no value.
    QCOMPARE(date ? text(dates::toText(*date)) : QString(), expected);
}

// The whole part of a serial is the day and the fraction is the time of day: 39448 is 2008/01/01,
// and 3723/86400 adds 1:02:03. The usual form drops an empty date or time and leaves the hour
// unpadded, while the clock forms always pad and use month-day-year.
void TestDates::textForms_data()
{
    QTest::addColumn<double>("serial");
    QTest::addColumn<QString>("usual");
    QTest::addColumn<QString>("clockDate");
    QTest::addColumn<QString>("clockTime");
    QTest::newRow("day 0 midnight") << 0.0 << u"0:00:00"_qs << u"12-30-1899"_qs << u"00:00:00"_qs;
    QTest::newRow("day 0 noon") << 0.5 << u"12:00:00"_qs << u"12-30-1899"_qs << u"12:00:00"_qs;
    QTest::newRow("midnight") << 39448.0 << u"2008/01/01"_qs << u"01-01-2008"_qs << u"00:00:00"_qs;
    QTest::newRow("date and time") << 39448.0 + 3723.0 / 86400 << u"2008/01/01 1:02:03"_qs << u"01-01-2008"_qs
                                   << u"01:02:03"_qs;
    // For negative serials the sign covers only the whole part, so -1.25 is day -1 (1899/12/29) at
    // 6:00, not at 18:00.
    QTest::newRow("before day 0: sign covers the day")
        << -1.25 << u"1899/12/29 6:00:00"_qs << u"12-29-1899"_qs << u"06:00:00"_qs;
    QTest::newRow("negative fraction on day 0")
        << -0.25 << u"6:00:00"_qs << u"12-30-1899"_qs << u"06:00:00"_qs;
    // Times round to the nearest second: 1.9999999 is within a second of day 2, so it becomes
    // 1900/01/01 at midnight.
    QTest::newRow("rounds to the next day")
        << 1.9999999 << u"1900/01/01"_qs << u"01-01-1900"_qs << u"00:00:00"_qs;
    // A serial past the last date the model holds, or NaN, gives empty text in all three forms.
    QTest::newRow("out of range") << 2958466.0 << QString() << QString() << QString();
    QTest::newRow("not a number") << std::nan("") << QString() << QString() << QString();
}

void TestDates::textForms()
{
    QFETCH(double, serial);
    QFETCH(QString, usual);
    QFETCH(QString, clockDate);
    QFETCH(QString, clockTime);
    QCOMPARE(text(dates::toText(serial)), usual);
    QCOMPARE(text(dates::clockDateText(serial)), clockDate);
    QCOMPARE(text(dates::clockTimeText(serial)), clockTime);
}

// Each input is parsed with 2010 as the current year and printed back in the usual form. An empty
// expected text means parse must refuse the input.
void TestDates::parse_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected"); // empty: no date
    QTest::newRow("y/m/d") << u"2008/1/2"_qs << u"2008/01/02"_qs;
    QTest::newRow("padded") << u"2008/01/02"_qs << u"2008/01/02"_qs;
    QTest::newRow("hyphens") << u"2008-1-2"_qs << u"2008/01/02"_qs;
    QTest::newRow("two-digit year") << u"08/1/2"_qs << u"2008/01/02"_qs;
    QTest::newRow("two-digit year 1900s") << u"99/12/31"_qs << u"1999/12/31"_qs;
    // A four-digit last number is read as the year, which gives month/day/year order.
    QTest::newRow("month/day/year") << u"12/31/2008"_qs << u"2008/12/31"_qs;
    QTest::newRow("kanji") << u"2008年1月2日"_qs << u"2008/01/02"_qs;
    QTest::newRow("kanji year and month") << u"2008年3月"_qs << u"2008/03/01"_qs;
    QTest::newRow("year and month") << u"2008/3"_qs << u"2008/03/01"_qs;
    // Without a year, the current year passed to parse (2010) is used. Without a day, as in the
    // two rows before, the 1st is used.
    QTest::newRow("month and day: this year") << u"1/2"_qs << u"2010/01/02"_qs;
    QTest::newRow("kanji month and day") << u"1月2日"_qs << u"2010/01/02"_qs;
    QTest::newRow("full-width") << u"２００８／１／２"_qs << u"2008/01/02"_qs;
    QTest::newRow("full-width kanji") << u"２００８年１２月３１日"_qs << u"2008/12/31"_qs;
    QTest::newRow("date and time") << u"2008/1/2 10:20:30"_qs << u"2008/01/02 10:20:30"_qs;
    QTest::newRow("full-width blank between")
        << u"２００８／１／２　１０：２０"_qs << u"2008/01/02 10:20:00"_qs;
    QTest::newRow("kanji date and time") << u"2008年1月2日 10時20分30秒"_qs << u"2008/01/02 10:20:30"_qs;
    QTest::newRow("blanks around") << u"  2008/1/2  "_qs << u"2008/01/02"_qs;
    QTest::newRow("time") << u"10:20"_qs << u"10:20:00"_qs;
    QTest::newRow("time with seconds") << u"10:20:30"_qs << u"10:20:30"_qs;
    QTest::newRow("kanji time") << u"10時20分"_qs << u"10:20:00"_qs;
    QTest::newRow("kanji hour") << u"7時"_qs << u"7:00:00"_qs;
    // 午後 before the time, or pm after it, adds 12 hours. 12 AM is midnight, 12 PM stays noon, and
    // 13 with PM is refused.
    QTest::newRow("afternoon") << u"午後1:05"_qs << u"13:05:00"_qs;
    QTest::newRow("PM after") << u"1:05 pm"_qs << u"13:05:00"_qs;
    QTest::newRow("12 AM") << u"12:00 AM"_qs << u"0:00:00"_qs;
    QTest::newRow("12 PM") << u"午後12:00"_qs << u"12:00:00"_qs;
    QTest::newRow("midnight") << u"0:00:00"_qs << u"0:00:00"_qs;
    QTest::newRow("last moment") << u"9999/12/31 23:59:59"_qs << u"9999/12/31 23:59:59"_qs;
    QTest::newRow("first date") << u"100/1/1"_qs << u"0100/01/01"_qs;
    QTest::newRow("leap day") << u"2008/2/29"_qs << u"2008/02/29"_qs;
    QTest::newRow("2000/2/29") << u"2000/2/29"_qs << u"2000/02/29"_qs;
    QTest::newRow("no leap day 2007") << u"2007/2/29"_qs << QString();
    QTest::newRow("no leap day 1900") << u"1900/2/29"_qs << QString();
    QTest::newRow("February 30") << u"2008/2/30"_qs << QString();
    QTest::newRow("April 31") << u"2008/4/31"_qs << QString();
    QTest::newRow("month 13") << u"2008/13/1"_qs << QString();
    QTest::newRow("day 0") << u"2008/1/0"_qs << QString();
    QTest::newRow("year 10000") << u"10000/1/1"_qs << QString();
    // Each part is checked against its range, so hour 24 or minute 60 is refused rather than
    // carried as fromDateAndTime would.
    QTest::newRow("hour 24") << u"24:00"_qs << QString();
    QTest::newRow("minute 60") << u"10:60"_qs << QString();
    QTest::newRow("13 PM") << u"13:00 PM"_qs << QString();
    // The date must use one separator throughout, and only blanks may follow it.
    QTest::newRow("mixed separators") << u"2008/1-2"_qs << QString();
    QTest::newRow("trailing text") << u"2008/1/2 x"_qs << QString();
    // A bare number is not read as a serial.
    QTest::newRow("number") << u"40000"_qs << QString();
    QTest::newRow("negative") << u"-2008/1/2"_qs << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("word") << u"今日"_qs << QString();
    QTest::newRow("half a time") << u"10:"_qs << QString();
    QTest::newRow("digits beyond any part") << u"1234567890/1/1"_qs << QString();
}

void TestDates::parse()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    const std::optional<double> date = dates::parse(view(input), 2010);
    QCOMPARE(date ? text(dates::toText(*date)) : QString(), expected);
}

// Adding months or years keeps the day but clamps it to the end of a shorter month, so 2008/1/31
// plus one month gives 2008/02/29. The amount is cut toward zero, and smaller units carry across
// days and years. A result outside the range, or an amount too large, gives no value.
void TestDates::add_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("expected");
    QTest::newRow("month to a shorter leap month") << u"月"_qs << 1.0 << u"2008/1/31"_qs << u"2008/02/29"_qs;
    QTest::newRow("month to a shorter month") << u"月"_qs << 1.0 << u"2007/1/31"_qs << u"2007/02/28"_qs;
    QTest::newRow("month back") << u"月"_qs << -1.0 << u"2008/3/31"_qs << u"2008/02/29"_qs;
    QTest::newRow("months across the year end") << u"月"_qs << 12.0 << u"2008/5/15"_qs << u"2009/05/15"_qs;
    QTest::newRow("month keeps the time")
        << u"月"_qs << 1.0 << u"2008/1/31 10:00"_qs << u"2008/02/29 10:00:00"_qs;
    // From a leap day, one year lands on 28 February, but four years land on the next leap day.
    QTest::newRow("year from a leap day") << u"年"_qs << 1.0 << u"2008/2/29"_qs << u"2009/02/28"_qs;
    QTest::newRow("years to a leap day") << u"年"_qs << 4.0 << u"2008/2/29"_qs << u"2012/02/29"_qs;
    QTest::newRow("day across the year end") << u"日"_qs << 1.0 << u"2008/12/31"_qs << u"2009/01/01"_qs;
    QTest::newRow("day back to a leap day") << u"日"_qs << -1.0 << u"2008/3/1"_qs << u"2008/02/29"_qs;
    QTest::newRow("amount cut toward zero") << u"日"_qs << 1.9 << u"2008/1/1"_qs << u"2008/01/02"_qs;
    QTest::newRow("negative amount cut toward zero")
        << u"日"_qs << -1.9 << u"2008/1/1"_qs << u"2007/12/31"_qs;
    QTest::newRow("hour across midnight")
        << u"時"_qs << 1.0 << u"2008/12/31 23:30"_qs << u"2009/01/01 0:30:00"_qs;
    QTest::newRow("minute back over the year")
        << u"分"_qs << -1.0 << u"2008/1/1"_qs << u"2007/12/31 23:59:00"_qs;
    QTest::newRow("seconds of a day") << u"秒"_qs << 86400.0 << u"2008/2/28"_qs << u"2008/02/29"_qs;
    QTest::newRow("week") << u"週"_qs << 1.0 << u"2008/12/28"_qs << u"2009/01/04"_qs;
    // One day back from 1899/12/31 is day 0, which prints as a time alone.
    QTest::newRow("onto day 0") << u"日"_qs << -1.0 << u"1899/12/31"_qs << u"0:00:00"_qs;
    QTest::newRow("before day 0") << u"時"_qs << -6.0 << u"1899/12/30"_qs << u"1899/12/29 18:00:00"_qs;
    // 1:00 has no date, so it is day 0; 25 hours later is day 1, which is 1899/12/31 at 2:00.
    QTest::newRow("from a time") << u"時"_qs << 25.0 << u"1:00"_qs << u"1899/12/31 2:00:00"_qs;
    QTest::newRow("past the last year") << u"年"_qs << 1.0 << u"9999/1/1"_qs << QString();
    QTest::newRow("before the first day") << u"日"_qs << -1.0 << u"100/1/1"_qs << QString();
    QTest::newRow("huge amount") << u"秒"_qs << 1e300 << u"2008/1/1"_qs << QString();
}

void TestDates::add()
{
    QFETCH(QString, unit);
    QFETCH(double, amount);
    QFETCH(QString, date);
    QFETCH(QString, expected);
    // ::unit names the helper in the unnamed namespace, which the QString local called unit hides.
    const std::optional<double> moved = dates::add(::unit(unit), amount, serial(date));
    QCOMPARE(moved ? text(dates::toText(*moved)) : QString(), expected);
}

// A difference counts the unit boundaries crossed, not the whole units elapsed. 2008/12/31 to
// 2009/1/1 is one year though only a day passes, the whole of 2008 counts zero, and going
// backwards gives negative counts. Weeks count the Sundays crossed.
void TestDates::difference_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("year boundary after one day")
        << u"年"_qs << u"2008/12/31"_qs << u"2009/1/1"_qs << qint64(1);
    QTest::newRow("year backwards") << u"年"_qs << u"2009/1/1"_qs << u"2008/12/31"_qs << qint64(-1);
    QTest::newRow("year within") << u"年"_qs << u"2008/1/1"_qs << u"2008/12/31"_qs << qint64(0);
    QTest::newRow("month boundary") << u"月"_qs << u"2008/1/31"_qs << u"2008/2/1"_qs << qint64(1);
    QTest::newRow("months across years") << u"月"_qs << u"2007/11/1"_qs << u"2009/2/1"_qs << qint64(15);
    QTest::newRow("days over a leap day") << u"日"_qs << u"2008/2/28"_qs << u"2008/3/1"_qs << qint64(2);
    QTest::newRow("days without") << u"日"_qs << u"2007/2/28"_qs << u"2007/3/1"_qs << qint64(1);
    QTest::newRow("midnight crossed in two hours")
        << u"日"_qs << u"2008/1/1 23:00"_qs << u"2008/1/2 1:00"_qs << qint64(1);
    // 1899/12/29 is day -1 and 1900/1/1 is day 2, so the count across day 0 is 3.
    QTest::newRow("days across day 0") << u"日"_qs << u"1899/12/29"_qs << u"1900/1/1"_qs << qint64(3);
    QTest::newRow("a leap year of days") << u"日"_qs << u"2008/1/1"_qs << u"2009/1/1"_qs << qint64(366);
    QTest::newRow("hour boundary") << u"時"_qs << u"1:59"_qs << u"2:01"_qs << qint64(1);
    QTest::newRow("minute boundary") << u"分"_qs << u"1:00:59"_qs << u"1:01:00"_qs << qint64(1);
    QTest::newRow("seconds") << u"秒"_qs << u"2008/1/1 23:59:59"_qs << u"2008/1/2"_qs << qint64(1);
    QTest::newRow("hours backwards before day 0")
        << u"時"_qs << u"1899/12/30"_qs << u"1899/12/29 18:00"_qs << qint64(-6);
    QTest::newRow("Saturday to Sunday") << u"週"_qs << u"2008/1/5"_qs << u"2008/1/6"_qs << qint64(1);
    QTest::newRow("Sunday to Saturday") << u"週"_qs << u"2008/1/6"_qs << u"2008/1/12"_qs << qint64(0);
    QTest::newRow("Sunday to Sunday") << u"週"_qs << u"2008/1/6"_qs << u"2008/1/13"_qs << qint64(1);
    // Going from Sunday 2008/1/13 back to Saturday 2008/1/5 crosses the Sundays of the 13th and
    // the 6th, giving -2.
    QTest::newRow("weeks backwards") << u"週"_qs << u"2008/1/13"_qs << u"2008/1/5"_qs << qint64(-2);
}

void TestDates::difference()
{
    QFETCH(QString, unit);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(qint64, expected);
    const std::optional<int64_t> count = dates::difference(::unit(unit), serial(from), serial(to));
    // The count must be present before it is dereferenced.
    QVERIFY(count);
    QCOMPARE(qint64(*count), expected);
}

// Weekday numbers run from 1 for Sunday to 7 for Saturday, and weekdayName turns them into
// Japanese names. Day 0 (1899/12/30) is a Saturday, and the rows reach both ends of the range.
void TestDates::weekday_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("name");
    QTest::newRow("2008/1/1") << u"2008/1/1"_qs << 3 << u"火曜日"_qs;
    QTest::newRow("day 0") << u"1899/12/30"_qs << 7 << u"土曜日"_qs;
    QTest::newRow("day 1") << u"1899/12/31"_qs << 1 << u"日曜日"_qs;
    QTest::newRow("before day 0") << u"1899/12/25"_qs << 2 << u"月曜日"_qs;
    QTest::newRow("leap day 2000") << u"2000/2/29"_qs << 3 << u"火曜日"_qs;
    QTest::newRow("first date") << u"100/1/1"_qs << 6 << u"金曜日"_qs;
    QTest::newRow("last date") << u"9999/12/31 23:59:59"_qs << 6 << u"金曜日"_qs;
}

void TestDates::weekday()
{
    QFETCH(QString, date);
    QFETCH(int, number);
    QFETCH(QString, name);
    QCOMPARE(dates::weekday(serial(date)), number);
    QCOMPARE(text(dates::weekdayName(number)), name);
}

void TestDates::timeCarries()
{
    // Hours, minutes and seconds carry into the date in both directions.
    const auto moment = [](int h, int m, int s) {
        const std::optional<double> v = dates::fromDateAndTime(2008, 12, 31, h, m, s);
        // dateText and timeText print the two parts separately, so midnight shows 0:00:00 where
        // toText would drop the time.
        return v ? text(dates::dateText(*v) + u' ' + dates::timeText(*v)) : QString();
    };
    QCOMPARE(moment(10, 20, 30), u"2008/12/31 10:20:30"_qs);
    QCOMPARE(moment(0, 0, 0), u"2008/12/31 0:00:00"_qs);
    QCOMPARE(moment(25, 0, 0), u"2009/01/01 1:00:00"_qs);
    QCOMPARE(moment(0, 0, -1), u"2008/12/30 23:59:59"_qs);
    QCOMPARE(moment(23, 59, 60), u"2009/01/01 0:00:00"_qs);
    // fromTimeOfDay keeps only the time of day: -1 second wraps to 23:59:59 and 86400 + 61 to
    // 0:01:01. Both land on day 0, so only the time prints.
    QCOMPARE(text(dates::toText(dates::fromTimeOfDay(-1))), u"23:59:59"_qs);
    QCOMPARE(text(dates::toText(dates::fromTimeOfDay(86400 + 61))), u"0:01:01"_qs);
    // 24:00 on the last date carries past 9999/12/31, so no value comes back.
    QVERIFY(!dates::fromDateAndTime(9999, 12, 31, 24, 0, 0));
}

void TestDates::localClockFollowsTz()
{
    const QByteArray saved = qgetenv("TZ");
    // Each zone is set through TZ. The offset is the difference in hours between localNow's serial
    // and a serial built from the UTC value of time(), and rounding to whole hours absorbs the
    // moment between the two readings.
    const auto offsetHours = [](const char *tz) {
        qputenv("TZ", tz);
        const time_t before = time(nullptr);
        const double local = dates::localNow().serial;
        const double utc = double(before) / 86400 + 25569; // 1970-01-01 is day 25569
        return std::round((local - utc) * 24);
    };
    // POSIX zone rules: no zone database needed.
    QCOMPARE(offsetHours("UTC0"), 0.0);
    // POSIX zone strings give the offset west of UTC, so JST-9 is 9 hours ahead and EST5 is 5
    // hours behind.
    QCOMPARE(offsetHours("JST-9"), 9.0);
    QCOMPARE(offsetHours("EST5"), -5.0);
    // The saved TZ is put back so later tests see the original zone. A null value means TZ was
    // unset, so it is unset again rather than set to an empty value.
    if (saved.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", saved);
    const dates::Clock now = dates::localNow();
    // Seconds since midnight must fall within one day, from 0 to 86399.
    QVERIFY(now.secondsSinceMidnight >= 0 && now.secondsSinceMidnight < 86400);
    QVERIFY(dates::uptimeMilliseconds() > 0);
}

void TestDates::randomRepeats()
{
    // A seed whose upper half folds to 0x0500 gives the state 0x50000 of a
    // fresh process, whose first draws are the platform's well-known ones.
    seedRandom(std::bit_cast<double>(uint64_t(0x0000050000000000)));
    // These are compared as exact floats, so any change in the generator's arithmetic or rounding
    // fails the check.
    const float known[] = {0.7055475f, 0.533424f, 0.5795186f, 0.2895625f, 0.301948f};
    for (float k : known)
        QCOMPARE(nextRandom(), k);

    // The same seed repeats its numbers whatever was drawn before.
    seedRandom(5);
    QList<float> first;
    for (int i = 0; i < 50; ++i)
        first.append(nextRandom());
    // Reseeding from the clock and drawing once moves the state elsewhere, so the repeat below
    // shows that seedRandom(5) fully resets the state.
    seedRandomFromClock();
    nextRandom();
    seedRandom(5);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(nextRandom(), first[i]);
    // Every draw lies in [0, 1).
    for (float r : std::as_const(first))
        QVERIFY(r >= 0 && r < 1);
    seedRandom(6);
    // A neighbouring seed already differs at the first draw.
    QVERIFY(nextRandom() != first[0]);
}

QTEST_GUILESS_MAIN(TestDates)
#include "tst_dates.moc"
