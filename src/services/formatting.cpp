/*
 * Renders a value held as text through a format string and returns the display text. formatValue
 * is the entry point. It first tries the value as a number, then as a date text, and picks the
 * number, date or text renderer from a named format or from the kinds of code characters the
 * format holds. Every renderer first cuts the format with sections at unquoted semicolons and with
 * scan into literal and code pieces. Numbers then go through Decimal, which keeps fifteen
 * significant digits and rounds them as decimal text; dates go through DateParts and tokens read
 * from runs of letters; texts fill @ and & placeholders. No state is kept between calls except
 * constant tables.
 */
#include "formatting.h"

#include "dates.h"
#include "numbers.h"

#include <QList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

namespace zem {
namespace {

// Dates ---------------------------------------------------------------------

struct DateParts {
    // partsOfSerial sets every field. Only dayOfYear can keep its default of 1, when the serial of
    // the day or of New Year's Day cannot be computed.
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
    int weekday = 0;      // 0 Sunday .. 6 Saturday
    int dayOfYear = 1;    // from 1
    bool hasDate = false; // a day other than day 0
    bool hasTime = false; // a time other than midnight (to the second)
};

// Gives nullopt whenever dates::partsOf does; otherwise splits the serial into calendar fields
// plus the extras that formatDate needs.
std::optional<DateParts> partsOfSerial(double serial)
{
    const std::optional<dates::Parts> p = dates::partsOf(serial);
    if (!p)
        return std::nullopt;
    DateParts d;
    d.year = p->year;
    d.month = p->month;
    d.day = p->day;
    d.hour = p->hour;
    d.minute = p->minute;
    d.second = p->second;
    // Shifted down by one so the weekday indexes the 0-based day-name tables directly.
    d.weekday = dates::weekday(serial) - 1;
    const std::optional<double> day = dates::fromDate(p->year, p->month, p->day);
    const std::optional<double> newYear = dates::fromDate(p->year, 1, 1);
    // Days since New Year's Day plus one: 1 February gives 31 + 1 = 32.
    if (day && newYear)
        d.dayOfYear = int(*day - *newYear) + 1;
    // Uses the serial of the date alone, so a time on day 0 still counts as having no date, and
    // generalDate then shows only the time.
    d.hasDate = day && *day != 0;
    d.hasTime = d.hour != 0 || d.minute != 0 || d.second != 0;
    return d;
}

// Decimal digits of a number --------------------------------------------------

// A non-negative number as significant decimal digits: value = 0.DIGITS × 10^exp.
struct Decimal {
    QByteArray digits; // no leading or trailing zeros; empty for 0
    int exp = 0;

    // Keeps fifteen significant digits by printing in exponent form. For example, 1234.5 prints as
    // 1.23450000000000e+03, giving digits 123450000000000 and exp 3 + 1 = 4, which trim cuts to
    // 12345. The sign is dropped, and zero, NaN and infinities all become the empty zero value.
    static Decimal of(double value)
    {
        Decimal d;
        value = std::fabs(value);
        if (value == 0 || !std::isfinite(value))
            return d;
        // Fifteen significant digits, as the number-to-text form shows them.
        const QByteArray e = QByteArray::number(value, 'e', 14);
        const qsizetype ePos = e.indexOf('e');
        d.digits = e.left(1) + e.mid(2, ePos - 2);
        d.exp = e.mid(ePos + 1).toInt() + 1;
        d.trim();
        return d;
    }

    // Keeps digits from starting or ending with 0. Removing leading zeros lowers exp so the value
    // stays the same, and an empty result resets exp to 0 so zero has a single form.
    void trim()
    {
        while (!digits.isEmpty() && digits.endsWith('0'))
            digits.chop(1);
        qsizetype lead = 0;
        while (lead < digits.size() && digits[lead] == '0')
            ++lead;
        if (lead) {
            digits.remove(0, lead);
            exp -= int(lead);
        }
        if (digits.isEmpty())
            exp = 0;
    }

    // Rounds half away from zero to [places] digits after the point.
    void round(int places)
    {
        // keep is how many digits stay: the exp digits before the point plus places after it. For
        // 1234.5 (digits 12345, exp 4) with places 0, keep is 4, and the fifth digit, 5, rounds
        // 1234 up to 1235.
        const qsizetype keep = qsizetype(exp) + places;
        if (keep >= digits.size())
            return;
        // A negative keep puts the first digit at least two places past the last shown one, so the
        // value rounds to zero. A keep of exactly 0 can still round up: 0.006 (digits 6, exp -2)
        // to two places becomes digits 1 at exp -1, that is 0.01.
        if (keep < 0) {
            digits.clear();
            exp = 0;
            return;
        }
        const bool up = digits[keep] >= '5';
        digits.truncate(keep);
        if (up) {
            // Carries through trailing nines. When every digit was 9, a new leading 1 is added and
            // exp grows, so 9.996 to two places (digits 9996, exp 1) becomes digits 1 at exp 2,
            // that is 10.
            qsizetype i = keep - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                digits.prepend('1');
                ++exp;
            }
        }
        // Truncating and carrying can leave trailing zeros, which trim removes.
        trim();
    }

