/*
 * Reads and writes packages, which are files appended after an executable's image.
 * executableImageEnd finds where an ELF or PE image ends from its headers. readPackageDirectory
 * searches onward from there for "INFO:", then reads a 4-byte little-endian length, the scrambled
 * directory of "name,size" entries separated by U+0004, and the files, each followed by filler.
 * packageOverlay builds the same layout, so the filler rules in both must stay equal.
 */
#include "package.h"

#include "ansicodec.h"

#include <QIODevice>

#include <algorithm>

namespace zem {

namespace {

constexpr char kMarker[] = "INFO:";
constexpr qint64 kMaxDirectory = qint64(1) << 20;
constexpr QChar kEntrySeparator(4);

// The caller must supply at least at + width bytes; the value is assembled from the highest byte
// down, least significant byte first in the data.
quint64 readLittle(const QByteArray &bytes, qsizetype at, int width)
{
    quint64 value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[at + i]);
    return value;
}

// [length] bytes at [offset], or fewer at the end of the file.
QByteArray readAt(QIODevice &in, qint64 offset, qint64 length)
{
    if (offset < 0 || length < 0 || !in.seek(offset))
        return QByteArray();
    return in.read(length);
}

qint64 elfImageEnd(QIODevice &in, const QByteArray &header)
{
    // ELF64, little-endian: what the run time is built as.
    if (header.size() < 64 || header[4] != 2 || header[5] != 1)
        return 0;
    // Reached only for a 64-byte header whose byte 4 is 2 and byte 5 is 1, a 64-bit little-endian
    // ELF file.
    const quint64 phoff = readLittle(header, 32, 8);
    const quint64 shoff = readLittle(header, 40, 8);
    const quint64 phentsize = readLittle(header, 54, 2);
    const quint64 phnum = readLittle(header, 56, 2);
    const quint64 shentsize = readLittle(header, 58, 2);
    const quint64 shnum = readLittle(header, 60, 2);
    const quint64 fileSize = quint64(in.size());
    quint64 end = 64;
    // Each bound is checked as a difference after offset <= fileSize, so no sum can overflow;
    // counts and entry sizes fit in 16 bits, so their products fit too. Entries shorter than 56 or
    // 64 bytes cannot hold an ELF64 program or section header.
    if (phnum && (phentsize < 56 || phoff > fileSize || phnum * phentsize > fileSize - phoff))
        return 0;
    if (shnum && (shentsize < 64 || shoff > fileSize || shnum * shentsize > fileSize - shoff))
        return 0;
    end = std::max({end, phoff + phnum * phentsize, shoff + shnum * shentsize});
    const QByteArray programHeaders = readAt(in, qint64(phoff), qint64(phnum * phentsize));
    for (quint64 i = 0; i < phnum && programHeaders.size() == qsizetype(phnum * phentsize); ++i) {
        const qsizetype at = qsizetype(i * phentsize);
        const quint64 offset = readLittle(programHeaders, at + 8, 8);
        const quint64 fileLength = readLittle(programHeaders, at + 32, 8);
        if (offset > fileSize || fileLength > fileSize - offset)
            return 0;
        end = std::max(end, offset + fileLength);
    }
    const QByteArray sectionHeaders = readAt(in, qint64(shoff), qint64(shnum * shentsize));
    for (quint64 i = 0; i < shnum && sectionHeaders.size() == qsizetype(shnum * shentsize); ++i) {
        const qsizetype at = qsizetype(i * shentsize);
        constexpr quint64 kNoBits = 8;
        // Sections of type 8 (SHT_NOBITS, such as .bss) take no bytes in the file.
        if (readLittle(sectionHeaders, at + 4, 4) == kNoBits)
            continue;
        const quint64 offset = readLittle(sectionHeaders, at + 24, 8);
        const quint64 length = readLittle(sectionHeaders, at + 32, 8);
        if (offset > fileSize || length > fileSize - offset)
            return 0;
        end = std::max(end, offset + length);
    }
    // The end is the furthest of the ELF header, both header tables and every segment and section
    // with file bytes.
    return end <= fileSize ? qint64(end) : 0;
}

qint64 peImageEnd(QIODevice &in, const QByteArray &header)
{
    if (header.size() < 64)
        return 0;
    const quint64 fileSize = quint64(in.size());
    // Offset 60 of the DOS header holds the file position of the PE signature.
    const quint64 pe = readLittle(header, 60, 4);
    const QByteArray peHeader = readAt(in, qint64(pe), 8);
    if (peHeader.size() < 8 || !peHeader.startsWith("PE"))
        return 0;
    const quint64 sections = readLittle(peHeader, 6, 2);
    // The section count is read at offset 6 of the PE header, and the 40-byte section entries are
    // read from 248 bytes past the signature.
    const QByteArray table = readAt(in, qint64(pe + 248), qint64(sections * 40));
    if (sections == 0 || table.size() != qsizetype(sections * 40))
        return 0;
    quint64 end = 0;
    for (quint64 i = 0; i < sections; ++i) {
        // Each entry's raw-data pointer is at 20 and its raw size at 16; the image ends at the
        // furthest pointer plus size.
        const quint64 pointer = readLittle(table, qsizetype(i * 40 + 20), 4);
        const quint64 length = readLittle(table, qsizetype(i * 40 + 16), 4);
        end = std::max(end, pointer + length);
    }
    return end <= fileSize ? qint64(end) : 0;
}

// Offset of the marker at or after [from]; -1 when the file ends first.
qint64 findMarker(QIODevice &in, qint64 from)
{
    constexpr qint64 kChunk = 64 * 1024;
    const qint64 markerLength = qint64(sizeof kMarker) - 1;
    for (qint64 at = from; at < in.size(); at += kChunk) {
        // Reads overlap by the marker length minus one, so a marker split across two chunks is
        // still found.
        const QByteArray chunk = readAt(in, at, kChunk + markerLength - 1);
        const qsizetype found = chunk.indexOf(kMarker);
        if (found >= 0)
            return at + found;
    }
    return -1;
}

// The bare name of a directory entry, or empty when it must be refused: an
// absolute path, a drive letter or a ".." step would reach outside the
// folder the files are unpacked into.
QString safeEntryName(const QString &stored)
{
    // "sub/a.txt" gives "a.txt"; a leading slash or backslash, "C:a", "../a" and "a/" are refused.
    if (stored.startsWith(u'/') || stored.startsWith(u'\\') || (stored.size() >= 2 && stored[1] == u':'))
        return QString();
    QString normalised = stored;
    normalised.replace(u'\\', u'/');
    const QStringList steps = normalised.split(u'/');
    if (steps.contains(QStringLiteral("..")))
        return QString();
    const QString name = steps.last();
    if (name.isEmpty() || name == u"." || name.contains(QChar(0)) || name.contains(u':'))
        return QString();
    return name;
}

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

} // namespace

