// Number functions: hexadecimal, cutting and rounding, roots, powers,
// logarithms, angles, random numbers and bit operations.
#include "handlers.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/numbers.h"
#include "services/random.h"
#include "services/width.h"

#include <cmath>

namespace zem::functions {
namespace {

// The original's π, also in its degree conversion; programs print what it
// gives (サイン（９０） is 0.99999999999912), so it stays.
constexpr double kPi = 3.14159;
constexpr double kRadiansPerDegree = kPi / 180;

// A result that is no finite number is the numeric overflow of the original
// (error 43 when the call ends).
QString numberResult(double value)
{
    if (!std::isfinite(value)) {
        signalOverflow();
        return QString();
    }
    return numberToText(value);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

// Away from zero by a half: the sign of [value] picks the direction.
double half(double value)
{
    return value < 0 ? -0.5 : 0.5;
}

} // namespace

QString hexToDecimal(const QString &args, const Entry &)
{
    QString text = toHalfWidth(evaluate(args));
    if (text.startsWith(QLatin1String("&h"), Qt::CaseInsensitive))
        text.remove(0, 2);
    if (text.startsWith(u'-')) {
        reportError(Err::BadNumber, Icon::Information, text);
        return QString();
    }
    double value = 0;
    for (const QChar c : std::as_const(text)) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return QString();
        value = value * 16 + digit;
    }
    return numberResult(value);
}

QString decimalToHex(const QString &args, const Entry &)
{
    const std::optional<int32_t> value = checkedInt32(evaluateNumber(args));
    if (!value)
        return QString();
    // Negative numbers as their 32-bit two's complement, as the platform wrote them.
    return QString::number(uint32_t(*value), 16).toUpper();
}

QString truncateAt(const QString &args, const Entry &)
{
    double number = 0, digits = 0;
    bindArguments(args, Binding::Evaluated, {number, digits});
    if (digits == 0)
        return numberResult(std::trunc(number));
    if (digits < 0)
        return QString();
    // The added 1/f lifts a scaled fraction of .99 or more to the next unit
    // (1.2399 at 2 digits gives 1.24); programs rely on it.
    const double f = std::nearbyint(std::pow(10.0, digits));
    return numberResult(std::trunc(number * f + 1 / f) / f);
}

QString floorOf(const QString &args, const Entry &)
{
    return numberResult(std::floor(evaluateNumber(args)));
}

QString roundHalfAway(const QString &args, const Entry &)
{
    double number = 0;
    int16_t place = 0;
    bindArguments(args, Binding::Evaluated, {number, place});
    // Place n > 0 names the decimal that is rounded, so n - 1 decimals stay.
    const int p = place > 0 ? place - 1 : place;
    if (p == 0)
        return numberResult(std::trunc(number + half(number)));
    const double scale = std::pow(10.0, p);
    return numberResult(std::trunc(number * scale + half(number)) / scale);
}

QString roundUpAt(const QString &args, const Entry &)
{
    double number = 0, digits = 0;
    bindArguments(args, Binding::Evaluated, {number, digits});
    // Adding 0.9 is the original's rounding up: 1.05 gives 1, 1.1 gives 2.
    if (digits == 0)
        return numberResult(std::floor(number + 0.9));
    const double scale = std::pow(10.0, digits);
    return numberResult(std::floor(number * scale + 0.9) / scale);
}

QString absoluteValue(const QString &args, const Entry &)
{
    return numberResult(std::fabs(evaluateNumber(args)));
}

QString squareRoot(const QString &args, const Entry &)
{
    const double x = evaluateNumber(args);
    if (x < 0)
        return QString();
    return numberResult(std::sqrt(x));
}

QString exponential(const QString &args, const Entry &)
{
    return numberResult(std::exp(evaluateNumber(args)));
}

QString logarithm(const QString &args, const Entry &)
{
    QString numberText, baseText;
    bindArguments(args, Binding::Raw, {numberText, baseText});
    const double x = evaluateNumber(numberText);
    if (x <= 0)
        return QString();
    if (trimBlanks(baseText).isEmpty())
        return numberResult(std::log(x));
    const double base = evaluateNumber(baseText);
    if (base <= 0 || base == 1)
        return QString();
    return numberResult(std::log(x) / std::log(base));
}

QString trigonometric(const QString &args, const Entry &entry)
{
    const double radians = evaluateNumber(args) * kRadiansPerDegree;
    switch (Trigonometric(entry.num)) {
    case Sine:
        return numberResult(std::sin(radians));
    case Cosine:
        return numberResult(std::cos(radians));
    case Tangent:
        return numberResult(std::tan(radians));
    }
    return QString();
}

QString arcTangent(const QString &args, const Entry &)
{
    return numberResult(std::atan(evaluateNumber(args)));
}

QString arcSine(const QString &args, const Entry &)
{
    const double x = evaluateNumber(args);
    if (!(std::fabs(x) < 1))
        return QString();
    return numberResult(std::atan(x / std::sqrt(1 - x * x)));
}

QString arcCosine(const QString &args, const Entry &)
{
    const double x = evaluateNumber(args);
    if (!(std::fabs(x) < 1))
        return QString();
    return numberResult(std::atan(-x / std::sqrt(1 - x * x)) + 2 * std::atan(1.0));
}

QString degreesToRadians(const QString &args, const Entry &)
{
    return numberResult(evaluateNumber(args) * kPi / 180);
}

QString piConstant(const QString &, const Entry &)
{
    return numberToText(kPi);
}

QString randomNumber(const QString &args, const Entry &)
{
    int32_t first = 0, second = 0;
    bindArguments(args, Binding::Evaluated, {first, second});
    const double r = nextRandom();
    // The original counted the span in 32 bits and reported its overflow itself.
    auto tooLarge = [] {
        reportError(Err::NumberTooLarge, Icon::Critical);
        return QString();
    };
    if (second == 0) {
        if (first == INT32_MAX)
            return tooLarge();
        return numberToText(std::floor((double(first) + 1) * r));
    }
    if (second < first) {
        reportError(Err::BadNumber, Icon::Information);
        return QString();
    }
    const int64_t span = int64_t(second) - first + 1;
    if (span > INT32_MAX)
        return tooLarge();
    return numberToText(std::floor(double(span) * r) + first);
}

QString bitOperation(const QString &args, const Entry &entry)
{
    int32_t a = 0, b = 0;
    bindArguments(args, Binding::Evaluated, {a, b});
    switch (BitOperation(entry.num)) {
    case BitOr:
        return QString::number(a | b);
    case BitAnd:
        return QString::number(a & b);
    case BitXor:
        return QString::number(a ^ b);
    case BitEquivalence:
        return QString::number(~(a ^ b));
    case BitImplication:
        return QString::number(~a | b);
    }
    return QString();
}

} // namespace zem::functions