    // The digits before the point ("" for a number below 1).
    QByteArray integerDigits() const
    {
        if (exp <= 0)
            return {};
        // Pads with zeros when the digits end before the point: digits 12 at exp 3 give 120.
        QByteArray out = digits.left(exp);
        if (out.size() < exp)
            out.append(QByteArray(exp - out.size(), '0'));
        return out;
    }

    // [count] digits after the point.
    QByteArray fractionDigits(int count) const
    {
        // Positions before the first digit or after the last read as 0: digits 5 at exp -1 with a
        // count of 3 give 050, that is .050.
        QByteArray out;
        for (int i = 0; i < count; ++i) {
            const qsizetype at = qsizetype(exp) + i;
            out.append(at >= 0 && at < digits.size() ? digits[at] : '0');
        }
        return out;
    }
};

// Format scanning -------------------------------------------------------------

struct Piece {
    enum Kind { Literal, Code } kind;
    QString text; // a literal's text, or a code character
};

// [format] cut into literal texts ("…", \x) and single code characters.
QList<Piece> scan(QStringView format)
{
    // Adjacent literals merge into one piece, so a quoted text next to an escaped character forms
    // a single literal. Every other character, letters and punctuation alike, becomes a code piece
    // of its own.
    QList<Piece> out;
    auto literal = [&](QStringView text) {
        if (!out.isEmpty() && out.last().kind == Piece::Literal)
            out.last().text += text;
        else
            out.append({Piece::Literal, text.toString()});
    };
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            // An unclosed quote runs to the end of the format; the quote characters themselves are
            // not kept.
            const qsizetype close = format.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            literal(format.mid(i + 1, end - i - 1));
            i = end;
        } else if (c == u'\\') {
            // A backslash at the very end of the format is dropped.
            if (i + 1 < format.size())
                literal(format.mid(++i, 1));
        } else {
            out.append({Piece::Code, QString(c)});
        }
    }
    return out;
}

// [format] cut at ";" outside quotes and escapes.
QStringList sections(const QString &format)
{
    // Always returns at least one section, so parts[0] exists even for an empty format. Quotes and
    // escapes are copied into the sections unchanged so that scan can read them again; only the
    // splitting semicolons are removed.
    QStringList out;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'"') {
            // Inside quotes a backslash is copied as an ordinary character and cannot hide a
            // closing quote, just as scan reads it.
            quoted = !quoted;
        } else if (!quoted && c == u'\\' && i + 1 < format.size()) {
            current += c;
            current += format[++i];
            continue;
        } else if (!quoted && c == u';') {
            out << current;
            current.clear();
            continue;
        }
        current += c;
    }
    out << current;
    return out;
}

// formatValue picks the renderer from these flags. A format can set several of them, and digits
// outweighs the other two wherever they meet.
struct FormatKind {
    bool digits = false; // 0 or #
    bool date = false;   // a date or time part
    bool text = false;   // @ & < > !
};

// Letters that can start a date or time code. Because e is among them, a number format such as
// 0.00E+00 also sets date, which changes nothing since digits is set too.
bool isDateLetter(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'd':
    case u'm':
    case u'y':
    case u'h':
    case u'n':
    case u's':
    case u'w':
    case u'q':
    case u'c':
    case u't':
    case u'g':
    case u'e':
    case u'a':
    case u'o':
        return true;
    default:
        return false;
    }
}

// Only code pieces count, so quoted or escaped letters never make a format a date or text format.
FormatKind kindOf(const QString &format)
{
    FormatKind k;
    for (const Piece &p : scan(format)) {
        if (p.kind != Piece::Code)
            continue;
        const QChar c = p.text[0];
        if (c == u'0' || c == u'#')
            k.digits = true;
        else if (c == u'@' || c == u'&' || c == u'<' || c == u'>' || c == u'!')
            k.text = true;
        else if (isDateLetter(c))
            k.date = true;
    }
    return k;
}

// Numbers ---------------------------------------------------------------------

struct NumberSection {
    // Items before the point, after it, and after the exponent letter: digit
    // placeholders ('0' or '#') and literal texts.
    struct Item {
        bool placeholder;
        QChar code;   // placeholder
        QString text; // literal
    };
    // Each part interleaves placeholders with merged literal items in the order they were written.
    QList<Item> integerPart, fractionPart, exponentPart;
    bool point = false;
    bool grouping = false;
    int scale = 0;   // divide by 1000 this many times
    int percent = 0; // multiply by 100 this many times
    bool exponent = false;
    bool exponentPlus = false; // "E+": the sign always shows
    // The exponent letter as written, E or e; it is shown in that case.
    QString exponentLetter;

    // Counts only the placeholders and skips the literals between them.
    static int placeholders(const QList<Item> &items)
    {
        int n = 0;
        for (const Item &i : items)
            n += i.placeholder;
        return n;
    }
};

