/*
 * Converts between text and numbers for the language. parseNumber tries a fast path of plain ASCII
 * digits; otherwise scanNumber copies the sign, digits, point and exponent into an ASCII buffer
 * that std::from_chars reads. toNumber falls back to the number at the start of the text.
 * numberToText prints up to 15 significant digits and switches to E notation outside decimal
 * exponents -4 to 14. The rounding helpers rely on std::nearbyint.
 */
#include "numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace zem {
namespace {

char asciiOf(QChar c)
{
    char16_t u = c.unicode();
    if (u >= 0xFF01 && u <= 0xFF5E)
        u = char16_t(u - 0xFEE0);
    // Full-width forms shift to ASCII; any other character above ASCII becomes '\0', which no
    // scanning step accepts, so it ends the number.
    return u < 0x80 ? char(u) : '\0';
}

// Copies the numeric body of [text] into [buf] as ASCII; returns false when the
// text is not a complete number. With [prefixOnly], stops at the first
// character that cannot continue the number instead of failing.
bool scanNumber(QStringView text, std::string &buf, bool prefixOnly)
{
    qsizetype i = 0, n = text.size();
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    auto peek = [&](qsizetype k) { return k < n ? asciiOf(text[k]) : '\0'; };
    char c = peek(i);
    // A '+' is dropped because from_chars accepts only '-'.
    if (c == '+' || c == '-') {
        if (c == '-')
            buf += '-';
        ++i;
    }
    int digits = 0;
    bool point = false;
    for (;; ++i) {
        c = peek(i);
        if (c >= '0' && c <= '9') {
            buf += c;
            ++digits;
        } else if (c == '.' && !point) {
            if (digits == 0)
                buf += '0'; // from_chars wants a digit before the point
            buf += '.';
            point = true;
        } else {
            break;
        }
    }
    // A sign or point with no digit, such as "-" or ".", is no number.
    if (digits == 0)
        return false;
    c = peek(i);
    if (c == 'e' || c == 'E') {
        std::string exp = "e";
        qsizetype k = i + 1;
        char s = peek(k);
        if (s == '+' || s == '-') {
            exp += s;
            ++k;
        }
        int expDigits = 0;
        while (peek(k) >= '0' && peek(k) <= '9') {
            exp += peek(k++);
            ++expDigits;
        }
        // An exponent letter without digits fails a full parse of "1e", but the prefix read keeps
        // the number before it, so toNumber("1e") is 1.
        if (expDigits) {
            buf += exp;
            i = k;
        } else if (!prefixOnly) {
            return false;
        }
    }
    if (prefixOnly)
        return true;
    while (i < n && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    return i == n;
}

std::optional<double> convert(const std::string &buf)
{
    const char *b = buf.data();
    double v = 0;
    auto r = std::from_chars(b, b + buf.size(), v);
    // from_chars reports out_of_range for text like "1e400", so such text is no number.
    if (r.ec != std::errc() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

} // namespace

std::optional<double> parseNumber(QStringView text)
{
    if (text.isEmpty() || text.size() > 4096)
        return std::nullopt;
    // Fast path: a plain decimal integer, the common case in loops.
    if (text.size() <= 15) {
        qsizetype i = 0;
        bool negative = false;
        if (text[0] == u'-') {
            negative = true;
            i = 1;
        }
        if (i < text.size()) {
            // At most 15 digits stay below 10^15, so v cannot overflow and converts to double
            // exactly.
            qint64 v = 0;
            qsizetype k = i;
            for (; k < text.size(); ++k) {
                const char16_t c = text[k].unicode();
                if (c < u'0' || c > u'9')
                    break;
                v = v * 10 + (c - u'0');
            }
            // Any other character, including a blank, '+' or a full-width digit, leaves the text
            // to the scanner.
            if (k == text.size())
                return negative ? -double(v) : double(v);
        }
    }
    std::string buf;
    if (!scanNumber(text, buf, false))
        return std::nullopt;
    return convert(buf);
}

double toNumber(QStringView text)
{
    if (auto v = parseNumber(text))
        return *v;
    std::string buf;
    // This is the prefix read of the first 4096 characters: "12abc" gives 12 and "abc" gives 0.
    if (!scanNumber(text.left(4096), buf, true))
        return 0;
    return convert(buf).value_or(0);
}

QString numberToText(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("0");
    if (value == 0)
        return QStringLiteral("0");
    char buf[64];
    // Whole numbers below 10^15 print as integers.
    if (std::fabs(value) < 1e15 && value == std::trunc(value)) {
        auto r = std::to_chars(buf, buf + sizeof buf, qint64(value));
        return QString::fromLatin1(buf, r.ptr - buf);
    }
    {
        // Scientific form with 14 decimals gives 15 significant digits, rounded once here.
        auto r = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14);
        *r.ptr = '\0';
    }
    // buf: [-]d.dddddddddddddde[+-]XX
    std::string s(buf);
    const auto e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string mant = s.substr(0, e);
    bool negative = mant[0] == '-';
    if (negative)
        mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.')
            digits += c;
    // For 0.1 the buffer holds 1.00000000000000e-01, which leaves the digits "1" and the exponent
    // -1.
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out = negative ? "-" : "";
    // For example, 1.5e-5 prints as "1.5E-05" and 1e15 as "1E+15".
    if (exponent >= 15 || exponent < -4) {
        out += digits[0];
        if (digits.size() > 1) {
            out += '.';
            out += digits.substr(1);
        }
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += eb;
    } else if (exponent < 0) {
        // Continuing 0.1: "0.", then -(-1)-1 = 0 zeros, then "1".
        out += "0.";
        out += std::string(size_t(-exponent - 1), '0');
        out += digits;
    } else {
        const size_t intLen = size_t(exponent) + 1;
        // Rounding to 15 digits can leave fewer digits than the integer part: 99999999999999.99
        // becomes digits "1" with exponent 14 and prints as 1 followed by 14 zeros.
        if (digits.size() <= intLen) {
            out += digits + std::string(intLen - digits.size(), '0');
        } else {
            out += digits.substr(0, intLen);
            out += '.';
            out += digits.substr(intLen);
        }
    }
    return QString::fromLatin1(out.data(), qsizetype(out.size()));
}

double roundHalfEven(double value)
{
    // In the default rounding mode nearbyint sends halves to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4.
    return std::nearbyint(value);
}

double roundTo15Places(double value)
{
    // Beyond 9 the 15th decimal place is below a double's resolution anyway.
    if (!std::isfinite(value) || std::fabs(value) >= 9.0)
        return value;
    // Below 9, value times 1e15 stays under 2^53, so the scaled value rounds to an exact integer;
    // a result of -0 comes back as 0.
    const double r = std::nearbyint(value * 1e15) / 1e15;
    return r == 0 ? 0.0 : r;
}

std::optional<int32_t> toInt32(double value)
{
    const double r = std::nearbyint(value);
    // The negated test also rejects NaN; 2147483647.5 rounds to 2147483648, which is out of range.
    if (!(r >= -2147483648.0 && r <= 2147483647.0))
        return std::nullopt;
    return int32_t(r);
}

} // namespace zem
