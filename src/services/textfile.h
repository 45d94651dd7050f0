#pragma once
// Reading program texts and text files without a named encoding.
#include <QString>

namespace zem {

// BadScrambled: a ".zmx" file that is not a scrambled program text.
enum class ReadStatus { Ok, Missing, Unreadable, Binary, TooLarge, BadScrambled };

// Decodes file bytes: a UTF-8 or UTF-16 byte-order mark, or bytes that are
// valid UTF-8 with at least one multi-byte sequence, are Unicode; anything
// else is the ANSI code page. The mark is dropped.
QString decodeText(const QByteArray &bytes);

// Reads a program file: decodes it, turns bare LF line ends into CR LF and
// replaces the internal mark character; a ".zmx" file is unscrambled. A file with NUL bytes (other than
// UTF-16) is refused as binary.
ReadStatus readProgramFile(const QString &path, QString &text);
// A decoded program text as readProgramFile gives it: CR LF line ends, the
// internal mark character replaced.
QString programText(const QString &decoded);

// Whole files named as programs name them (mapped by paths::toNative).
// Missing: the folder exists, the file does not. BadPath: the folder does
// not exist, or the path names a folder or nothing reachable. Denied: the
// file cannot be opened, or has no write permission (read-only). [reason]
// gets a description of the failure for a message.
enum class FileStatus { Ok, Missing, BadPath, Denied, TooLarge, Failed };

// The whole file (at most 256 MiB; devices and pipes are refused).
FileStatus readFileBytes(const QString &path, QByteArray &bytes, QString *reason = nullptr);
// ReadTextFile: the whole file as decodeText reads it.
FileStatus readTextFile(const QString &path, QString &text, QString *reason = nullptr);
// WriteFileBytes: replaces the file through a temporary file renamed over
// it, so that a failed write leaves the old file whole.
FileStatus writeFileBytes(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// Appends [bytes]; a failed write cuts the file back to its old length.
FileStatus appendFileBytes(const QString &path, const QByteArray &bytes, QString *reason = nullptr);
// The same three on a native path.
FileStatus readNativeFile(const QString &nativePath, QByteArray &bytes, QString *reason = nullptr);
FileStatus writeNativeFile(const QString &nativePath, const QByteArray &bytes, QString *reason = nullptr);
// Is [nativeFolder] on a kernel interface (/proc, /sys, /dev)? Files there
// are switches, not documents: the run time never writes to them.
bool isKernelFileSystem(const QString &nativeFolder);

// The encoding decodeText reads [bytes] in, so that text added to a file
// keeps the file's own encoding.
enum class TextEncoding { Ansi, Utf8, Utf16LE, Utf16BE };
TextEncoding textEncodingOf(const QByteArray &bytes);
// [text] in [encoding], without a byte-order mark.
QByteArray encodeText(const QString &text, TextEncoding encoding);

} // namespace zem
