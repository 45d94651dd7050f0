#pragma once
// Dictionaries: texts of lines "key=value", values escaped to stay on one line.
#include <QString>

#include <optional>

namespace zem {

// "{" -> "{[}", "}" -> "{]}", CR LF -> "{*n}" and back.
QString dictionaryEscape(const QString &value);
QString dictionaryUnescape(const QString &stored);

// The value stored under [key] (letter case ignored), or nullopt.
std::optional<QString> dictionaryRead(const QString &dictionary, const QString &key);
// The dictionary with [key] set to [value]; nullopt for an empty key (the
// caller reports it).
std::optional<QString> dictionaryWrite(const QString &dictionary, const QString &key, const QString &value);

} // namespace zem
