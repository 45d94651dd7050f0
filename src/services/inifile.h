#pragma once
// Settings files written the way the profile functions write them: raw values
// (no escaping), the ANSI code page, comments, order and unknown lines kept.
#include <QString>

#include <optional>

namespace zem {

// The value of [key] in [section] (both case-insensitive), or nullopt.
std::optional<QString> iniRead(const QString &path, const QString &section, const QString &key);
// Sets [key] in [section] to [value], creating file, section and key as needed;
// the file is replaced atomically. False when it cannot be written.
bool iniWrite(const QString &path, const QString &section, const QString &key, const QString &value);
// Removes [key] (or, with an empty key, the whole section).
bool iniRemove(const QString &path, const QString &section, const QString &key);

} // namespace zem