NumberSection parseNumberSection(const QString &format)
{
    NumberSection s;
    const QList<Piece> pieces = scan(format);
    // For each piece: whether a digit placeholder follows it before the point
    // (or an exponent), and whether only commas do.
    std::vector<bool> placeholderAhead(size_t(pieces.size())), onlyCommasAhead(size_t(pieces.size()));
    // Walks backward so each piece knows what follows it up to the next point or exponent letter.
    // In #,##0 the comma has a placeholder ahead and so groups. In 0,, both commas have only
    // commas ahead, and each divides by 1000, a million in all. Literal pieces are skipped and do
    // not break a run of commas.
    bool ahead = false, onlyCommas = true;
    for (qsizetype j = pieces.size() - 1; j >= 0; --j) {
        placeholderAhead[size_t(j)] = ahead;
        onlyCommasAhead[size_t(j)] = onlyCommas;
        if (pieces[j].kind != Piece::Code)
            continue;
        const QChar d = pieces[j].text[0];
        if (d == u'0' || d == u'#') {
            ahead = true;
            onlyCommas = false;
        } else if (d == u'.' || d == u'e' || d == u'E') {
            ahead = false;
            onlyCommas = true;
        } else if (d != u',') {
            onlyCommas = false;
        }
    }
    QList<NumberSection::Item> *part = &s.integerPart;
    int integerPlaceholders = 0;
    auto literal = [&](const QString &text) {
        if (!part->isEmpty() && !part->last().placeholder)
            part->last().text += text;
        else
            part->append({false, QChar(), text});
    };
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece &p = pieces[i];
        if (p.kind == Piece::Literal) {
            literal(p.text);
            continue;
        }
        const QChar c = p.text[0];
        if (c == u'0' || c == u'#') {
            part->append({true, c, QString()});
            // Counts only placeholders before the point, so a comma before any placeholder, as in
            // ,0, stays a literal comma.
            integerPlaceholders += part == &s.integerPart;
        } else if (c == u'.' && !s.point && !s.exponent) {
            // Only the first point splits the number. A later point, or one after the exponent,
            // falls through and is shown as a literal.
            s.point = true;
            part = &s.fractionPart;
        } else if (c == u',' && part == &s.integerPart) {
            // Between placeholders: grouping. Ending the integer placeholders
            // (before the point or the end): scale by 1000 per comma.
            const bool before = integerPlaceholders > 0;
            if (before && placeholderAhead[i])
                s.grouping = true;
            else if (before && onlyCommasAhead[i])
                ++s.scale;
            else
                literal(QStringLiteral(","));
        } else if (c == u',') {
            // A comma among the decimals shows nothing.
        } else if (c == u'%') {
            // Each % multiplies by 100 in renderNumber and also shows a % sign where it stands.
            ++s.percent;
            literal(QStringLiteral("%"));
        } else if ((c == u'e' || c == u'E') && !s.exponent && i + 1 < pieces.size() &&
                   pieces[i + 1].kind == Piece::Code &&
                   (pieces[i + 1].text[0] == u'+' || pieces[i + 1].text[0] == u'-')) {
            // E or e counts as the exponent only when a + or - code follows at once. The sign is
            // consumed with it, and an E without a sign is shown as a literal.
            s.exponent = true;
            s.exponentLetter = c;
            s.exponentPlus = pieces[i + 1].text[0] == u'+';
            ++i;
            // Placeholders after the exponent letter set the digits of the exponent, not of the
            // mantissa.
            part = &s.exponentPart;
        } else {
            literal(p.text);
        }
    }
    return s;
}

// Fills [items] from the right with the integer digits [digits] (the leftmost
// placeholder takes what is left), grouping by three when asked. Without any
// placeholder the digits follow the literals, just before the point.
QString renderInteger(const QList<NumberSection::Item> &items, const QByteArray &digits, bool grouping)
{
    // For example, 0-00 with digits 12345 fills from the right: 5, then 4, then the literal -, and
    // the leftmost 0 takes 123, giving 123-45.
    const int total = NumberSection::placeholders(items);
    // Built from the right in reverse, pieces reversed once at the end.
    QStringList reversed;
    qsizetype next = digits.size() - 1; // next digit to place, from the right
    int placed = 0;                     // digits shown so far, for grouping
    // Grouping counts the digits placed, not the placeholders, so a comma goes before every third
    // digit from the right and never before the first: 1234567 under #,##0 gives 1,234,567.
    auto put = [&](char digit) {
        if (grouping && placed > 0 && placed % 3 == 0)
            reversed << QStringLiteral(",");
        reversed << QString(QChar(digit));
        ++placed;
    };
    if (total == 0) {
        while (next >= 0)
            put(digits[next--]);
        for (qsizetype i = items.size() - 1; i >= 0; --i)
            reversed << items[i].text;
    } else {
        int seen = 0;
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            const NumberSection::Item &item = items[i];
            if (!item.placeholder) {
                reversed << item.text;
                continue;
            }
            ++seen;
            if (seen == total) {
                // With no integer digits, the leftmost placeholder shows a single 0 only when it
                // is 0. A # leaves the integer part empty, so 0.5 under #.00 gives .50.
                if (next < 0 && item.code == u'0')
                    put('0');
                while (next >= 0)
                    put(digits[next--]);
            } else if (next >= 0) {
                put(digits[next--]);
            } else if (item.code == u'0') {
                // Once the digits run out, each 0 placeholder still shows a zero and each # shows
                // nothing, so 7 under 000 gives 007.
                put('0');
            }
        }
    }
    std::reverse(reversed.begin(), reversed.end());
    return reversed.join(QString());
}

