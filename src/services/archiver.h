#pragma once
// Archives made and extracted in-process with libarchive: zip, tar (plain,
// gzip, bzip2, xz, compress) are written; everything libarchive reads (zip,
// tar and its filters, cab, lha/lzh, rar, 7z) is extracted.
//
// Extraction writes only below its destination: entries whose names climb
// out, are absolute or carry a drive letter, links leading out and device
// files are refused one by one and the rest extracts. The bytes written stop
// at a limit (archive bombs). Names not flagged UTF-8 are read as CP932.
#include <QString>
#include <QStringList>

#include <QList>
#include <QPair>

#include <functional>

namespace zem::archiver {

enum class Format { None, Lzh, Zip, Cab, Tar, Rar, Gca };

// The format an archive's name chooses by its extension (lower case): lzh,
// cab, zip, rar, gca; tar, taz, tgz, tb2, tbz, z and the tar.gz kind are tar.
// None for any other extension.
Format formatOfName(const QString &name);
// The format libarchive finds in the file [native] (its contents, not its
// name); None when it reads as no archive.
Format probe(const QString &native);
// The extension's name in upper case, for messages.
QString extensionName(const QString &name);

struct Limits {
    qint64 maxBytes = qint64(4) << 30; // all entries together
    qint64 maxEntries = 1'000'000;
};

// Called with (entries done, entries known so far or 0); true cancels.
using Progress = std::function<bool(qint64, qint64)>;

enum class Failure { None, Open, Corrupt, TooLarge, Write, Cancelled, Unsupported };
enum class Refusal { Climbs, Absolute, LinkOut, Device };

struct Outcome {
    Failure failure = Failure::None;
    QString detail;                         // libarchive's or the system's description of a failure
    QList<QPair<QString, Refusal>> refused; // entries left out, with why
    qint64 entries = 0;                     // entries written
    bool ok() const { return failure == Failure::None; }
};

// Extracts [archive] into the folder [destination] (made when missing).
// [flat] drops the folders of the names.
Outcome extract(const QString &archive, const QString &destination, bool flat, const Limits &limits,
                const Progress &progress = {});

// One file or folder to store: its path on disk and its name in the archive
// ("/" separated, relative).
struct Member {
    QString native;
    QString name;
};

// Writes [members] (folders recursively) into the archive [native] of the
// kind its name says (zip, or tar with the filter of its extension). The
// archive goes to a temporary file renamed at the end: a failure leaves an
// old archive whole.
Outcome create(const QString &native, const QList<Member> &members, const Progress &progress = {});

// True when [name] (as stored, "/" or "\" separated) names a place inside
// the extraction folder: relative, no drive letter, no ".." component.
bool isSafeName(const QString &name);

} // namespace zem::archiver
