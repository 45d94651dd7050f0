/*
 * Converts text between the half-width and full-width forms of ASCII and katakana, one UTF-16 unit
 * at a time. toFullWidth finds half-width kana in kFullKana by their offset from U+FF61 and may
 * absorb a following voiced or semi-voiced mark. toHalfWidth searches the same table in reverse
 * through halfOf and splits a voiced kana into its base plus a mark. Both directions rely on
 * voiced kana sitting one code point above the plain kana, and semi-voiced kana two above.
 */
#include "width.h"

#include <iterator>

namespace zem {
namespace {

constexpr char16_t kFirstHalfKana = 0xFF61;
constexpr char16_t kHalfDakuten = 0xFF9E;
constexpr char16_t kHalfHandakuten = 0xFF9F;

// The full-width forms of U+FF61..U+FF9F in order.
constexpr char16_t kFullKana[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナ"
                                 u"ニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";
// The literal's trailing null is not a kana, so the count is the number of entries: 63, covering
// U+FF61 to U+FF9F.
constexpr int kHalfKanaCount = int(std::size(kFullKana)) - 1;

bool takesDakuten(char16_t c)
{
    // ウ is tested separately because ヴ is not the code point after it.
    return (c >= u'カ' && c <= u'ト') || (c >= u'ハ' && c <= u'ホ') || c == u'ウ';
}

bool takesHandakuten(char16_t c)
{
    return c >= u'ハ' && c <= u'ホ';
}

bool isAsciiGraphic(char16_t c)
{
    return c >= 0x21 && c <= 0x7E;
}

bool isFullWidthAscii(char16_t c)
{
    return c >= 0xFF01 && c <= 0xFF5E;
}

// The half-width character of an unvoiced full-width kana or mark, or 0.
char16_t halfOf(char16_t c)
{
    for (int i = 0; i < kHalfKanaCount; ++i)
        if (kFullKana[i] == c)
            return char16_t(kFirstHalfKana + i);
    return 0;
}

} // namespace

QString toFullWidth(QStringView text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = text[i].unicode();
        if (isAsciiGraphic(c)) {
            // Shifts into U+FF01 to U+FF5E, so '!' 0x21 becomes 0xFF01.
            c = char16_t(c + 0xFEE0);
        } else if (c == u' ') {
            c = 0x3000;
        } else if (c >= kFirstHalfKana && c < kFirstHalfKana + kHalfKanaCount) {
            // For example, ｶ U+FF76 is offset 21, which gives カ; a following ﾞ then makes it ガ (カ
            // + 1), and ++i consumes the mark.
            c = kFullKana[c - kFirstHalfKana];
            const char16_t next = i + 1 < n ? text[i + 1].unicode() : 0;
            if (next == kHalfDakuten && takesDakuten(c)) {
                c = c == u'ウ' ? u'ヴ' : char16_t(c + 1);
                ++i;
            } else if (next == kHalfHandakuten && takesHandakuten(c)) {
                c = char16_t(c + 2);
                ++i;
            }
        }
        out += QChar(c);
    }
    return out;
}

QString toHalfWidth(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (isFullWidthAscii(c)) {
            out += QChar(char16_t(c - 0xFEE0));
        } else if (c == 0x3000) {
            out += u' ';
        } else if (c < u'、' || c > u'ー') { /* below or above every kana and mark */
            out += ch;
        } else if (const char16_t half = halfOf(c)) {
            out += QChar(half);
        } else if (c == u'ヴ') {
            out += QChar(halfOf(u'ウ'));
            out += QChar(kHalfDakuten);
        } else if (takesDakuten(char16_t(c - 1)) && halfOf(char16_t(c - 1))) {
            out += QChar(halfOf(char16_t(c - 1)));
            out += QChar(kHalfDakuten);
        } else if (takesHandakuten(char16_t(c - 2)) && halfOf(char16_t(c - 2))) {
            out += QChar(halfOf(char16_t(c - 2)));
            out += QChar(kHalfHandakuten);
        } else {
            out += ch;
        }
    }
    return out;
}

} // namespace zem