// Fills [items] from the left with [digits]; "#" drops trailing zeros.
QString renderFraction(const QList<NumberSection::Item> &items, const QByteArray &digits)
{
    // digits holds one character per placeholder, since renderNumber passes fractionDigits of the
    // placeholder count. The first pass finds the last placeholder that must show: any 0, or a #
    // with a nonzero digit. Every placeholder up to it shows its digit, # zeros included, and
    // those after it show nothing. Under 0.0## the digits 500 show as 5, and 120 as 12.
    int last = -1; // the last placeholder that shows a digit
    int index = 0;
    for (const NumberSection::Item &item : items) {
        if (!item.placeholder)
            continue;
        if (item.code == u'0' || digits[index] != '0')
            last = index;
        ++index;
    }
    QString out;
    index = 0;
    for (const NumberSection::Item &item : items) {
        if (!item.placeholder) {
            // Literals among the decimals show even when the placeholders around them stay empty.
            out += item.text;
            continue;
        }
        if (index <= last)
            out += QChar(digits[index]);
        ++index;
    }
    return out;
}

QString renderNumber(const NumberSection &s, double value)
{
    // Percent and scale apply before rounding, so 0.1234 under 0.00% gives 12.34%, and 1234567
    // under 0,, becomes 1.234567, which rounds to 1.
    for (int i = 0; i < s.percent; ++i)
        value *= 100;
    for (int i = 0; i < s.scale; ++i)
        value /= 1000;
    const int fractionCount = NumberSection::placeholders(s.fractionPart);
    Decimal d = Decimal::of(value);
    QString exponentText;
    if (s.exponent) {
        const int integerCount = NumberSection::placeholders(s.integerPart);
        int power = 0;
        if (!d.digits.isEmpty()) {
            // Moves the point so that exactly integerCount digits, counting both 0 and #
            // placeholders, precede it. For 12345 under 0.00E+00, exp is 5, so power is 5 - 1 = 4,
            // and rounding to 1.23 gives 1.23E+04.
            power = d.exp - integerCount;
            d.exp = integerCount;
            d.round(fractionCount);
            if (d.exp > integerCount) { // 9.996 rounded up to 10.00
                --d.exp;
                ++power;
            }
        }
        // Only 0 placeholders set the least number of exponent digits. Literals in the exponent
        // part all follow its digits, wherever they were written.
        int zeros = 0;
        QString trailing;
        for (const NumberSection::Item &item : s.exponentPart) {
            if (item.placeholder)
                zeros += item.code == u'0';
            else
                trailing += item.text;
        }
        QString digits = QString::number(std::abs(power)).rightJustified(zeros, u'0');
        if (power == 0 && zeros == 0)
            digits.clear(); // "#" hides a zero exponent
        // A minus shows for a negative power whatever the sign code. E- shows no sign for a
        // positive power.
        const QString sign = power < 0        ? QStringLiteral("-")
                             : s.exponentPlus ? QStringLiteral("+")
                                              : QString();
        exponentText = s.exponentLetter + sign + digits + trailing;
    } else {
        d.round(fractionCount);
    }
    // No sign is ever rendered here; formatNumber adds or omits it.
    QString out = renderInteger(s.integerPart, d.integerDigits(), s.grouping);
    if (s.point)
        out += u'.';
    out += renderFraction(s.fractionPart, d.fractionDigits(fractionCount));
    return out + exponentText;
}

QString formatNumber(double value, const QString &format)
{
    // A negative number uses the second section with its magnitude and no minus sign, and zero
    // uses the third. An empty or missing section falls back to the first, where the minus is
    // added here.
    const QStringList parts = sections(format);
    if (value < 0 && parts.size() >= 2 && !parts[1].isEmpty())
        return renderNumber(parseNumberSection(parts[1]), -value);
    if (value == 0 && parts.size() >= 3 && !parts[2].isEmpty())
        return renderNumber(parseNumberSection(parts[2]), 0);
    const NumberSection section = parseNumberSection(parts[0]);
    // Rendered from the magnitude, so rounding is symmetric around zero: -0.001 under 0.00 gives
    // 0.00, the same as zero, and is shown without a minus.
    const QString text = renderNumber(section, std::fabs(value));
    // A negative number that rounds to nothing shows no sign.
    if (value < 0 && text == renderNumber(section, 0))
        return text;
    return value < 0 ? u'-' + text : text;
}

// Dates -----------------------------------------------------------------------

struct Era {
    int year, month, day;
    const char16_t *name, *shortName, *letter;
};
// Ordered by start date; eraOf relies on that order to keep the last era that has begun.
constexpr Era kEras[] = {
    {1868, 1, 1, u"明治", u"明", u"M"},   {1912, 7, 30, u"大正", u"大", u"T"},
    {1926, 12, 25, u"昭和", u"昭", u"S"}, {1989, 1, 8, u"平成", u"平", u"H"},
    {2019, 5, 1, u"令和", u"令", u"R"},
};

// Compares year, month and day as tuples. A date before the first start returns nullptr, and the g
// and e codes then show no era name and the plain year.
const Era *eraOf(const DateParts &p)
{
    const Era *found = nullptr;
    for (const Era &e : kEras)
        if (std::tuple(p.year, p.month, p.day) >= std::tuple(e.year, e.month, e.day))
            found = &e;
    return found;
}

