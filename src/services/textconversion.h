#pragma once
// The character conversions programs ask for by name: width, kana type,
// letter case, and codes in the ANSI code page and in UTF-16.
#include <QString>

#include <optional>

namespace zem {

// Full-width forms (width.h), and every "\" becomes "￥": the ANSI code page
// shows that byte as the yen sign.
QString toWide(QStringView text);
// Half-width forms (width.h); the typographic quotes and hyphens of the code
// page become ' " -, and "￥" becomes "\".
QString toNarrow(QStringView text);

// Katakana ァ…ン, ヽ and ヾ to their hiragana; ヴ, ヵ and ヶ have no hiragana in
// the code page and stay, as do half-width katakana.
QString toHiragana(QStringView text);
// Hiragana ぁ…ん, ゝ, ゞ and ゔ to katakana.
QString toKatakana(QStringView text);

// Letter case, one character for one (ß stays ß), so positions keep.
QString toUpperCase(QStringView text);
QString toLowerCase(QStringView text);

// The code of the first character in the ANSI code page, as a signed 16-bit
// number (a double-byte character is negative: あ -> -32096); a character the
// page cannot hold reads as "?" (63). nullopt for an empty text.
std::optional<int> ansiCode(QStringView text);
// The character of ANSI code [code] (a double-byte code, negative or not,
// gives its character); nullopt outside -32768..65535.
std::optional<QString> ansiCharacter(qint64 code);

} // namespace zem
