#pragma once
// Readings of Japanese text from the KAKASI kanji dictionary.
#include <QString>

#include <optional>

namespace zem {

// The reading of [text] in hiragana: kanji read from the dictionary, katakana
// turned into hiragana, everything else as it is. Characters outside the
// dictionary's character set stay as they are. nullopt when the dictionary
// cannot be loaded.
std::optional<QString> readingOf(const QString &text);

} // namespace zem