const char16_t *const kWeekdays[] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
const char *const kWeekdaysEn[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                   "Thursday", "Friday", "Saturday"};
const char *const kMonthsEn[] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};

// Pads to at least two digits; numbers of three or more digits are shown whole.
QString two(int n)
{
    return QString::number(n).rightJustified(2, u'0');
}

QString shortDate(const DateParts &p)
{
    // The year is padded to four digits, so 987 shows as 0987.
    return QString::number(p.year).rightJustified(4, u'0') + u'/' + two(p.month) + u'/' + two(p.day);
}

QString longDate(const DateParts &p)
{
    return QStringLiteral("%1年%2月%3日").arg(p.year).arg(p.month).arg(p.day);
}

QString longTime(const DateParts &p)
{
    // The hour is not padded, giving 9:05:07, while minutes and seconds always have two digits.
    return QString::number(p.hour) + u':' + two(p.minute) + u':' + two(p.second);
}

QString generalDate(const DateParts &p)
{
    // A value with neither date nor time, midnight of day 0, falls to the last case and shows
    // 0:00:00.
    if (p.hasDate && p.hasTime)
        return shortDate(p) + u' ' + longTime(p);
    if (p.hasDate)
        return shortDate(p);
    return longTime(p);
}

struct DateToken {
    enum Kind { Literal, Part } kind;
    QString text;    // literal text, or the lower-cased code ("yyyy", "am/pm" …)
    QString written; // the code as written (for the case of AM/PM)
};

// The length of the run of [c] (any case) at [i] in [codes], up to 6 (no
// code is longer).
qsizetype runLength(const QString &codes, qsizetype i)
{
    // Case is ignored, so Dd is a run of two. The cap of 6 splits a longer run, and its rest is
    // read as a new code.
    const QChar c = codes[i].toLower();
    qsizetype n = 0;
    while (n < 6 && i + n < codes.size() && codes[i + n].toLower() == c)
        ++n;
    return n;
}

QList<DateToken> dateTokens(const QString &format)
{
    QList<DateToken> out;
    auto literal = [&](const QString &text) {
        if (!out.isEmpty() && out.last().kind == DateToken::Literal)
            out.last().text += text;
        else
            out.append({DateToken::Literal, text, QString()});
    };
    // Codes are read in runs, so gather the unquoted characters with a mark of
    // where quoted literals stood.
    const QList<Piece> pieces = scan(format);
    // Literal pieces split the runs, so a quoted text between two h letters leaves two separate h
    // codes.
    for (qsizetype pi = 0; pi < pieces.size(); ++pi) {
        if (pieces[pi].kind == Piece::Literal) {
            literal(pieces[pi].text);
            continue;
        }
        QString codes;
        while (pi < pieces.size() && pieces[pi].kind == Piece::Code)
            codes += pieces[pi++].text;
        // The inner loop stops one piece past the run; stepping back lets the for loop's increment
        // land on that piece.
        --pi;
        for (qsizetype i = 0; i < codes.size();) {
            const QStringView rest = QStringView(codes).mid(i);
            auto part = [&](qsizetype length, const QString &code) {
                out.append({DateToken::Part, code, codes.mid(i, length)});
                i += length;
            };
            // The am/pm forms are tried before single letters, longest first, so AM/PM is not read
            // as a and m codes.
            if (rest.startsWith(u"am/pm", Qt::CaseInsensitive)) {
                part(5, QStringLiteral("am/pm"));
                continue;
            }
            if (rest.startsWith(u"ampm", Qt::CaseInsensitive)) {
                part(4, QStringLiteral("ampm"));
                continue;
            }
            if (rest.startsWith(u"a/p", Qt::CaseInsensitive)) {
                part(3, QStringLiteral("a/p"));
                continue;
            }
            const QChar c = codes[i].toLower();
            const qsizetype run = runLength(codes, i);
            switch (c.unicode()) {
            case u'd':
                part(std::min<qsizetype>(run, 6), QString(std::min<qsizetype>(run, 6), u'd'));
                break;
            case u'a':
                // Fewer than three a letters form no code and show as written.
                if (run >= 3)
                    part(std::min<qsizetype>(run, 4), QString(std::min<qsizetype>(run, 4), u'a'));
                else {
                    literal(codes.mid(i, run));
                    i += run;
                }
                break;
            case u'm':
                part(std::min<qsizetype>(run, 4), QString(std::min<qsizetype>(run, 4), u'm'));
                break;
            case u'y':
                // Runs are taken greedily, so yyy becomes yy followed by y, the day of the year.
                if (run >= 4)
                    part(4, QStringLiteral("yyyy"));
                else if (run >= 2)
                    part(2, QStringLiteral("yy"));
                else
                    part(1, QStringLiteral("y"));
                break;
            case u'h':
            case u'n':
            case u's':
            case u'w':
            case u'e':
                part(std::min<qsizetype>(run, 2), QString(std::min<qsizetype>(run, 2), c));
                break;
            case u'g':
                part(std::min<qsizetype>(run, 3), QString(std::min<qsizetype>(run, 3), u'g'));
                break;
            case u'q':
                part(1, QStringLiteral("q"));
                break;
            case u'c':
                part(1, QStringLiteral("c"));
                break;
            case u't':
                // Only a run of five t letters is a code; shorter runs show as written.
                if (run >= 5)
                    part(5, QStringLiteral("ttttt"));
                else {
                    literal(codes.mid(i, run));
                    i += run;
                }
                break;
            case u'o':
                // Three or four o letters both become the oooo code.
                if (run >= 3)
                    part(std::min<qsizetype>(run, 4), QStringLiteral("oooo"));
                else {
                    literal(codes.mid(i, run));
                    i += run;
                }
                break;
            default:
                // Any other code character, such as : or /, shows as itself.
                literal(codes.mid(i, 1));
                ++i;
                break;
            }
        }
    }
    return out;
}

