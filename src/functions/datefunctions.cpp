// Date and time functions over the date model of services/dates.
#include "handlers.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/dates.h"
#include "services/numbers.h"
#include "services/width.h"

#include <array>
#include <charconv>

namespace zem::functions {
namespace {

// Views the QString's UTF-16 storage without copying, so the view is valid only while text lives.
std::u16string_view view(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())};
}

QString fromU16(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

// Passes the current local year as dates::parse's second argument and returns nothing when the
// text is not a date.
std::optional<double> readDate(const QString &text)
{
    return dates::parse(view(text), dates::localNow().year);
}

// A date argument as written when it reads as one (2008/12/31 written
// without quotes would otherwise be computed as a division), else its value.
std::optional<double> dateArgument(const QString &raw)
{
    // The text as written is tried first, so "2008/12/31" stays a date; only when it does not
    // parse is the evaluated value tried.
    if (auto written = readDate(trimBlanks(raw)))
        return written;
    return readDate(evaluate(raw));
}

// The date argument of a function whose argument is optional: now when empty.
std::optional<double> momentArgument(const QString &args)
{
    if (args.isEmpty())
        return dates::localNow().serial;
    return dateArgument(args);
}

// A unit word as written (年 alone would call the function 年), else its value.
std::optional<dates::Unit> unitArgument(const QString &raw)
{
    if (auto written = dates::unitOf(view(trimBlanks(raw))))
        return written;
    return dates::unitOf(view(evaluate(raw)));
}

// field is a pointer to a member of dates::Parts, so one routine serves every part. A missing
// moment or parts gives empty text.
QString part(const QString &args, int dates::Parts::*field)
{
    const std::optional<double> moment = momentArgument(args);
    if (!moment)
        return QString();
    const std::optional<dates::Parts> parts = dates::partsOf(*moment);
    return parts ? QString::number((*parts).*field) : QString();
}

// A single-precision number as the original wrote it: 7 significant digits.
QString singleToText(float value)
{
    // Scientific form with precision 6 keeps one digit before the point and six after it:
    // 45296.789f prints as 4.529679e+04 and reads back as 45296.79.
    std::array<char, 32> buffer{};
    const auto written =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 6);
    double rounded = 0;
    std::from_chars(buffer.data(), written.ptr, rounded);
    return numberToText(rounded);
}

} // namespace

QString currentMoment(const QString &args, const Entry &)
{
    if (args.isEmpty())
        return fromU16(dates::toText(dates::localNow().serial));
    int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    // The slots start at 0, so any part not bound stays 0.
    bindArguments(args, Binding::Evaluated, {year, month, day, hour, minute, second});
    // The time carries into the date: 25 o'clock is 1:00 of the next day.
    const std::optional<double> moment = dates::fromDateAndTime(year, month, day, hour, minute, second);
    if (!moment)
        return QString();
    return fromU16(dates::dateText(*moment) + u' ' + dates::timeText(*moment));
}

QString dateFromParts(const QString &args, const Entry &)
{
    if (args.isEmpty())
        return fromU16(dates::clockDateText(dates::localNow().serial));
    int16_t year = 0, month = 0, day = 0;
    bindArguments(args, Binding::Evaluated, {year, month, day});
    const std::optional<double> date = dates::fromDate(year, month, day);
    return date ? fromU16(dates::toText(*date)) : QString();
}

QString timeFromParts(const QString &args, const Entry &)
{
    if (args.isEmpty())
        return fromU16(dates::clockTimeText(dates::localNow().serial));
    int16_t hourSlot = 0;
    int32_t minuteSlot = 0, secondSlot = 0;
    bindArguments(args, Binding::Evaluated, {hourSlot, minuteSlot, secondSlot});
    // The original's carries, in its own integer widths: a minute beyond
    // 32 bits or an hour beyond 16 bits is its numeric overflow.
    const int64_t minute = int64_t(minuteSlot) + secondSlot / 60;
    const int64_t second = secondSlot % 60;
    if (minute < INT32_MIN || minute > INT32_MAX) {
        signalOverflow();
        return QString();
    }
    const int64_t hour = hourSlot + minute / 60;
    if (hour < INT16_MIN || hour > INT16_MAX) {
        signalOverflow();
        return QString();
    }
    // hour % 24 drops whole days. Continuing the example, 2·3600 + 1·60 + 5 gives 7265 seconds.
    const int64_t seconds = hour % 24 * 3600 + minute % 60 * 60 + second;
    return fromU16(dates::toText(dates::fromTimeOfDay(seconds)));
}

