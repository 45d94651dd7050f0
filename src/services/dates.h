#pragma once
// The language's dates: a moment is a double of days since 1899-12-30, the
// time of day in its fraction. Before that day the sign covers the day only
// (-1.25 is 1899-12-29 6:00), as programs written for the original expect.
// Texts have fixed Japanese forms whatever the machine's locale; only the
// current moment reads the local clock (and so the TZ setting).
// Plain C++: nothing here depends on Qt's locale or time-zone rules.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zem::dates {

// 0100-01-01 and 9999-12-31: dates outside are no dates.
constexpr int64_t kFirstDay = -657434;
constexpr int64_t kLastDay = 2958465;

struct Parts {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

enum class Unit { Year, Month, Day, Hour, Minute, Second, Week };

// 年 月 日 時 分 秒 週.
std::optional<Unit> unitOf(std::u16string_view word);

// The date of [year], [month], [day]: months and days out of range carry
// (month 13 is January of the next year, day 0 the last of the month before);
// years 0-29 mean 2000-2029 and 30-99 1930-1999. nullopt outside the range.
std::optional<double> fromDate(int64_t year, int64_t month, int64_t day);
// The same with a time whose hours, minutes and seconds carry into the date.
std::optional<double> fromDateAndTime(int64_t year, int64_t month, int64_t day, int64_t hour, int64_t minute,
                                      int64_t second);
// A time of day (day 0) from [seconds], wrapped into one day.
double fromTimeOfDay(int64_t seconds);

// The moment rounded to the second, split; nullopt for no valid moment.
std::optional<Parts> partsOf(double serial);
// Weekday of the moment's date: Sunday 1 ... Saturday 7 (0 for no date).
int weekday(double serial);
// 日曜日 ... 土曜日 for weekday 1 ... 7.
std::u16string weekdayName(int weekday);

// The usual text of a moment: "2008/01/02 10:20:30"; the date alone at
// midnight, the time alone ("9:05:00") on day 0. Empty for no valid moment.
std::u16string toText(double serial);
// The date part alone (yyyy/MM/dd) and the time part alone (H:mm:ss).
std::u16string dateText(double serial);
std::u16string timeText(double serial);
// The clock forms of the current date and time: MM-dd-yyyy and HH:mm:ss.
std::u16string clockDateText(double serial);
std::u16string clockTimeText(double serial);

// Reads a date, a time, or a date and a time:
//   2008/1/2, 2008-1-2, 08/1/2, 1/2/2008, 2008年1月2日, 2008年1月, 1/2, 1月2日
//   10:20, 10:20:30, 10時20分30秒, 午後1:00, 1:00 PM
// with one or more blanks between date and time. Full-width digits, signs
// and blanks count as their half-width forms. A date without its year is in
// [currentYear]. nullopt when the text is no valid date or time.
std::optional<double> parse(std::u16string_view text, int currentYear);

// The moment moved by [amount] units (the amount cut toward zero). Years and
// months keep the day where the month has it and take the month's last day
// where not (1/31 plus a month is 2/28 or 2/29). nullopt outside the range.
std::optional<double> add(Unit unit, double amount, double serial);
// Unit boundaries crossed from [from] to [to], positive when [to] is later:
// for years the difference of the year numbers, for weeks the Sundays passed.
std::optional<int64_t> difference(Unit unit, double from, double to);

struct Clock {
    double serial = 0;               // local date and time, whole seconds
    double secondsSinceMidnight = 0; // local, with the fraction
    int year = 0;
};
Clock localNow();
// Milliseconds since the system started (suspended time included).
int64_t uptimeMilliseconds();

} // namespace zem::dates
