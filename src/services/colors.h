#pragma once
// Colour values of the language: 32-bit numbers with red in the low byte,
// then green, then blue (0x00BBGGRR). A system colour has the highest bit set
// and the system colour index in the low byte; it is negative as a qint32 and
// the widget side turns it into a palette colour.
#include <QString>

#include <cstdint>
#include <optional>

namespace zem {

// The system colours that programs can name (colour numbers 16 to 22), by
// their system colour index.
enum class SystemColor : uint8_t {
    ButtonFace = 15,        // 16
    WindowText = 8,         // 17
    Desktop = 1,            // 18
    TooltipBackground = 24, // 19
    ActiveTitle = 2,        // 20
    InactiveTitle = 3,      // 21
    Selection = 13,         // 22
};

constexpr int32_t rgbColor(int red, int green, int blue)
{
    return int32_t((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
constexpr int32_t systemColor(SystemColor which)
{
    return int32_t(0x80000000u | uint32_t(which));
}
constexpr bool isSystemColor(int32_t color)
{
    return color < 0;
}

// The colour an already evaluated [text] names: a name of resource table 206
// (also with "色" or "いろ" after it), "&hRRGGBB", "&hXXXXXXXX" (ten characters,
// used as it is), "#" and a decimal colour number, or a colour number: 0-15 the
// standard 16-colour palette, 16-22 the system colours, anything else 0.
// nullopt when a "#" number does not fit 32 bits.
std::optional<int32_t> colorFromValue(const QString &text);
// "&h" and eight hexadecimal digits for a system colour, else "&hRRGGBB".
QString colorToText(int32_t color);

} // namespace zem
