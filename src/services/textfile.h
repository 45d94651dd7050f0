#pragma once
// Reading program texts and text files without a named encoding.
#include <QString>

namespace zem {

enum class ReadStatus { Ok, Missing, Unreadable, Binary, TooLarge };

// Decodes file bytes: a UTF-8 or UTF-16 byte-order mark, or bytes that are
// valid UTF-8 with at least one multi-byte sequence, are Unicode; anything
// else is the ANSI code page. The mark is dropped.
QString decodeText(const QByteArray &bytes);

// Reads a program file: decodes it, turns bare LF line ends into CR LF and
// replaces the internal mark character. A file with NUL bytes (other than
// UTF-16) is refused as binary.
ReadStatus readProgramFile(const QString &path, QString &text);

} // namespace zem