QString secondsSinceMidnight(const QString &, const Entry &)
{
    return singleToText(float(dates::localNow().secondsSinceMidnight));
}

QString datePart(const QString &args, const Entry &entry)
{
    // Indexed by entry.num, so entry.num must be 0 to 5 for year, month, day, hour, minute or
    // second.
    static int dates::Parts::*const kFields[] = {&dates::Parts::year,   &dates::Parts::month,
                                                 &dates::Parts::day,    &dates::Parts::hour,
                                                 &dates::Parts::minute, &dates::Parts::second};
    return part(args, kFields[entry.num]);
}

QString weekdayNumber(const QString &args, const Entry &)
{
    const std::optional<double> moment = momentArgument(args);
    return moment ? QString::number(dates::weekday(*moment)) : QString();
}

QString weekdayName(const QString &args, const Entry &)
{
    const std::optional<double> moment = momentArgument(args);
    return moment ? fromU16(dates::weekdayName(dates::weekday(*moment))) : QString();
}

QString dateAdd(const QString &args, const Entry &)
{
    const QStringList pieces = argumentPieces(args);
    // A missing piece reads as empty text.
    auto piece = [&](qsizetype i) { return i < pieces.size() ? pieces[i] : QString(); };
    const std::optional<dates::Unit> unit = unitArgument(piece(0));
    // Week is refused here and reported like a missing unit, while dateDifference accepts it.
    if (!unit || *unit == dates::Unit::Week) {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("単位"));
        return QString();
    }
    double amount = 0;
    ArgumentSlot(amount).store(evaluate(piece(1)));
    const std::optional<double> date = dateArgument(piece(2));
    if (!date)
        return QString();
    const std::optional<double> moved = dates::add(*unit, amount, *date);
    return moved ? fromU16(dates::toText(*moved)) : QString();
}

QString dateDifference(const QString &args, const Entry &)
{
    const QStringList pieces = argumentPieces(args);
    auto piece = [&](qsizetype i) { return i < pieces.size() ? pieces[i] : QString(); };
    const std::optional<dates::Unit> unit = unitArgument(piece(0));
    if (!unit) {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("単位"));
        return QString();
    }
    const std::optional<double> from = dateArgument(piece(1));
    const std::optional<double> to = dateArgument(piece(2));
    if (!from || !to)
        return QString();
    // Any failure of the difference gives empty text rather than an error report.
    const std::optional<int64_t> count = dates::difference(*unit, *from, *to);
    return count ? QString::number(*count) : QString();
}

QString dateForm(const QString &args, const Entry &)
{
    // Both the trimmed text and the evaluated text go through toHalfWidth before parsing. Unlike
    // the other date functions, a failure here is reported.
    std::optional<double> date = readDate(toHalfWidth(trimBlanks(args)));
    if (!date)
        date = readDate(toHalfWidth(evaluate(args)));
    if (!date) {
        reportError(Err::BadTarget, Icon::Information, QStringLiteral("日付"));
        return QString();
    }
    return fromU16(dates::toText(*date));
}

QString timeForm(const QString &args, const Entry &)
{
    // Uses dateArgument, so unquoted date-times are read as written, but without width conversion.
    const std::optional<double> moment = dateArgument(args);
    if (!moment) {
        reportError(Err::BadTarget, Icon::Information, QStringLiteral("時刻"));
        return QString();
    }
    return fromU16(dates::timeText(*moment));
}

QString uptimeSeconds(const QString &, const Entry &)
{
    // 64-bit: the original's 32-bit tick count turned negative after 24.8 days.
    return numberToText(double(dates::uptimeMilliseconds()) / 1000);
}

} // namespace zem::functions
