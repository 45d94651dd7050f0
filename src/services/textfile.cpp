/*
 * Reads and writes files for programs, reporting a FileStatus and a reason text, and decodes and
 * encodes their text. Paths go through paths::toNative and are then checked. Writes are refused
 * for folders, missing folders, read-only files, non-regular files and kernel pseudo file systems.
 * Reads are capped at 256 MiB while reading. Whole writes use QSaveFile, so the target is replaced
 * only on commit; appends cut a failed write back off. Program files are unscrambled when named
 * .zmx and given CR LF line ends by programText.
 */
#include "textfile.h"

#include "ansicodec.h"
#include "paths.h"
#include "scrambled.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <linux/magic.h>
#include <sys/vfs.h>

namespace zem {
namespace {

// Both limits are 256 MiB, 268435456 bytes.
constexpr qint64 kMaxProgramBytes = qint64(256) << 20;
constexpr qint64 kMaxFileBytes = qint64(256) << 20;

void setReason(QString *reason, const QString &text)
{
    if (reason)
        *reason = text;
}

bool isValidUtf8(const QByteArray &bytes)
{
    // Stateless: a sequence cut off at the end is an error, not input to come.
    QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = d(bytes); // the decoder works only when its result is taken
    return !d.hasError();
}

// What a failed open or write of [native] means to a program.
FileStatus writeFailure(const QString &native)
{
    const QFileInfo info(native);
    const QFileInfo folder(info.absolutePath());
    // Called after an open failed: a missing folder is a path error, an unwritable folder or
    // kernel file system is a denial, and anything else is a plain failure.
    if (!folder.isDir())
        return FileStatus::BadPath;
    if (!(folder.permissions() & QFileDevice::WriteOwner) || isKernelFileSystem(folder.absoluteFilePath()))
        return FileStatus::Denied;
    return FileStatus::Failed;
}

// Checks made before writing [native]: a folder, a missing folder, a
// read-only file, a device and a kernel interface are refused.
FileStatus checkWritable(const QString &native, QString *reason)
{
    if (native.isEmpty()) {
        setReason(reason, QStringLiteral("パスが正しくありません。"));
        return FileStatus::BadPath;
    }
    const QFileInfo info(native);
    if (info.isDir()) {
        setReason(reason, QStringLiteral("フォルダです。"));
        return FileStatus::BadPath;
    }
    if (!QFileInfo(info.absolutePath()).isDir()) {
        setReason(reason, QStringLiteral("フォルダが見つかりません。"));
        return FileStatus::BadPath;
    }
    // This comes before the existence checks, so a file under a kernel file system is denied even
    // when its permissions allow writing.
    if (isKernelFileSystem(info.absolutePath())) {
        setReason(reason, QStringLiteral("システムの設定ファイルには書き込めません。"));
        return FileStatus::Denied;
    }
    if (info.exists()) {
        if (!info.isFile()) {
            setReason(reason, QStringLiteral("通常のファイルではありません。"));
            return FileStatus::Denied;
        }
        // Root may write anything; a file without write permission is still
        // read-only to programs, as on the original platform.
        if (!(info.permissions() & QFileDevice::WriteOwner)) {
            setReason(reason, QStringLiteral("読み取り専用です。"));
            return FileStatus::Denied;
        }
    }
    return FileStatus::Ok;
}

bool hasMultiByte(const QByteArray &bytes)
{
    for (char c : bytes)
        if (uchar(c) >= 0x80)
            return true;
    return false;
}

} // namespace

bool isKernelFileSystem(const QString &nativeFolder)
{
    struct statfs fs {};
    // A folder statfs cannot inspect, such as a missing one, counts as not a kernel file system.
    // The listed types are pseudo file systems such as proc, sysfs and cgroup.
    if (statfs(QFile::encodeName(nativeFolder).constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case DEVPTS_SUPER_MAGIC:
    case DEBUGFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case TRACEFS_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
        return true;
    default:
        return false;
    }
}

FileStatus readNativeFile(const QString &native, QByteArray &bytes, QString *reason)
{
    bytes.clear();
    if (native.isEmpty()) {
        setReason(reason, QStringLiteral("パスが正しくありません。"));
        return FileStatus::BadPath;
    }
    const QFileInfo info(native);
    if (!info.exists()) {
        setReason(reason, QStringLiteral("ファイルが見つかりません。"));
        // A missing file in an existing folder is Missing; when its folder is missing too, the
        // path itself is bad.
        return QFileInfo(info.absolutePath()).isDir() ? FileStatus::Missing : FileStatus::BadPath;
    }
    if (info.isDir()) {
        setReason(reason, QStringLiteral("フォルダです。"));
        return FileStatus::BadPath;
    }
    // A pipe or device could block or never end.
    if (!info.isFile()) {
        setReason(reason, QStringLiteral("通常のファイルではありません。"));
        return FileStatus::Denied;
    }
    QFile f(native);
    if (!f.open(QIODevice::ReadOnly)) {
        setReason(reason, f.errorString());
        return FileStatus::Denied;
    }
    // Files under /proc tell no size, so the limit is kept while reading.
    for (;;) {
        const QByteArray chunk = f.read(1 << 20);
        if (chunk.isEmpty())
            break;
        // A file of exactly 268435456 bytes is read whole. One byte more fails on its last chunk,
        // and nothing is returned.
        if (bytes.size() + chunk.size() > kMaxFileBytes) {
            bytes.clear();
            setReason(reason, QStringLiteral("ファイルが大きすぎます。"));
            return FileStatus::TooLarge;
        }
        bytes += chunk;
    }
    // An empty chunk ends the loop both at end of file and on error, so the two are told apart
    // here.
    if (f.error() != QFileDevice::NoError) {
        bytes.clear();
        setReason(reason, f.errorString());
        return FileStatus::Failed;
    }
    return FileStatus::Ok;
}

FileStatus readFileBytes(const QString &path, QByteArray &bytes, QString *reason)
{
    return readNativeFile(paths::toNative(path), bytes, reason);
}

FileStatus readTextFile(const QString &path, QString &text, QString *reason)
{
    QByteArray bytes;
    const FileStatus status = readFileBytes(path, bytes, reason);
    // On failure the text is emptied rather than left as it was.
    text = status == FileStatus::Ok ? decodeText(bytes) : QString();
    return status;
}

FileStatus writeNativeFile(const QString &native, const QByteArray &bytes, QString *reason)
{
    if (const FileStatus s = checkWritable(native, reason); s != FileStatus::Ok)
        return s;
    QSaveFile f(native);
    if (!f.open(QIODevice::WriteOnly)) {
        setReason(reason, f.errorString());
        return writeFailure(native);
    }
    // A short write cancels the save; the commit that follows then discards the temporary file and
    // leaves the target unchanged.
    if (f.write(bytes) != bytes.size()) {
        setReason(reason, f.errorString());
        f.cancelWriting();
        f.commit();
        return FileStatus::Failed;
    }
    if (!f.commit()) {
        setReason(reason, f.errorString());
        return FileStatus::Failed;
    }
    return FileStatus::Ok;
}

FileStatus writeFileBytes(const QString &path, const QByteArray &bytes, QString *reason)
{
    return writeNativeFile(paths::toNative(path), bytes, reason);
}

FileStatus appendFileBytes(const QString &path, const QByteArray &bytes, QString *reason)
{
    const QString native = paths::toNative(path);
    if (const FileStatus s = checkWritable(native, reason); s != FileStatus::Ok)
        return s;
    QFile f(native);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        setReason(reason, f.errorString());
        return writeFailure(native);
    }
    // The size before appending is kept so that a failed write or flush can cut the file back to
    // it.
    const qint64 oldSize = f.size();
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        setReason(reason, f.errorString());
        f.resize(oldSize);
        return FileStatus::Failed;
    }
    return FileStatus::Ok;
}

