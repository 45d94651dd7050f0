#pragma once
// Packaged programs: the run time's executable with the program and its
// material files appended behind the image, after the marker "INFO:".
#include <QByteArray>
#include <QString>

#include <vector>

class QIODevice;

namespace zem {

// The run time's own messages of packages and scrambled files.
enum class PackageMessage : int {
    ProgramScrambled = 1061,
    NoSize = 1062,
    Corrupt = 1063,
    FileFailed = 1064,
    ProgramFailed = 1065,
    UnsafeName = 1066,
};

// Where the executable image ends (ELF, or a Windows-made PE image), from its
// own headers; 0 when the headers are missing or point past the end.
qint64 executableImageEnd(QIODevice &in);

struct PackageEntry {
    QString name; // a bare file name, checked safe to create in a folder
    qint64 offset = 0;
    qint64 size = 0;
};

enum class PackageStatus {
    Ok,
    NoImageEnd, // the executable's headers give no size
    NoMarker,   // nothing appended after the image
    Corrupt,    // sizes beyond the end, a malformed directory
    UnsafeName, // an absolute name, a drive letter, ".." or an empty name
};

struct PackageDirectory {
    PackageStatus status = PackageStatus::Ok;
    std::vector<PackageEntry> entries; // the program file first
    QString badName;                   // the refused name (UnsafeName)
};

// Reads and checks the whole directory of the package [in]: every entry's
// bytes lie inside the file and every name is safe, or nothing is returned.
PackageDirectory readPackageDirectory(QIODevice &in);

// The directory text as stored: hexadecimal digits of the CP932 bytes of
// [text], reversed. nullopt-like empty result with [ok] false when a
// character has no CP932 form or is a half-width katakana (whose one-byte
// code would read back as a two-byte one).
QByteArray scrambleDirectory(const QString &text, bool *ok);
// The text of a stored directory; [ok] false for a malformed one.
QString unscrambleDirectory(const QByteArray &stored, bool *ok);

struct PackageFile {
    QString name; // as stored in the directory
    QByteArray bytes;
};
// The overlay (marker, directory, files with their filler) for [files], the
// program file first. Empty with [error] set when a name cannot be stored.
QByteArray packageOverlay(const std::vector<PackageFile> &files, QString *error);

} // namespace zem
