#pragma once
// The one numeric test and the one number-to-text form of the language.
#include <QString>
#include <cstdint>
#include <optional>

namespace zem {

// Parses a number the way the language's numeric test accepts it: optional
// half-width blanks around, a sign, digits with one decimal point, an optional
// exponent; full-width digits, signs, point and E count as their ASCII forms.
// A value outside the range of a double is no number.
std::optional<double> parseNumber(QStringView text);
inline bool isNumeric(QStringView text)
{
    return parseNumber(text).has_value();
}

// Up to 15 significant digits, "." as decimal point, no trailing zeros;
// exponent form ("1E+15", "1.5E-05") when the decimal exponent is >= 15 or < -4.
QString numberToText(double value);

// Reads a numeric text; any other text is width-folded and read by its leading
// number; 0 when there is none.
double toNumber(QStringView text);

// Rounds half to even.
double roundHalfEven(double value);
// Rounds to 15 decimal places (half to even) where a double can hold them.
double roundTo15Places(double value);
// Banker's rounding into 32 bits; std::nullopt on overflow.
std::optional<int32_t> toInt32(double value);

} // namespace zem
