/*
 * Converts one piece of argument text into the variable an ArgumentSlot points at, trying text
 * first, then double, then 32-bit, then 16-bit.
 */
#include "argumentslots.h"

#include "numbers.h"

namespace zem {

bool ArgumentSlot::store(const QString &piece) const
{
    if (auto *text = std::get_if<QString *>(&m_target)) {
        **text = piece;
        return true;
    }
    const std::optional<double> value = parseNumber(piece);
    if (!value)
        return false;
    if (auto *number = std::get_if<double *>(&m_target)) {
        **number = *value;
        return true;
    }
    const std::optional<int32_t> whole = toInt32(*value);
    if (!whole)
        return false;
    if (auto *number = std::get_if<int32_t *>(&m_target)) {
        **number = *whole;
        return true;
    }
    // Only the int16_t pointer is left here; a value such as 40000 is refused before the narrowing
    // cast.
    if (*whole < INT16_MIN || *whole > INT16_MAX)
        return false;
    *std::get<int16_t *>(m_target) = int16_t(*whole);
    return true;
}

} // namespace zem
