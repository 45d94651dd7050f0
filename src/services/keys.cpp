/*
 * Folds text so that key names compare equal across width and case: appendWidthFolded moves
 * full-width ASCII down by 0xFEE0 (Ａ U+FF21 becomes A U+0041), turns the ideographic space into a
 * blank and half-width katakana into full-width, merging a following voiced mark into one
 * character. foldWidth returns only that, while foldKey adds case folding.
 */
#include "keys.h"

namespace zem {
namespace {

// U+FF61..U+FF9F in order.
constexpr char16_t kHalfKana[] = u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナ"
                                 u"ニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜";

bool takesDakuten(char16_t c)
{
    return (c >= u'カ' && c <= u'ト') || (c >= u'ハ' && c <= u'ホ') || c == u'ウ';
}

bool takesHandakuten(char16_t c)
{
    return c >= u'ハ' && c <= u'ホ';
}

void appendWidthFolded(QString &out, QStringView s)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = s[i].unicode();
        if (u >= 0xFF01 && u <= 0xFF5E) {
            u = char16_t(u - 0xFEE0);
        } else if (u == 0x3000) {
            u = u' ';
        } else if (u >= 0xFF61 && u <= 0xFF9F) {
            u = kHalfKana[u - 0xFF61];
            const char16_t next = i + 1 < n ? s[i + 1].unicode() : 0;
            // A voiced kana sits one code point after its base in full-width katakana, so
            // half-width カ followed by U+FF9E becomes ガ and the mark is consumed; ウ is the one
            // base outside that rule and becomes ヴ.
            if (next == 0xFF9E && takesDakuten(u)) {
                u = u == u'ウ' ? u'ヴ' : char16_t(u + 1);
                ++i;
            } else if (next == 0xFF9F && takesHandakuten(u)) {
                // Semi-voiced forms sit two code points after their base: half-width ハ followed by
                // U+FF9F becomes パ.
                u = char16_t(u + 2);
                ++i;
            }
        }
        out += QChar(u);
    }
}

} // namespace

QString foldWidth(QStringView text)
{
    QString out;
    out.reserve(text.size());
    appendWidthFolded(out, text);
    return out;
}

QString foldKey(QStringView name)
{
    // Text with no capital letter, no non-ASCII character below U+3000, no ideographic space and
    // nothing from U+FF01 up is returned as it is, with no copy and no case folding.
    bool plain = true;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= 0x80 && (u >= 0xFF01 || u == 0x3000 || u < 0x3000))) {
            plain = false;
            break;
        }
    }
    if (plain) // ASCII without capitals, or CJK that folds to itself
        return name.toString();
    QString out;
    out.reserve(name.size());
    appendWidthFolded(out, name);
    return out.toCaseFolded();
}

} // namespace zem