bool isHourCode(const QString &code)
{
    return code == u"h" || code == u"hh";
}

bool isSecondCode(const QString &code)
{
    return code == u"s" || code == u"ss";
}

QString formatDate(const DateParts &p, const QString &format)
{
    const QList<DateToken> tokens = dateTokens(format);
    // An am/pm code anywhere in the format switches every hour code to the 12-hour clock.
    bool twelveHour = false;
    for (const DateToken &t : tokens)
        if (t.kind == DateToken::Part && (t.text == u"am/pm" || t.text == u"ampm" || t.text == u"a/p"))
            twelveHour = true;
    const bool afternoon = p.hour >= 12;
    const Era *era = eraOf(p);
    QString out;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        const DateToken &t = tokens[i];
        if (t.kind == DateToken::Literal) {
            out += t.text;
            continue;
        }
        const QString &code = t.text;
        // Looks only at the nearest date code on each side. In hh:mm the hour before makes mm
        // minutes, and in mm:ss the second after does. In yy/mm/dd neither does, so mm is the
        // month.
        if (code == u"m" || code == u"mm") {
            // Minutes right after an hour or right before a second.
            bool minute = false;
            for (qsizetype j = i - 1; j >= 0; --j)
                if (tokens[j].kind == DateToken::Part) {
                    minute = isHourCode(tokens[j].text);
                    break;
                }
            for (qsizetype j = i + 1; j < tokens.size() && !minute; ++j)
                if (tokens[j].kind == DateToken::Part) {
                    minute = isSecondCode(tokens[j].text);
                    break;
                }
            const int n = minute ? p.minute : p.month;
            out += code.size() == 2 ? two(n) : QString::number(n);
        } else if (code == u"mmm") {
            out += QLatin1StringView(kMonthsEn[p.month - 1]).left(3);
        } else if (code == u"mmmm") {
            out += QLatin1StringView(kMonthsEn[p.month - 1]);
        } else if (code == u"oooo") {
            out += QString::number(p.month) + u'月';
        } else if (code == u"d") {
            out += QString::number(p.day);
        } else if (code == u"dd") {
            out += two(p.day);
        } else if (code == u"ddd") {
            out += QLatin1StringView(kWeekdaysEn[p.weekday]).left(3);
        } else if (code == u"dddd") {
            out += QLatin1StringView(kWeekdaysEn[p.weekday]);
        } else if (code == u"ddddd") {
            out += shortDate(p);
        } else if (code == u"dddddd") {
            out += longDate(p);
        } else if (code == u"aaa") {
            out += QString::fromUtf16(kWeekdays[p.weekday]);
        } else if (code == u"aaaa") {
            out += QString::fromUtf16(kWeekdays[p.weekday]) + QStringLiteral("曜日");
        } else if (code == u"w") {
            out += QString::number(p.weekday + 1);
        } else if (code == u"ww") {
            // firstWeekday is the weekday of 1 January, and weeks start on Sunday. If 1 January is
            // a Thursday (4), then 4 January, a Sunday with dayOfYear 4, gives (3 + 4) / 7 + 1 =
            // week 2.
            const int firstWeekday = (p.weekday - (p.dayOfYear - 1) % 7 + 7) % 7;
            out += QString::number((p.dayOfYear - 1 + firstWeekday) / 7 + 1);
        } else if (code == u"q") {
            // November, month 11, gives 10 / 3 + 1 = quarter 4.
            out += QString::number((p.month - 1) / 3 + 1);
        } else if (code == u"y") {
            // A single y is the day of the year, not a year.
            out += QString::number(p.dayOfYear);
        } else if (code == u"yy") {
            out += two(p.year % 100);
        } else if (code == u"yyyy") {
            out += QString::number(p.year).rightJustified(4, u'0');
        } else if (code == u"h" || code == u"hh") {
            int hour = p.hour;
            // The 12-hour clock maps hour 0 to 12 and hour 13 to 1.
            if (twelveHour) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            out += code.size() == 2 ? two(hour) : QString::number(hour);
        } else if (code == u"n" || code == u"nn") {
            out += code.size() == 2 ? two(p.minute) : QString::number(p.minute);
        } else if (code == u"s" || code == u"ss") {
            out += code.size() == 2 ? two(p.second) : QString::number(p.second);
        } else if (code == u"ttttt") {
            out += longTime(p);
        } else if (code == u"c") {
            out += generalDate(p);
        } else if (code == u"am/pm" || code == u"a/p") {
            // Only the first letter as written decides the case: AM/PM and A/P give PM and P,
            // while lower-case codes give pm and p.
            const bool upper = t.written[0].isUpper();
            QString word = code == u"am/pm" ? (afternoon ? QStringLiteral("pm") : QStringLiteral("am"))
                                            : (afternoon ? QStringLiteral("p") : QStringLiteral("a"));
            out += upper ? word.toUpper() : word;
        } else if (code == u"ampm") {
            // The ampm code always gives the Japanese forms, whatever case it was written in.
            out += afternoon ? QStringLiteral("午後") : QStringLiteral("午前");
        } else if (code.startsWith(u'g')) {
            // g, gg and ggg give the letter, the short name and the full name of the era.
            if (era)
                out += QString::fromUtf16(code.size() == 1   ? era->letter
                                          : code.size() == 2 ? era->shortName
                                                             : era->name);
        } else if (code == u"e" || code == u"ee") {
            // Years count from 1 in the era's starting year, so 2019-05-01 is year 1 of 令和 and
            // 1990 is year 2 of 平成. Before the first era the plain year shows.
            const int year = era ? p.year - era->year + 1 : p.year;
            out += code.size() == 2 ? two(year) : QString::number(year);
        }
    }
    return out;
}