qint64 executableImageEnd(QIODevice &in)
{
    const QByteArray header = readAt(in, 0, 64);
    if (header.startsWith("\x7f"
                          "ELF"))
        return elfImageEnd(in, header);
    if (header.startsWith("MZ"))
        return peImageEnd(in, header);
    return 0;
}

QByteArray scrambleDirectory(const QString &text, bool *ok)
{
    *ok = true;
    QByteArray digits;
    for (const QChar c : text) {
        const QByteArray bytes = toAnsi(QStringView(&c, 1));
        const bool kept = fromAnsi(bytes) == QString(c);
        // A one-byte code of 0x80 or more is half-width katakana; unscrambleDirectory reads a
        // leading hex digit of 8 or more as a two-byte code, so such a byte could not be read
        // back.
        const bool halfKana = bytes.size() == 1 && quint8(bytes[0]) >= 0x80;
        if (!kept || halfKana || bytes.isEmpty()) {
            *ok = false;
            return QByteArray();
        }
        digits += bytes.toHex().toUpper();
    }
    // "A" is byte 0x41, hex "41", stored as "14".
    std::reverse(digits.begin(), digits.end());
    return digits;
}

QString unscrambleDirectory(const QByteArray &stored, bool *ok)
{
    *ok = false;
    QByteArray digits = stored;
    std::reverse(digits.begin(), digits.end());
    if (!std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
        return QString();
    QByteArray bytes;
    for (qsizetype i = 0; i + 1 < digits.size();) {
        // Once reversed back, "14" reads "41"; a first digit from 0 to 7 means a one-byte code of
        // two hex digits, any other digit a two-byte code of four.
        const int width = digits[i] >= '0' && digits[i] <= '7' ? 2 : 4;
        if (i + width > digits.size())
            return QString();
        bytes += QByteArray::fromHex(digits.mid(i, width));
        i += width;
    }
    // An odd digit count leaves one digit the loop never consumed.
    if (digits.size() % 2)
        return QString();
    *ok = true;
    return fromAnsi(bytes);
}

PackageDirectory readPackageDirectory(QIODevice &in)
{
    PackageDirectory d;
    const qint64 imageEnd = executableImageEnd(in);
    if (imageEnd <= 0) {
        d.status = PackageStatus::NoImageEnd;
        return d;
    }
    const qint64 marker = findMarker(in, imageEnd);
    if (marker < 0) {
        d.status = PackageStatus::NoMarker;
        return d;
    }
    d.status = PackageStatus::Corrupt;
    const QByteArray lengthBytes = readAt(in, marker + 5, 4);
    if (lengthBytes.size() != 4)
        return d;
    const qint64 length = qint64(readLittle(lengthBytes, 0, 4));
    // A directory over 1 MiB, or longer than the bytes after the 9-byte head (5 for the marker, 4
    // for the length), is corrupt.
    if (length > kMaxDirectory || length > in.size() - marker - 9)
        return d;
    bool ok = false;
    const QString directory = unscrambleDirectory(readAt(in, marker + 9, length), &ok);
    if (!ok || directory.isEmpty())
        return d;
    // After the directory come 3 - length % 4 filler bytes, so the first file starts 12 + length -
    // length % 4 bytes after the marker, a multiple of 4.
    qint64 at = marker + 9 + length + (3 - length % 4);
    for (const QString &entry : directory.split(kEntrySeparator)) {
        // Splitting at the last comma lets names contain commas; an entry with no comma or with a
        // non-numeric size is corrupt.
        const qsizetype comma = entry.lastIndexOf(u',');
        bool sized = false;
        const qint64 size = comma >= 0 ? entry.mid(comma + 1).toLongLong(&sized) : 0;
        if (!sized || size < 0 || size > in.size() - at)
            return d;
        const QString name = safeEntryName(entry.left(comma));
        if (name.isEmpty()) {
            d.status = PackageStatus::UnsafeName;
            d.badName = entry.left(comma);
            // Entries read so far are dropped, so a refused package yields no files.
            d.entries.clear();
            return d;
        }
        d.entries.push_back({name, at, size});
        // Each file is followed by 4 - size % 4 filler bytes (1 to 4), which keeps the next file a
        // multiple of 4 bytes from the marker.
        at += size + (4 - size % 4);
    }
    // The last file's filler may be cut off; its bytes may not.
    d.status = PackageStatus::Ok;
    return d;
}

QByteArray packageOverlay(const std::vector<PackageFile> &files, QString *error)
{
    QString directory;
    for (const PackageFile &f : files) {
        if (!directory.isEmpty())
            directory += kEntrySeparator;
        // Only bare names can be stored: a name with a folder part or with the separator character
        // differs from what safeEntryName returns and is reported.
        if (f.name.contains(kEntrySeparator) || safeEntryName(f.name) != f.name) {
            *error = f.name;
            return QByteArray();
        }
        directory += f.name + u',' + QString::number(f.bytes.size());
    }
    bool ok = false;
    const QByteArray stored = scrambleDirectory(directory, &ok);
    if (!ok) {
        // Scrambling the names one at a time finds the first one that cannot be stored, which is
        // then reported in [error].
        for (const PackageFile &f : files) {
            scrambleDirectory(f.name, &ok);
            if (!ok) {
                *error = f.name;
                break;
            }
        }
        return QByteArray();
    }
    QByteArray out(kMarker);
    const quint32 length = quint32(stored.size());
    // The length is written least significant byte first, as readLittle reads it back.
    for (int i = 0; i < 4; ++i)
        out += char(length >> (8 * i) & 0xFF);
    out += stored;
    // The filler here must match what readPackageDirectory skips: 3 - length % 4 bytes after the
    // directory and 4 - size % 4 after each file.
    out += QByteArray(3 - int(length % 4), '\0');
    for (const PackageFile &f : files) {
        out += f.bytes;
        out += QByteArray(4 - int(f.bytes.size() % 4), '\0');
    }
    return out;
}

} // namespace zem
