#pragma once
// Character width conversion: ASCII and half-width katakana against their
// full-width forms.
#include <QString>

namespace zem {

// ASCII (blank included) -> full-width forms (U+FF01..U+FF5E, U+3000);
// half-width katakana and punctuation -> full-width, a following voiced or
// semi-voiced mark composed into the kana. Other characters stay.
QString toFullWidth(QStringView text);

// The reverse: full-width ASCII forms and the ideographic space -> ASCII;
// katakana that have a half-width form -> half-width, voiced kana as two
// characters (ガ -> ｶﾞ). Hiragana, kanji and ヮヰヱヵヶ have no half-width
// form and stay.
QString toHalfWidth(QStringView text);

} // namespace zem