// Texts -----------------------------------------------------------------------

QString formatText(const QString &value, const QString &format)
{
    const QStringList parts = sections(format);
    // An empty value takes the second section when there is one; every other value, and an empty
    // value with a single section, uses the first.
    const QString &section = value.isEmpty() && parts.size() >= 2 ? parts[1] : parts[0];
    struct Item {
        bool placeholder;
        QChar code;
        QString text;
    };
    QList<Item> items;
    int upper = 0; // 1 lower, 2 upper
    bool leftToRight = false;
    int count = 0;
    for (const Piece &p : scan(section)) {
        const QChar c = p.kind == Piece::Code ? p.text[0] : QChar();
        if (c == u'@' || c == u'&') {
            items.append({true, c, QString()});
            ++count;
        } else if (c == u'<') {
            upper = 1;
        } else if (c == u'>') {
            upper = 2;
        } else if (c == u'!') {
            leftToRight = true;
        } else {
            // Any other piece, whether quoted text or a code character such as 0, is kept as a
            // literal in place.
            items.append({false, QChar(), p.text});
        }
    }
    // Case changes on the whole value before placing, following the last < or > in the format.
    QString text = upper == 1 ? value.toLower() : upper == 2 ? value.toUpper() : value;
    // With no placeholder, all the literals come first and the whole value follows.
    if (count == 0) {
        QString literals;
        for (const Item &item : items)
            literals += item.text;
        return literals + text;
    }
    QString out;
    if (leftToRight) {
        qsizetype next = 0;
        int seen = 0;
        for (const Item &item : items) {
            if (!item.placeholder) {
                out += item.text;
                continue;
            }
            ++seen;
            // The last placeholder takes all that is left; when nothing is left, @ shows a blank
            // and & shows nothing. !@@-@@ with abc gives ab-c followed by a blank.
            if (seen == count) {
                out += next < text.size() ? text.mid(next)
                                          : (item.code == u'@' ? QStringLiteral(" ") : QString());
                next = text.size();
            } else if (next < text.size()) {
                out += text[next++];
            } else if (item.code == u'@') {
                out += u' ';
            }
        }
    } else {
        // By default placeholders fill from the right, and the leftmost takes the rest: @@-@@ with
        // abc gives a blank, then a-bc.
        qsizetype next = text.size() - 1;
        int seen = 0;
        QStringList reversed;
        for (qsizetype i = items.size() - 1; i >= 0; --i) {
            const Item &item = items[i];
            if (!item.placeholder) {
                reversed << item.text;
                continue;
            }
            ++seen;
            if (seen == count) {
                reversed << (next >= 0           ? text.left(next + 1)
                             : item.code == u'@' ? QStringLiteral(" ")
                                                 : QString());
                next = -1;
            } else if (next >= 0) {
                reversed << QString(text[next--]);
            } else if (item.code == u'@') {
                reversed << QStringLiteral(" ");
            }
        }
        std::reverse(reversed.begin(), reversed.end());
        out = reversed.join(QString());
    }
    return out;
}

// Named formats -----------------------------------------------------------------

enum class Named {
    None,
    GeneralNumber,
    Currency,
    Fixed,
    Standard,
    Percent,
    Scientific,
    YesNo,
    TrueFalse,
    OnOff,
    GeneralDate,
    LongDate,
    MediumDate,
    ShortDate,
    LongTime,
    MediumTime,
    ShortTime
};

// A name must match the whole format, ignoring case, so a format with anything around a name is
// read as codes instead.
Named namedFormat(const QString &format)
{
    static const std::pair<const char16_t *, Named> kNames[] = {
        {u"general number", Named::GeneralNumber},
        {u"currency", Named::Currency},
        {u"fixed", Named::Fixed},
        {u"standard", Named::Standard},
        {u"percent", Named::Percent},
        {u"scientific", Named::Scientific},
        {u"yes/no", Named::YesNo},
        {u"true/false", Named::TrueFalse},
        {u"on/off", Named::OnOff},
        {u"general date", Named::GeneralDate},
        {u"long date", Named::LongDate},
        {u"medium date", Named::MediumDate},
        {u"short date", Named::ShortDate},
        {u"long time", Named::LongTime},
        {u"medium time", Named::MediumTime},
        {u"short time", Named::ShortTime},
    };
    for (const auto &[name, kind] : kNames)
        if (format.compare(QStringView(name), Qt::CaseInsensitive) == 0)
            return kind;
    return Named::None;
}

