/*
 * Converts between the language's day serials and calendar dates, texts and date arithmetic. Each
 * function that takes a serial first turns it into whole seconds since the epoch day with
 * secondsOf, which rejects moments outside years 100-9999. It then works on those seconds with
 * floor division, so days before the epoch split correctly, and hands results back through
 * serialOf. Parsing folds full-width characters first, then hands one Reader cursor from readDate
 * to readTime, and each rewinds what it cannot use. Only localNow and uptimeMilliseconds read
 * system clocks.
 */
#include "dates.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

namespace zem::dates {
namespace {

constexpr int64_t kSecondsPerDay = 86400;

constexpr int64_t floorDiv(int64_t a, int64_t b)
{
    const int64_t q = a / b;
    // Rounds toward negative infinity where C++ truncates: floorDiv(-7, 2) is -4, not -3. Day and
    // weekday splits rely on this for moments before the epoch.
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

constexpr int64_t floorMod(int64_t a, int64_t b)
{
    // The result takes the sign of b: floorMod(-60, 86400) is 86340.
    return a - floorDiv(a, b) * b;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and
// back (H. Hinnant's algorithms).
constexpr int64_t daysFromCivil(int64_t y, int64_t m, int64_t d)
{
    // January and February are counted as the last months of the year before, which puts any leap
    // day at the end of the shifted year.
    y -= m <= 2;
    const int64_t era = floorDiv(y, 400);
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int64_t year;
    int month;
    int day;
};

constexpr Civil civilFromDays(int64_t z)
{
    z += 719468;
    const int64_t era = floorDiv(z, 146097);
    const int64_t doe = z - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int day = int(doy - (153 * mp + 2) / 5 + 1);
    const int month = int(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2), month, day};
}

// The language's day 0; dayNumber and civilOfDay shift by it, so 1899-12-30 is day 0.
constexpr int64_t kEpoch = daysFromCivil(1899, 12, 30);
// Checks at compile time that the header's day limits are 0100-01-01 and 9999-12-31 counted from
// this epoch.
static_assert(daysFromCivil(100, 1, 1) - kEpoch == kFirstDay);
static_assert(daysFromCivil(9999, 12, 31) - kEpoch == kLastDay);

constexpr int64_t kFirstSecond = kFirstDay * kSecondsPerDay;
// The last valid second is 23:59:59 of kLastDay.
constexpr int64_t kLastSecond = kLastDay * kSecondsPerDay + kSecondsPerDay - 1;

int64_t dayNumber(int64_t year, int64_t month, int64_t day)
{
    return daysFromCivil(year, month, day) - kEpoch;
}

Civil civilOfDay(int64_t day)
{
    return civilFromDays(day + kEpoch);
}

bool isLeapYear(int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int64_t year, int64_t month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1-12. validDay tests it before this call in the same condition, and add
    // derives it with floorDiv.
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Inside, a moment is whole seconds since 1899-12-30 0:00, running forward
// across that day; the serial's sign convention lives only at the border.
bool inRange(int64_t seconds)
{
    return seconds >= kFirstSecond && seconds <= kLastSecond;
}

std::optional<int64_t> secondsOf(double serial)
{
    // The rough bounds, with one day to spare, keep huge and infinite values away from the integer
    // conversion; inRange then does the exact check.
    if (!std::isfinite(serial) || serial < double(kFirstDay) - 1 || serial > double(kLastDay) + 1)
        return std::nullopt;
    const double whole = std::trunc(serial);
    // The fraction counts forward from the start of the day whatever the sign: -1.25 gives -86400
    // + 21600 = -64800 seconds, which is 6:00 on day -1. Rounding to the second carries 0.999999
    // of a day into the next day.
    const int64_t seconds =
        int64_t(whole) * kSecondsPerDay + std::llround(std::fabs(serial - whole) * double(kSecondsPerDay));
    if (!inRange(seconds))
        return std::nullopt;
    return seconds;
}

double serialOf(int64_t seconds)
{
    const int64_t day = floorDiv(seconds, kSecondsPerDay);
    const double fraction = double(seconds - day * kSecondsPerDay) / double(kSecondsPerDay);
    // The inverse of secondsOf: -64800 seconds is day -1 with fraction 0.25, written -1.25 because
    // the fraction takes the day's sign.
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

int weekdayOfDay(int64_t day)
{
    // Sunday is 1: day 1 gives floorMod(7, 7) + 1 = 1.
    return int(floorMod(day + 6, 7)) + 1; // day 0 was a Saturday
}

void appendNumber(std::u16string &out, int64_t value, int width)
{
    std::u16string digits;
    // Expects a non-negative value; the do-while still writes a single 0 for zero. With width 2, 5
    // becomes "05", and a longer number is never cut.
    do {
        digits.insert(digits.begin(), char16_t(u'0' + value % 10));
        value /= 10;
    } while (value > 0);
    if (int(digits.size()) < width)
        out.append(size_t(width) - digits.size(), u'0');
    out += digits;
}

std::u16string dayText(int64_t day)
{
    const Civil c = civilOfDay(day);
    std::u16string out;
    appendNumber(out, c.year, 4);
    out += u'/';
    appendNumber(out, c.month, 2);
    out += u'/';
    appendNumber(out, c.day, 2);
    return out;
}

std::u16string secondOfDayText(int64_t second, int hourWidth)
{
    std::u16string out;
    // hourWidth 1 gives "9:05:00" and 2 gives "09:05:00"; second must lie within one day.
    appendNumber(out, second / 3600, hourWidth);
    out += u':';
    appendNumber(out, second / 60 % 60, 2);
    out += u':';
    appendNumber(out, second % 60, 2);
    return out;
}

// Reading dates: a cursor over the width-folded text.
class Reader {
public:
    explicit Reader(std::u16string text) : m_text(std::move(text)) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    size_t position() const { return m_pos; }
    void rewind(size_t position) { m_pos = position; }
    char16_t peek() const { return atEnd() ? char16_t(0) : m_text[m_pos]; }

    bool skipBlanks()
    {
        const size_t start = m_pos;
        while (!atEnd() && (m_text[m_pos] == u' ' || m_text[m_pos] == u'\t'))
            ++m_pos;
        return m_pos > start;
    }

    bool take(char16_t c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    // Letters compare without regard to case.
    bool take(std::u16string_view word)
    {
        // Only ASCII letters of the text are upper-cased, so words must be given in capitals, as
        // "AM" and "PM" are.
        if (m_text.size() - m_pos < word.size())
            return false;
        for (size_t k = 0; k < word.size(); ++k) {
            char16_t c = m_text[m_pos + k];
            if (c >= u'a' && c <= u'z')
                c = char16_t(c - u'a' + u'A');
            if (c != word[k])
                return false;
        }
        m_pos += word.size();
        return true;
    }

    struct Number {
        int64_t value;
        int digits;
    };

    std::optional<Number> number()
    {
        Number n{0, 0};
        while (!atEnd() && m_text[m_pos] >= u'0' && m_text[m_pos] <= u'9') {
            // Nine digits keep the value far from overflow. The position stays past the digits
            // read, and readDate's fail restores it.
            if (n.digits == 9)
                return std::nullopt; // no part of a date is this long
            n.value = n.value * 10 + (m_text[m_pos] - u'0');
            ++n.digits;
            ++m_pos;
        }
        if (n.digits == 0)
            return std::nullopt;
        return n;
    }

private:
    std::u16string m_text;
    size_t m_pos = 0;
};

std::u16string folded(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t &c : out) {
        // Full-width U+FF01-U+FF5E map onto ASCII 0x21-0x7E and the ideographic space onto a plain
        // space, so the Reader only meets half-width characters.
        if (c >= 0xFF01 && c <= 0xFF5E)
            c = char16_t(c - 0xFEE0);
        else if (c == 0x3000)
            c = u' ';
    }
    return out;
}

// A day number from a year as written (one or two digits: 2000-2029 or
// 1930-1999), a month and a day; nullopt for a date that does not exist.
std::optional<int64_t> validDay(int64_t year, int yearDigits, int64_t month, int64_t day)
{
    if (yearDigits <= 2)
        year += year < 30 ? 2000 : 1900;
    if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return std::nullopt;
    return dayNumber(year, month, day);
}

std::optional<int64_t> readDate(Reader &r, int currentYear)
{
    const size_t start = r.position();
    // Every failure rewinds to where the date began, so parse can read the same text again as a
    // time.
    auto fail = [&]() -> std::optional<int64_t> {
        r.rewind(start);
        return std::nullopt;
    };
    const auto a = r.number();
    if (!a)
        return fail();
    const char16_t separator = r.peek();
    // The second separator must equal the first. In "2008/1-2" the two-number form is taken and
    // "-2" is left over, which parse then rejects.
    if (separator == u'/' || separator == u'-') {
        r.take(separator);
        const auto b = r.number();
        if (!b)
            return fail();
        // "2008/1" (three or more digits first) is 2008-01-01, while "1/2" is January 2 of
        // currentYear.
        if (!r.take(separator)) {
            // Year and month, or month and day of this year.
            auto day = a->digits >= 3 ? validDay(a->value, a->digits, b->value, 1)
                                      : validDay(currentYear, 4, a->value, b->value);
            return day ? day : fail();
        }
        const auto c = r.number();
        if (!c)
            return fail();
        // Year first, as Japanese dates are written; a long last number is
        // the year of a month/day/year date.
        const bool yearLast = a->digits <= 2 && c->digits >= 3;
        // "1/2/2008" takes the year last; "08/1/2" and "2008/1/2" take it first, and all three
        // give 2008-01-02.
        auto day = yearLast ? validDay(c->value, c->digits, a->value, b->value)
                            : validDay(a->value, a->digits, b->value, c->value);
        return day ? day : fail();
    }
    if (r.take(u'年')) {
        const auto b = r.number();
        if (!b || !r.take(u'月'))
            return fail();
        int64_t dayOfMonth = 1;
        const size_t afterMonth = r.position();
        // In "2008年1月10:20" the 10 has no 日 after it, so the position returns to just after 月 for
        // readTime, and the day stays the 1st.
        if (const auto c = r.number()) {
            if (r.take(u'日'))
                dayOfMonth = c->value;
            else
                r.rewind(afterMonth); // a time follows
        }
        auto day = validDay(a->value, a->digits, b->value, dayOfMonth);
        return day ? day : fail();
    }
    if (r.take(u'月')) {
        const auto b = r.number();
        if (!b || !r.take(u'日'))
            return fail();
        auto day = validDay(currentYear, 4, a->value, b->value);
        return day ? day : fail();
    }
    return fail();
}

enum class Half { None, Morning, Afternoon };

Half readHalf(Reader &r)
{
    if (r.take(u"午前") || r.take(u"AM"))
        return Half::Morning;
    if (r.take(u"午後") || r.take(u"PM"))
        return Half::Afternoon;
    return Half::None;
}

// A time of day in seconds: 10:20, 10:20:30, 10時, 10時20分, 10時20分30秒,
// with 午前/午後 or AM/PM before or after.
std::optional<int64_t> readTime(Reader &r)
{
    // A half written before the number may be followed by blanks; a half written after the time is
    // looked for further down.
    Half half = readHalf(r);
    if (half != Half::None)
        r.skipBlanks();
    const auto h = r.number();
    if (!h)
        return std::nullopt;
    int64_t minute = 0, second = 0;
    if (r.take(u':')) {
        const auto m = r.number();
        if (!m)
            return std::nullopt;
        minute = m->value;
        if (r.take(u':')) {
            const auto s = r.number();
            if (!s)
                return std::nullopt;
            second = s->value;
        }
    } else if (r.take(u'時')) {
        if (const auto m = r.number()) {
            if (!r.take(u'分'))
                return std::nullopt;
            minute = m->value;
            if (const auto s = r.number()) {
                if (!r.take(u'秒'))
                    return std::nullopt;
                second = s->value;
            }
        }
    } else {
        return std::nullopt;
    }
    int64_t hour = h->value;
    if (half == Half::None) {
        const size_t beforeBlanks = r.position();
        // The blanks are given back when no half follows, and parse skips them later.
        r.skipBlanks();
        half = readHalf(r);
        if (half == Half::None)
            r.rewind(beforeBlanks);
    }
    if (half != Half::None) {
        // With a half, the hour is on a 12-hour clock: "午後1:00" becomes 13:00, "12:00 AM" becomes
        // 0:00, and 13 with a half is rejected.
        if (hour > 12)
            return std::nullopt;
        if (half == Half::Afternoon && hour < 12)
            hour += 12;
        else if (half == Half::Morning && hour == 12)
            hour = 0;
    }
    // Only upper limits are tested because number() never yields a negative value.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return hour * 3600 + minute * 60 + second;
}

} // namespace

std::optional<Unit> unitOf(std::u16string_view word)
{
    static constexpr std::pair<char16_t, Unit> kUnits[] = {
        {u'年', Unit::Year},   {u'月', Unit::Month},  {u'日', Unit::Day},  {u'時', Unit::Hour},
        {u'分', Unit::Minute}, {u'秒', Unit::Second}, {u'週', Unit::Week},
    };
    if (word.size() != 1)
        return std::nullopt;
    for (const auto &[name, unit] : kUnits)
        if (word[0] == name)
            return unit;
    return std::nullopt;
}

std::optional<double> fromDate(int64_t year, int64_t month, int64_t day)
{
    // Parts this large are no date at all; the bound keeps the sums in range.
    constexpr int64_t kBound = int64_t(1) << 40;
    if (std::abs(year) > kBound || std::abs(month) > kBound || std::abs(day) > kBound)
        return std::nullopt;
    // Only 0-99 shift; negative years and years of 100 or more stay as given.
    if (year >= 0 && year <= 99)
        year += year < 30 ? 2000 : 1900;
    // Years and months become one month count that floorDiv splits again: year 2008 with month 13
    // gives January 2009, and month 0 gives December of the year before.
    const int64_t months = year * 12 + (month - 1);
    const int64_t y = floorDiv(months, 12);
    // Days carry by adding to the 1st: day 0 is the last day of the month before, and January 32
    // is February 1.
    const int64_t number = dayNumber(y, months - y * 12 + 1, 1) + day - 1;
    // The range is tested on the result, so parts that carry back inside the range are accepted.
    if (number < kFirstDay || number > kLastDay)
        return std::nullopt;
    return double(number);
}

std::optional<double> fromDateAndTime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                      int64_t second)
{
    constexpr int64_t kBound = int64_t(1) << 40;
    if (std::abs(hour) > kBound || std::abs(minute) > kBound || std::abs(second) > kBound)
        return std::nullopt;
    const std::optional<double> date = fromDate(year, month, day);
    if (!date)
        return std::nullopt;
    // The date must be in range on its own before the time carries: 9999-12-31 minus one hour
    // passes, but 10000-01-01 minus one hour fails in fromDate.
    const int64_t seconds = int64_t(*date) * kSecondsPerDay + hour * 3600 + minute * 60 + second;
    if (!inRange(seconds))
        return std::nullopt;
    return serialOf(seconds);
}

double fromTimeOfDay(int64_t seconds)
{
    // -60 wraps to 86340, which is 23:59:00 on day 0.
    return serialOf(floorMod(seconds, kSecondsPerDay));
}

std::optional<Parts> partsOf(double serial)
{
    const std::optional<int64_t> seconds = secondsOf(serial);
    if (!seconds)
        return std::nullopt;
    const int64_t day = floorDiv(*seconds, kSecondsPerDay);
    // The floor division keeps this within 0-86399, also before the epoch.
    const int64_t second = *seconds - day * kSecondsPerDay;
    const Civil c = civilOfDay(day);
    return Parts{int(c.year), c.month, c.day, int(second / 3600), int(second / 60 % 60), int(second % 60)};
}

int weekday(double serial)
{
    const std::optional<int64_t> seconds = secondsOf(serial);
    return seconds ? weekdayOfDay(floorDiv(*seconds, kSecondsPerDay)) : 0;
}

std::u16string weekdayName(int weekday)
{
    static constexpr std::u16string_view kNames[] = {u"日曜日", u"月曜日", u"火曜日", u"水曜日",
                                                     u"木曜日", u"金曜日", u"土曜日"};
    if (weekday < 1 || weekday > 7)
        return {};
    return std::u16string(kNames[weekday - 1]);
}

std::u16string toText(double serial)
{
    const std::optional<int64_t> seconds = secondsOf(serial);
    if (!seconds)
        return {};
    const int64_t day = floorDiv(*seconds, kSecondsPerDay);
    const int64_t second = *seconds - day * kSecondsPerDay;
    // Day 0 shows as a time only, even at midnight: serial 0 gives "0:00:00".
    if (day == 0)
        return secondOfDayText(second, 1);
    if (second == 0)
        return dayText(day);
    return dayText(day) + u' ' + secondOfDayText(second, 1);
}

std::u16string dateText(double serial)
{
    const std::optional<int64_t> seconds = secondsOf(serial);
    return seconds ? dayText(floorDiv(*seconds, kSecondsPerDay)) : std::u16string();
}

std::u16string timeText(double serial)
{
    const std::optional<int64_t> seconds = secondsOf(serial);
    return seconds ? secondOfDayText(floorMod(*seconds, kSecondsPerDay), 1) : std::u16string();
}

std::u16string clockDateText(double serial)
{
    const std::optional<Parts> p = partsOf(serial);
    if (!p)
        return {};
    std::u16string out;
    appendNumber(out, p->month, 2);
    out += u'-';
    appendNumber(out, p->day, 2);
    out += u'-';
    appendNumber(out, p->year, 4);
    return out;
}

std::u16string clockTimeText(double serial)
{
    const std::optional<int64_t> seconds = secondsOf(serial);
    return seconds ? secondOfDayText(floorMod(*seconds, kSecondsPerDay), 2) : std::u16string();
}

std::optional<double> parse(std::u16string_view text, int currentYear)
{
    // Folding happens once, so the Reader only compares against half-width digits, signs and
    // blanks.
    Reader r(folded(text));
    r.skipBlanks();
    const std::optional<int64_t> day = readDate(r, currentYear);
    r.skipBlanks();
    std::optional<int64_t> time;
    // Either the date failed and rewound to its start, or text remains after it; both cases are
    // read as a time. A lone time lands on day 0.
    if (!day || !r.atEnd()) {
        time = readTime(r);
        if (!time)
            return std::nullopt;
        r.skipBlanks();
    }
    if (!r.atEnd())
        return std::nullopt;
    // A date alone is its whole day number, the serial of 0:00 on that day.
    if (!time)
        return double(*day);
    return serialOf(day.value_or(0) * kSecondsPerDay + *time);
}

std::optional<double> add(Unit unit, double amount, double serial)
{
    const std::optional<int64_t> seconds = secondsOf(serial);
    if (!seconds || !std::isfinite(amount))
        return std::nullopt;
    const double whole = std::trunc(amount);
    if (std::fabs(whole) > 1e12) // far beyond any date, and the sums stay in range
        return std::nullopt;
    // The amount is cut toward zero: 1.9 days adds one day, and -1.9 takes one away.
    const int64_t count = int64_t(whole);
    int64_t result = 0;
    switch (unit) {
    case Unit::Year:
    case Unit::Month: {
        const int64_t day = floorDiv(*seconds, kSecondsPerDay);
        const int64_t timeOfDay = *seconds - day * kSecondsPerDay;
        const Civil c = civilOfDay(day);
        // One month count handles carries in both directions. For 2008-01-31 plus one month it
        // gives February 2008, and the day is then cut to 29.
        const int64_t months = c.year * 12 + (c.month - 1) + (unit == Unit::Year ? count * 12 : count);
        const int64_t year = floorDiv(months, 12);
        const int64_t month = months - year * 12 + 1;
        // Tested before daysInMonth and dayNumber; inRange below still catches the seconds-based
        // units stepping past either end.
        if (year < 100 || year > 9999)
            return std::nullopt;
        const int dayOfMonth = std::min(c.day, daysInMonth(year, month));
        result = dayNumber(year, month, dayOfMonth) * kSecondsPerDay + timeOfDay;
        break;
    }
    case Unit::Week:
        result = *seconds + count * 7 * kSecondsPerDay;
        break;
    case Unit::Day:
        result = *seconds + count * kSecondsPerDay;
        break;
    case Unit::Hour:
        result = *seconds + count * 3600;
        break;
    case Unit::Minute:
        result = *seconds + count * 60;
        break;
    case Unit::Second:
        result = *seconds + count;
        break;
    }
    if (!inRange(result))
        return std::nullopt;
    return serialOf(result);
}

std::optional<int64_t> difference(Unit unit, double from, double to)
{
    const std::optional<int64_t> a = secondsOf(from);
    const std::optional<int64_t> b = secondsOf(to);
    if (!a || !b)
        return std::nullopt;
    const int64_t dayA = floorDiv(*a, kSecondsPerDay);
    const int64_t dayB = floorDiv(*b, kSecondsPerDay);
    switch (unit) {
    case Unit::Year:
        // Counts calendar years only: 2008-12-31 to 2009-01-01 gives 1.
        return civilOfDay(dayB).year - civilOfDay(dayA).year;
    case Unit::Month: {
        const Civil ca = civilOfDay(dayA);
        const Civil cb = civilOfDay(dayB);
        // Month numbers count boundaries crossed whatever the days: January 31 to February 1 gives
        // 1.
        return (cb.year * 12 + cb.month) - (ca.year * 12 + ca.month);
    }
    case Unit::Week: {
        // The Sunday on or before each date.
        const int64_t sundayA = dayA - (weekdayOfDay(dayA) - 1);
        const int64_t sundayB = dayB - (weekdayOfDay(dayB) - 1);
        // Both days are Sundays, so the difference divides by 7 exactly.
        return (sundayB - sundayA) / 7;
    }
    case Unit::Day:
        return dayB - dayA;
    case Unit::Hour:
        // Floor division counts hour boundaries correctly for seconds before the epoch too.
        return floorDiv(*b, 3600) - floorDiv(*a, 3600);
    case Unit::Minute:
        return floorDiv(*b, 60) - floorDiv(*a, 60);
    case Unit::Second:
        return *b - *a;
    }
    // Reached only for a unit value outside the enumerators.
    return std::nullopt;
}

Clock localNow()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const time_t whole = now.tv_sec;
    tm local{};
    tzset(); // a changed TZ applies from the next reading
    localtime_r(&whole, &local);
    // A leap second 60 is held at 59 so the time stays within its minute.
    const int64_t second = local.tm_hour * 3600 + local.tm_min * 60 + std::min(local.tm_sec, 59);
    const int64_t day = dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    Clock c;
    // The serial holds whole seconds; the fraction of the current second goes only into
    // secondsSinceMidnight.
    c.serial = serialOf(day * kSecondsPerDay + second);
    c.secondsSinceMidnight = double(second) + double(now.tv_nsec) / 1e9;
    c.year = local.tm_year + 1900;
    return c;
}

int64_t uptimeMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_BOOTTIME, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace zem::dates
