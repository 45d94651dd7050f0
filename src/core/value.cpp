#include "value.h"

#include "services/numbers.h"

#include <cmath>

namespace zem {

Value Value::fromNumber(double number)
{
    Value v;
    // Whole numbers below 10^15 are written digit for digit, so the text
    // reads back as the same number; anything else is rounded through its
    // text, as storing the text would.
    if (number == 0) {
        v.m_number = 0; // never -0
    } else if (std::fabs(number) < 1e15 && number == std::trunc(number)) {
        v.m_number = number;
    } else {
        v.m_text = numberToText(number);
        v.m_number = parseNumber(v.m_text).value_or(0);
        v.m_flags = HasText | HasNumber;
        return v;
    }
    v.m_flags = HasNumber;
    return v;
}

double Value::toNumber() const
{
    if (auto n = number())
        return *n;
    return zem::toNumber(m_text);
}

void Value::append(const QString &tail)
{
    text();
    m_text.append(tail);
    m_flags = HasText;
}

void Value::writeText() const
{
    m_text = numberToText(m_number);
    m_flags |= HasText;
}

std::optional<double> Value::readNumber() const
{
    const auto n = parseNumber(m_text);
    if (n) {
        m_number = *n;
        m_flags |= HasNumber;
    } else {
        m_flags |= NotNumber;
    }
    return n;
}

} // namespace zem
