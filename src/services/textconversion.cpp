/*
 * Converts text between widths, kana types and letter cases, and between characters and their
 * codes in the ANSI code page. Width and code-page work goes through width.h and ansicodec.h.
 */
#include "textconversion.h"

#include "ansicodec.h"
#include "width.h"

namespace zem {
namespace {

constexpr char16_t kYen = u'￥';

// The code page's typographic marks that have an ASCII form.
char16_t asciiOf(char16_t c)
{
    switch (c) {
    case u'‘':
    case u'’':
        return u'\'';
    case u'“':
    case u'”':
        return u'"';
    case u'‐':
    case u'−':
        return u'-';
    case kYen:
        return u'\\';
    default:
        return 0;
    }
}

template <typename Map> QString mapCodePoints(QStringView text, Map map)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        // A valid surrogate pair is mapped as one code point; a lone surrogate goes through the
        // map on its own.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
        }
        char32_t mapped = map(c);
        // One character for one: a mapping that leaves the plane keeps the original.
        if (QChar::requiresSurrogates(mapped) != QChar::requiresSurrogates(c))
            mapped = c;
        if (QChar::requiresSurrogates(mapped)) {
            out += QChar(QChar::highSurrogate(mapped));
            out += QChar(QChar::lowSurrogate(mapped));
        } else {
            out += QChar(char16_t(mapped));
        }
    }
    return out;
}

} // namespace

QString toWide(QStringView text)
{
    QString t = text.toString();
    // The backslash becomes the yen sign before widening, so it comes out as the full-width yen.
    t.replace(u'\\', kYen);
    return toFullWidth(t);
}

QString toNarrow(QStringView text)
{
    QString t = toHalfWidth(text);
    for (QChar &c : t)
        if (const char16_t a = asciiOf(c.unicode()))
            c = QChar(a);
    return t;
}

QString toHiragana(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // The katakana and hiragana letters lie 0x60 apart: ァ U+30A1 minus 0x60 is ぁ U+3041.
        if ((u >= u'ァ' && u <= u'ン') || u == u'ヽ' || u == u'ヾ')
            c = QChar(char16_t(u - 0x60));
    }
    return out;
}

QString toKatakana(QStringView text)
{
    QString out = text.toString();
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if ((u >= u'ぁ' && u <= u'ゔ') || u == u'ゝ' || u == u'ゞ')
            c = QChar(char16_t(u + 0x60));
    }
    return out;
}

QString toUpperCase(QStringView text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString toLowerCase(QStringView text)
{
    return mapCodePoints(text, [](char32_t c) { return QChar::toLower(c); });
}

std::optional<int> ansiCode(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Only the first character is converted; a surrogate pair counts as one character.
    const qsizetype length = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
    const QByteArray bytes = toAnsi(text.left(length));
    if (bytes.isEmpty())
        return std::nullopt;
    const int first = uint8_t(bytes[0]);
    if (bytes.size() == 1)
        return first;
    // The lead byte is the high half, read as signed. あ is 0x82 0xA0, and 0x82A0 is 33440, so
    // 33440 - 65536 gives -32096.
    return int(int16_t(uint16_t(first << 8 | uint8_t(bytes[1]))));
}

std::optional<QString> ansiCharacter(qint64 code)
{
    if (code < -32768 || code > 65535)
        return std::nullopt;
    // Negative codes wrap modulo 65536, so -32096 gives 0x82A0 again; codes up to 0xFF make one
    // byte.
    const uint16_t c = uint16_t(code & 0xFFFF);
    QByteArray bytes;
    if (c > 0xFF)
        bytes.append(char(c >> 8));
    bytes.append(char(c & 0xFF));
    return fromAnsi(bytes);
}

} // namespace zem