TextEncoding textEncodingOf(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TextEncoding::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return TextEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return TextEncoding::Utf16BE;
    // Without a byte order mark, bytes are UTF-8 only when some byte is 0x80 or more and the whole
    // decodes without error; pure ASCII counts as ANSI.
    if (hasMultiByte(bytes) && isValidUtf8(bytes))
        return TextEncoding::Utf8;
    return TextEncoding::Ansi;
}

QByteArray encodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        // No branch here writes a byte order mark.
        return text.toUtf8();
    case TextEncoding::Utf16LE: {
        QStringEncoder e(QStringEncoder::Utf16LE);
        return e(text);
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder e(QStringEncoder::Utf16BE);
        return e(text);
    }
    case TextEncoding::Ansi:
        break;
    }
    return toAnsi(text);
}

QString decodeText(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder d(QStringDecoder::Utf16LE);
        return d(QByteArrayView(bytes).sliced(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder d(QStringDecoder::Utf16BE);
        return d(QByteArrayView(bytes).sliced(2));
    }
    // Bytes that are not valid UTF-8 are read as ANSI. All-ASCII bytes are read as Latin-1, which
    // gives the same characters.
    if (hasMultiByte(bytes)) {
        QStringDecoder d(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        QString s = d(bytes);
        if (!d.hasError())
            return s;
        return fromAnsi(bytes);
    }
    return QString::fromLatin1(bytes);
}

ReadStatus readProgramFile(const QString &path, QString &text)
{
    text.clear();
    QFileInfo info(path);
    if (!info.exists())
        return ReadStatus::Missing;
    if (info.isDir())
        return ReadStatus::Unreadable;
    // Here the path is used as given, and the size is checked before reading rather than during
    // it.
    if (info.size() > kMaxProgramBytes)
        return ReadStatus::TooLarge;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return ReadStatus::Unreadable;
    const QByteArray bytes = f.readAll();
    if (isScrambledName(path)) {
        const std::optional<QString> program = unscrambleProgram(bytes);
        if (!program)
            return ReadStatus::BadScrambled;
        text = programText(*program);
        return ReadStatus::Ok;
    }
    const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
    // NUL bytes mark a binary file, except in UTF-16, where they are normal.
    if (!utf16 && bytes.contains('\0'))
        return ReadStatus::Binary;
    text = programText(decodeText(bytes));
    return ReadStatus::Ok;
}

QString programText(const QString &decoded)
{
    // Lines end with CR LF; files written on Linux end them with LF alone.
    QString text;
    text.reserve(decoded.size() + decoded.size() / 16);
    QChar prev;
    for (QChar c : decoded) {
        // A LF not preceded by CR gets one, and a lone CR is kept, so "a\nb\r\n" becomes
        // "a\r\nb\r\n". A LF at the very start also gets a CR, since prev starts as the null
        // character.
        if (c == u'\n' && prev != u'\r')
            text += u'\r';
        // The mark character separates particles inside the run time.
        text += (c.unicode() == 3 || c.unicode() == 0) ? QChar(0xFFFD) : c;
        prev = c;
    }
    return text;
}

} // namespace zem
