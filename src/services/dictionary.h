#pragma once
// Dictionaries: texts of lines "key=value", values escaped to stay on one line.
#include <QString>
#include <QStringList>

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
// The entry lines whose key differs from [key] (exact comparison), in order;
// lines without "=" go too.
QString dictionaryRemove(const QString &dictionary, const QString &key);
// One key per line, empty for a line without "=".
QStringList dictionaryKeys(const QString &dictionary);

// A dictionary file: CP932 text (UTF-8 when the bytes are), lines ending in
// CR LF or LF; nullopt when it cannot be read.
std::optional<QString> readDictionaryFile(const QString &path);
// Writes [dictionary] in CP932, replacing the file only once it is complete.
bool writeDictionaryFile(const QString &path, const QString &dictionary);

} // namespace zem
