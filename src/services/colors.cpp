/*
 * Turns the language's colour values into 32-bit colours and back. colorFromValue replaces a
 * non-numeric text with its colour-table entry, then reads it as an "&h" hex form, a "#" number,
 * or a palette or system colour number. colorToText writes an "&h" form that the hex branch reads
 * back.
 */
#include "colors.h"

#include "numbers.h"
#include "resources/resourcetables.h"

namespace zem {
namespace {

constexpr int kColorNames = 206;

constexpr int32_t kPalette[16] = {
    rgbColor(0, 0, 0),       rgbColor(0, 0, 128),   rgbColor(0, 128, 0),   rgbColor(0, 128, 128),
    rgbColor(128, 0, 0),     rgbColor(128, 0, 128), rgbColor(128, 128, 0), rgbColor(192, 192, 192),
    rgbColor(128, 128, 128), rgbColor(0, 0, 255),   rgbColor(0, 255, 0),   rgbColor(0, 255, 255),
    rgbColor(255, 0, 0),     rgbColor(255, 0, 255), rgbColor(255, 255, 0), rgbColor(255, 255, 255),
};

constexpr SystemColor kSystemColors[7] = {
    SystemColor::ButtonFace,        SystemColor::WindowText,  SystemColor::Desktop,
    SystemColor::TooltipBackground, SystemColor::ActiveTitle, SystemColor::InactiveTitle,
    SystemColor::Selection,
};

// The named colour's table text, trying the name without "色" or "いろ" too.
QString namedColor(const QString &name)
{
    QString value = resourceTableValue(kColorNames, name);
    if (value.isEmpty() && name.endsWith(u'色'))
        value = resourceTableValue(kColorNames, name.chopped(1));
    if (value.isEmpty() && name.endsWith(u"いろ"))
        value = resourceTableValue(kColorNames, name.chopped(2));
    return value;
}

// Two hexadecimal digits at [at]; a missing or bad pair reads as 0.
int hexByte(const QString &text, qsizetype at)
{
    bool ok = false;
    const int v = text.mid(at, 2).toInt(&ok, 16);
    return ok ? v : 0;
}

} // namespace

std::optional<int32_t> colorFromValue(const QString &value)
{
    QString text = value;
    // Numbers are never looked up as names; a name missing from the table stays as it is and falls
    // through to the forms below.
    if (!isNumeric(text)) {
        const QString named = namedColor(text);
        if (!named.isEmpty())
            text = named;
    }
    if (text.startsWith(QStringLiteral("&h"), Qt::CaseInsensitive)) {
        // Eight digits are taken as the raw bits, so a system colour written by colorToText comes
        // back unchanged.
        if (text.size() == 10)
            return int32_t(text.mid(2).toUInt(nullptr, 16));
        // The pairs are read as red, green and blue in text order; "&hFF" gives 255, 0, 0 because
        // its empty pairs read as 0.
        return rgbColor(hexByte(text, 2), hexByte(text, 4), hexByte(text, 6));
    }
    if (text.startsWith(u'#'))
        return toInt32(toNumber(QStringView(text).mid(1)));
    const std::optional<int32_t> number = toInt32(toNumber(text));
    // Text that is no number, and numbers outside 0-22, give black rather than nullopt.
    if (!number || *number < 0 || *number > 22)
        return 0;
    if (*number < 16)
        return kPalette[*number];
    return systemColor(kSystemColors[*number - 16]);
}

QString colorToText(int32_t color)
{
    const uint32_t c = uint32_t(color);
    if (isSystemColor(color)) // the high bit set gives all eight digits
        return QStringLiteral("&h") + QString::number(c, 16).toUpper();
    // Swaps the red and blue bytes into text order: 0x00332211 (red 0x11, blue 0x33) becomes
    // 0x112233 and prints as "&h112233".
    const uint32_t rgb = (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
    return QStringLiteral("&h") + QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

} // namespace zem
