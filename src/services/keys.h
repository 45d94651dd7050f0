#pragma once
// Key folding for the language's keyed tables: names compare without regard to
// letter case and character width.
#include <QString>

namespace zem {

// Full-width ASCII -> ASCII, ideographic space -> blank, half-width katakana ->
// full-width (voiced marks composed), then case folding. Kana type is kept
// (あ and ア stay different).
QString foldKey(QStringView name);

// Half-width katakana -> full-width and full-width ASCII -> ASCII only
// (no case folding); used for width-insensitive comparisons of words.
QString foldWidth(QStringView text);

} // namespace zem