bool isDateFormat(Named n)
{
    // Relies on the order of Named: every member from GeneralDate on is a date format.
    return n >= Named::GeneralDate;
}

// Gives nullopt when the serial has no calendar parts. GeneralDate, and any other kind that
// reaches here, uses generalDate.
std::optional<QString> formatNamedDate(double serial, Named n)
{
    const std::optional<DateParts> p = partsOfSerial(serial);
    if (!p)
        return std::nullopt;
    switch (n) {
    case Named::LongDate:
        return longDate(*p);
    case Named::MediumDate:
        return formatDate(*p, QStringLiteral("yy/mm/dd"));
    case Named::ShortDate:
        return shortDate(*p);
    case Named::LongTime:
        return longTime(*p);
    case Named::MediumTime:
        // AMPM switches to the 12-hour clock with 午前 or 午後, so 15:05 shows as 03:05 午後.
        return formatDate(*p, QStringLiteral("hh:mm AMPM"));
    case Named::ShortTime:
        return formatDate(*p, QStringLiteral("hh:mm"));
    default:
        return generalDate(*p);
    }
}

QString formatNamedNumber(double value, Named n)
{
    switch (n) {
    case Named::Currency:
        return formatCurrency(value);
    case Named::Fixed:
        return formatNumber(value, QStringLiteral("0.00"));
    case Named::Standard:
        return formatNumber(value, QStringLiteral("#,##0.00"));
    case Named::Percent:
        return formatNumber(value, QStringLiteral("0.00%"));
    case Named::Scientific:
        return formatNumber(value, QStringLiteral("0.00E+00"));
    case Named::YesNo:
        // Any nonzero value, negatives included, is Yes; True and On below work the same way.
        return value != 0 ? QStringLiteral("Yes") : QStringLiteral("No");
    case Named::TrueFalse:
        return value != 0 ? QStringLiteral("True") : QStringLiteral("False");
    case Named::OnOff:
        return value != 0 ? QStringLiteral("On") : QStringLiteral("Off");
    default:
        // General Number, and any other kind that reaches here, shows as numberToText gives it.
        return numberToText(value);
    }
}

std::optional<QString> formatSerialAsDate(double serial, const QString &format)
{
    const std::optional<DateParts> p = partsOfSerial(serial);
    if (!p)
        return std::nullopt;
    return formatDate(*p, format);
}

// A text that reads as a date or a time, as a serial; a date without its year
// is in this year.
std::optional<double> dateSerialFromText(const QString &text)
{
    // QString stores UTF-16, so its buffer can be viewed as char16_t without copying.
    return dates::parse(
        std::u16string_view(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size())),
        dates::localNow().year);
}

} // namespace

QString formatPercent(double value)
{
    // The % multiplies by 100, so 0.125 shows as 12.50%.
    return formatNumber(value, QStringLiteral("#,##0.00%"));
}

QString formatCurrency(double value)
{
    // Rounds to whole yen, halves away from zero, so 1234.5 shows as ￥1,235.
    return formatNumber(value, QStringLiteral("￥#,##0"));
}

std::optional<QString> formatValue(const QString &value, const QString &format)
{
    // An empty format returns the value unchanged. The result is nullopt only when a date renderer
    // cannot split the serial.
    if (format.isEmpty())
        return value;
    const Named named = namedFormat(format);
    // A value that reads as a number is tried first, and a named format decides when there is one.
    // Otherwise, with no 0 or #, date codes format it as a serial date and text codes format the
    // original text. Any 0 or # formats it as a number.
    if (const std::optional<double> number = parseNumber(value)) {
        if (isDateFormat(named))
            return formatNamedDate(*number, named);
        if (named != Named::None)
            return formatNamedNumber(*number, named);
        const FormatKind kind = kindOf(format);
        if (!kind.digits && kind.date)
            return formatSerialAsDate(*number, format);
        if (!kind.digits && kind.text)
            return formatText(value, format);
        return formatNumber(*number, format);
    }
    // A text read as a date reaches here only after failing as a number. Then 0 or # formats its
    // serial as a number, date codes format the date, and anything else formats it as text.
    if (const std::optional<double> serial = dateSerialFromText(value)) {
        if (isDateFormat(named))
            return formatNamedDate(*serial, named);
        if (named != Named::None)
            return formatNamedNumber(*serial, named);
        const FormatKind kind = kindOf(format);
        if (kind.digits)
            return formatNumber(*serial, format);
        if (kind.date)
            return formatSerialAsDate(*serial, format);
        return formatText(value, format);
    }
    // A value that is neither a number nor a date passes a named format unchanged. Only text codes
    // without 0 or # change it; any other format leaves it as it is.
    if (named != Named::None)
        return value;
    const FormatKind kind = kindOf(format);
    if (kind.text && !kind.digits)
        return formatText(value, format);
    return value;
}

} // namespace zem
