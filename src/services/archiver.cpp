/*
 * Extracts archives into a folder and creates zip or tar archives, both through libarchive with
 * names handled as UTF-8 under a per-thread UTF-8 locale. Extraction splits each stored name into
 * components and refuses absolute, climbing and device entries. It checks through canonical paths
 * that every folder stays under the destination and writes files with O_NOFOLLOW after removing
 * whatever stood there. At the end it checks again where each symbolic link it made leads.
 * Creation walks each member, recursing into folders, and writes through a QSaveFile that replaces
 * the target only after the archive has been closed.
 */
#include "archiver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <cstdlib>
#include <fcntl.h>
#include <locale.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zem::archiver {
namespace {

// Used both as libarchive's read block size and as the copy buffer when extracting or creating.
constexpr qsizetype kBlock = 256 * 1024;

// libarchive converts names through the locale's character set; a UTF-8
// locale for this thread only, whatever the process was started with.
class Utf8Locale {
public:
    // uselocale changes only the calling thread. If newlocale fails, the thread keeps its locale
    // and the destructor does nothing.
    Utf8Locale()
    {
        m_locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
        if (m_locale)
            m_old = uselocale(m_locale);
    }
    ~Utf8Locale()
    {
        if (m_locale) {
            uselocale(m_old);
            freelocale(m_locale);
        }
    }
    Utf8Locale(const Utf8Locale &) = delete;
    Utf8Locale &operator=(const Utf8Locale &) = delete;

private:
    locale_t m_locale = nullptr;
    locale_t m_old = nullptr;
};

struct ReadDeleter {
    void operator()(archive *a) const { archive_read_free(a); }
};
using Reader = std::unique_ptr<archive, ReadDeleter>;
struct WriteDeleter {
    void operator()(archive *a) const { archive_write_free(a); }
};
using Writer = std::unique_ptr<archive, WriteDeleter>;

Reader openReader(const QString &native)
{
    Reader a(archive_read_new());
    archive_read_support_format_all(a.get());
    archive_read_support_filter_all(a.get());
    // Names without the UTF-8 flag come from Japanese Windows.
    archive_read_set_format_option(a.get(), "zip", "hdrcharset", "CP932");
    archive_read_set_format_option(a.get(), "lha", "hdrcharset", "CP932");
    archive_read_set_format_option(a.get(), "rar", "hdrcharset", "CP932");
    archive_read_set_format_option(a.get(), "cab", "hdrcharset", "CP932");
    // A reader that fails to open is freed by its deleter, and null is returned.
    if (archive_read_open_filename(a.get(), QFile::encodeName(native).constData(), kBlock) != ARCHIVE_OK)
        return nullptr;
    return a;
}

QString entryName(archive_entry *e)
{
    // The UTF-8 form, when libarchive gives one, wins over the raw bytes.
    if (const char *utf8 = archive_entry_pathname_utf8(e))
        return QString::fromUtf8(utf8);
    if (const char *raw = archive_entry_pathname(e))
        return QString::fromLocal8Bit(raw);
    return {};
}

QString linkTarget(archive_entry *e, bool hard)
{
    // The raw form is the fallback when no UTF-8 form exists, and it is decoded as UTF-8 too.
    const char *t = hard ? archive_entry_hardlink_utf8(e) : archive_entry_symlink_utf8(e);
    if (!t)
        t = hard ? archive_entry_hardlink(e) : archive_entry_symlink(e);
    return t ? QString::fromUtf8(t) : QString();
}

// The "/" separated components of a stored name, "." dropped; nullopt when
// it is absolute, has a drive letter or climbs.
std::optional<QStringList> components(const QString &name, Refusal *why)
{
    QString n = name;
    // Backslashes count as separators, so a\..\b is refused just as a/../b is.
    n.replace(u'\\', u'/');
    if (n.startsWith(u'/') || (n.size() >= 2 && n[1] == u':' && n[0].isLetter())) {
        *why = Refusal::Absolute;
        return std::nullopt;
    }
    QStringList parts;
    // Empty parts and . are dropped: a/./b//c gives a, b and c.
    for (const QString &p : n.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u".")
            continue;
        // .. is refused wherever it stands, even where the path would stay inside.
        if (p == u"..") {
            *why = Refusal::Climbs;
            return std::nullopt;
        }
        if (p.contains(QChar(0))) {
            *why = Refusal::Absolute;
            return std::nullopt;
        }
        parts << p;
    }
    return parts;
}

// A symbolic link at [linkParts] leading to [target] stays inside when the
// target, read from the link's folder, never climbs above the top.
bool linkStaysInside(const QStringList &linkParts, const QString &target)
{
    // Empty and absolute targets are refused.
    if (target.isEmpty() || target.startsWith(u'/') || target.contains(QChar(0)))
        return false;
    // depth counts folders below the top, starting at the link's own folder. A link at a/b/l
    // starts at 2: ../../x reaches 0 and stays, while ../../../x goes to -1 and is refused.
    qsizetype depth = linkParts.size() - 1;
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == u".")
            continue;
        depth += p == u".." ? -1 : 1;
        if (depth < 0)
            return false;
    }
    return true;
}

bool isInside(const QString &native, const QString &top)
{
    // The added / keeps a sibling such as /data/top2 from counting as inside /data/top. A path
    // that could not be made canonical is empty and is never inside.
    return native == top || native.startsWith(top + u'/');
}

// Removes a symbolic link or file standing where a new entry goes, so that
// a link extracted earlier is never written through.
void clearPlace(const QByteArray &path)
{
    struct stat st;
    // lstat looks at the link itself, so a link is removed rather than followed; folders are left
    // in place.
    if (::lstat(path.constData(), &st) == 0 && !S_ISDIR(st.st_mode))
        ::unlink(path.constData());
}

Format formatOfArchive(archive *a)
{
    // The mask drops the variant bits so that each family compares as one; cpio is treated as Tar
    // and 7-Zip as Rar.
    switch (archive_format(a) & ARCHIVE_FORMAT_BASE_MASK) {
    case ARCHIVE_FORMAT_ZIP:
        return Format::Zip;
    case ARCHIVE_FORMAT_TAR:
    case ARCHIVE_FORMAT_CPIO:
        return Format::Tar;
    case ARCHIVE_FORMAT_CAB:
        return Format::Cab;
    case ARCHIVE_FORMAT_LHA:
        return Format::Lzh;
    case ARCHIVE_FORMAT_RAR:
    case ARCHIVE_FORMAT_RAR_V5:
    case ARCHIVE_FORMAT_7ZIP:
        return Format::Rar;
    default:
        return Format::None;
    }
}

// Where [native] leads: the real path of its longest existing part
// followed by the rest as written.
QString resolvedPath(const QString &native)
{
    QString head = native;
    QString tail;
    // Each pass moves the last component from head to tail until realpath succeeds. For /a/b/c
    // with only /a existing, as a link to /x, the result is /x/b/c. The guard bounds the loop.
    for (int guard = 0; guard < 4096 && !head.isEmpty(); ++guard) {
        char *real = ::realpath(QFile::encodeName(head).constData(), nullptr);
        if (real) {
            const QString base = QFile::decodeName(real);
            ::free(real);
            return QDir::cleanPath(base + tail);
        }
        const qsizetype slash = head.lastIndexOf(u'/');
        // A path with no slash left past its start ends the walk, and the cleaned path as written
        // is returned.
        if (slash <= 0)
            break;
        tail = head.mid(slash) + tail;
        head = head.left(slash);
    }
    return QDir::cleanPath(native);
}

// Where the symbolic link [made] leads, whether its target exists or not.
QString linkDestination(const QString &made)
{
    const QByteArray path = QFile::encodeName(made);
    // realpath succeeds only when the target exists. Otherwise the link text is read and resolved
    // against the link's own resolved folder.
    if (char *real = ::realpath(path.constData(), nullptr)) {
        const QString out = QFile::decodeName(real);
        ::free(real);
        return out;
    }
    std::vector<char> target(4096);
    // Link text longer than the buffer is cut at 4095 bytes. An unreadable link gives an empty
    // path, which isInside counts as outside.
    const ssize_t n = ::readlink(path.constData(), target.data(), target.size() - 1);
    if (n <= 0)
        return QString();
    target[size_t(n)] = 0;
    return resolvedPath(resolvedPath(QFileInfo(made).absolutePath()) + u'/' +
                        QFile::decodeName(target.data()));
}

} // namespace

QString extensionName(const QString &name)
{
    const QString file = name.mid(qMax(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\')) + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? QString() : file.mid(dot + 1).toUpper();
}

Format formatOfName(const QString &name)
{
    const QString ext = extensionName(name).toLower();
    if (ext == u"lzh" || ext == u"lha")
        return Format::Lzh;
    if (ext == u"cab")
        return Format::Cab;
    if (ext == u"zip")
        return Format::Zip;
    // gca is recognised by name only; formatOfArchive never returns it.
    if (ext == u"gca")
        return Format::Gca;
    if (ext == u"rar" || ext == u"7z")
        return Format::Rar;
    static const QStringList tars = {QStringLiteral("tar"), QStringLiteral("taz"), QStringLiteral("tgz"),
                                     QStringLiteral("tb2"), QStringLiteral("tbz"), QStringLiteral("z"),
                                     QStringLiteral("gz"),  QStringLiteral("bz2"), QStringLiteral("xz"),
                                     QStringLiteral("txz"), QStringLiteral("tbz2")};
    if (tars.contains(ext))
        return Format::Tar;
    return Format::None;
}

Format probe(const QString &native)
{
    Utf8Locale locale;
    Reader a = openReader(native);
    if (!a)
        return Format::None;
    archive_entry *e = nullptr;
    // libarchive settles the format only on reading a header, so an archive with no entries probes
    // as None.
    if (archive_read_next_header(a.get(), &e) != ARCHIVE_OK)
        return Format::None;
    return formatOfArchive(a.get());
}

bool isSafeName(const QString &name)
{
    Refusal why;
    const auto parts = components(name, &why);
    // A name that splits into nothing, such as ./, is not safe either.
    return parts && !parts->isEmpty();
}

Outcome extract(const QString &archivePath, const QString &destination, bool flat, const Limits &limits,
                const Progress &progress)
{
    Utf8Locale locale;
    Outcome out;
    Reader a = openReader(archivePath);
    if (!a) {
        out.failure = Failure::Open;
        out.detail = archivePath;
        return out;
    }
    // The destination is made first so that its canonical path exists; that path is the top every
    // later check compares with.
    if (!QDir().mkpath(destination)) {
        out.failure = Failure::Write;
        out.detail = destination;
        return out;
    }
    const QString top = QFileInfo(destination).canonicalFilePath();
    qint64 written = 0;
    qint64 seen = 0;
    QString checkedParent;
    QList<QPair<QString, QString>> links; // name in the archive, path made
    std::vector<char> buffer(kBlock);
    archive_entry *e = nullptr;
    for (;;) {
        const int r = archive_read_next_header(a.get(), &e);
        if (r == ARCHIVE_EOF) {
            // A zip whose directory cannot be read shows no entries at all;
            // an empty zip is its 22-byte end record alone.
            if (seen == 0 && formatOfArchive(a.get()) == Format::Zip && QFileInfo(archivePath).size() > 22) {
                out.failure = Failure::Corrupt;
            }
            break;
        }
        // Warnings go on with the entry; only worse codes stop the whole run.
        if (r < ARCHIVE_WARN) {
            out.failure = Failure::Corrupt;
            out.detail = QString::fromLocal8Bit(archive_error_string(a.get()));
            return out;
        }
        // Refused and skipped entries count toward maxEntries too.
        if (++seen > limits.maxEntries) {
            out.failure = Failure::TooLarge;
            return out;
        }
        // The callback gets the index of the entry just read and 0 as the total, since the count
        // is not known in advance; a true return cancels.
        if (progress && progress(seen - 1, 0)) {
            out.failure = Failure::Cancelled;
            return out;
        }
        const QString name = entryName(e);
        Refusal why = Refusal::Absolute;
        std::optional<QStringList> parts = components(name, &why);
        if (!parts) {
            out.refused.append({name, why});
            continue;
        }
        const mode_t type = archive_entry_filetype(e);
        const bool hard = archive_entry_hardlink(e) != nullptr;
        // Devices, pipes and sockets are refused; a hard link passes whatever type it records.
        if (type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK && !hard) {
            out.refused.append({name, Refusal::Device});
            continue;
        }
        // flat drops folders and keeps only the last component, so a/b/c.txt goes to top/c.txt,
        // and a later entry of the same name replaces an earlier one.
        if (flat) {
            if (type == AE_IFDIR)
                continue;
            if (!parts->isEmpty())
                *parts = QStringList{parts->last()};
        }
        // Names that leave no component are skipped without a refusal.
        if (parts->isEmpty())
            continue;
        const QString target = top + u'/' + parts->join(u'/');
        const QString parent = QFileInfo(target).absolutePath();
        // The previous entry cannot have changed its own folder: checked once
        // for a run of entries in one folder.
        if (parent != checkedParent) {
            // mkpath follows any existing link on the way, so the canonical path of the made
            // folder is what gets checked.
            if (!QDir().mkpath(parent) || !isInside(QFileInfo(parent).canonicalFilePath(), top)) {
                // A folder on the way is a link that leads out.
                out.refused.append({name, Refusal::LinkOut});
                continue;
            }
            checkedParent = parent;
        }
        const QByteArray path = QFile::encodeName(target);
        if (type == AE_IFDIR) {
            // A file or link standing where the directory goes is removed first, so mkpath follows
            // no leftover link.
            clearPlace(path);
            if (!QDir().mkpath(target) || !isInside(QFileInfo(target).canonicalFilePath(), top))
                out.refused.append({name, Refusal::LinkOut});
            else
                ++out.entries;
            continue;
        }
        if (type == AE_IFLNK && !hard) {
            const QString to = linkTarget(e, false);
            // Symbolic links are refused in flat mode, and so is any link whose target, read from
            // its own folder, would climb above the top.
            if (flat || !linkStaysInside(*parts, to)) {
                out.refused.append({name, Refusal::LinkOut});
                continue;
            }
            clearPlace(path);
            if (::symlink(QFile::encodeName(to).constData(), path.constData()) == 0) {
                ++out.entries;
                // Links made here are checked again once every entry is written.
                links.append({name, target});
            }
            continue;
        }
        if (hard) {
            Refusal linkWhy;
            const auto from = components(linkTarget(e, true), &linkWhy);
            // A hard link is extracted as a copy of an earlier entry, whose canonical path must
            // already exist inside the top. A source not yet extracted has an empty canonical path
            // and is refused.
            const QString source = from ? top + u'/' + from->join(u'/') : QString();
            if (!from || from->isEmpty() || !isInside(QFileInfo(source).canonicalFilePath(), top)) {
                out.refused.append({name, Refusal::LinkOut});
                continue;
            }
            clearPlace(path);
            if (QFile::copy(source, target))
                ++out.entries;
            continue;
        }
        clearPlace(path);
        // O_NOFOLLOW refuses to open through a link even if one appears after clearPlace. The file
        // starts owner-only until fchmod below.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            out.failure = Failure::Write;
            out.detail = target;
            return out;
        }
        bool failed = false;
        for (;;) {
            const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
            if (n == 0)
                break;
            if (n < 0) {
                out.failure = Failure::Corrupt;
                out.detail = QString::fromLocal8Bit(archive_error_string(a.get()));
                failed = true;
                break;
            }
            // The limit counts bytes over all entries and is checked before each block is written.
            written += n;
            if (written > limits.maxBytes) {
                out.failure = Failure::TooLarge;
                failed = true;
                break;
            }
            if (::write(fd, buffer.data(), size_t(n)) != n) {
                out.failure = Failure::Write;
                out.detail = target;
                failed = true;
                break;
            }
        }
        // The stored permissions are kept, but owner read and write are always added: 0444 becomes
        // 0644.
        const mode_t mode = (archive_entry_perm(e) & 0777) | 0600;
        ::fchmod(fd, mode);
        if (archive_entry_mtime_is_set(e)) {
            struct timespec times[2];
            // Both access and modification times take the entry's modification time.
            times[0].tv_sec = times[1].tv_sec = archive_entry_mtime(e);
            times[0].tv_nsec = times[1].tv_nsec = archive_entry_mtime_nsec(e);
            ::futimens(fd, times);
        }
        ::close(fd);
        // A failed file is removed, and the outcome carries the reason set in the loop.
        if (failed) {
            ::unlink(path.constData());
            return out;
        }
        ++out.entries;
    }
    // Links that each lead inside may still lead out together (a link to
    // ".." one level down, then a link through it): what the links resolve
    // to at the end is what a user will follow.
    for (const auto &[name, made] : links) {
        // Each link that leads outside is removed and its count taken back.
        if (!isInside(linkDestination(made), top)) {
            ::unlink(QFile::encodeName(made).constData());
            out.refused.append({name, Refusal::LinkOut});
            --out.entries;
        }
    }
    return out;
}

namespace {

struct CreateState {
    archive *a = nullptr;
    Outcome *out = nullptr;
    // done counts entries written; total starts as the member count and grows by each folder's
    // listing, and both go to the progress callback.
    qint64 done = 0;
    qint64 total = 0;
    const Progress *progress = nullptr;
    std::vector<char> buffer;
    // Zip stores what a link points to, as zip tools do: its link entries
    // carry no name encoding of their own.
    bool followLinks = false;
};

// Writes [native] under [name] and, for a folder, its contents. A false return stops the whole
// creation with the failure already in the outcome.
bool addOne(CreateState &s, const QString &native, const QString &name, int depth)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(native);
    if (::lstat(path.constData(), &st) != 0) {
        s.out->failure = Failure::Open;
        s.out->detail = native;
        return false;
    }
    // With followLinks the target's stat replaces the link's, so the entry is written as the file
    // or folder the link points to.
    if (S_ISLNK(st.st_mode) && s.followLinks && ::stat(path.constData(), &st) != 0)
        return true; // a dangling link stores nothing
    if (*s.progress && (*s.progress)(s.done, s.total)) {
        s.out->failure = Failure::Cancelled;
        return false;
    }
    std::unique_ptr<archive_entry, void (*)(archive_entry *)> e(archive_entry_new(), archive_entry_free);
    archive_entry_copy_stat(e.get(), &st);
    // Owner ids are stored as 0 whatever the file's owner is.
    archive_entry_set_uid(e.get(), 0);
    archive_entry_set_gid(e.get(), 0);
    const QString stored = S_ISDIR(st.st_mode) ? name + u'/' : name;
    archive_entry_update_pathname_utf8(e.get(), stored.toUtf8().constData());
    if (S_ISLNK(st.st_mode)) {
        std::vector<char> link(4096);
        const ssize_t n = ::readlink(path.constData(), link.data(), link.size() - 1);
        // A failed readlink stores an empty target.
        link[size_t(qMax<ssize_t>(n, 0))] = 0;
        archive_entry_copy_symlink(e.get(), link.data());
        archive_entry_set_size(e.get(), 0);
    } else if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
        // Skipped entries still return true, so creation goes on without counting them.
        return true; // devices and pipes have no place in an archive of files
    }
    if (S_ISDIR(st.st_mode))
        archive_entry_set_size(e.get(), 0);
    if (archive_write_header(s.a, e.get()) < ARCHIVE_WARN) {
        s.out->failure = Failure::Write;
        s.out->detail = QString::fromLocal8Bit(archive_error_string(s.a));
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        QFile f(native);
        if (!f.open(QIODevice::ReadOnly)) {
            s.out->failure = Failure::Open;
            s.out->detail = native;
            return false;
        }
        for (;;) {
            const qint64 n = f.read(s.buffer.data(), qint64(s.buffer.size()));
            if (n <= 0)
                break;
            if (archive_write_data(s.a, s.buffer.data(), size_t(n)) < 0) {
                s.out->failure = Failure::Write;
                s.out->detail = QString::fromLocal8Bit(archive_error_string(s.a));
                return false;
            }
        }
    }
    ++s.out->entries;
    ++s.done;
    // Folders deeper than 128 levels are stored but not entered. Children are added in name order,
    // hidden and system entries included, and each one adds to the total.
    if (S_ISDIR(st.st_mode) && depth < 128) {
        QDir dir(native);
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        s.total += names.size();
        for (const QString &child : names)
            if (!addOne(s, native + u'/' + child, name + u'/' + child, depth + 1))
                return false;
    }
    return true;
}

bool setWriteFormat(archive *a, const QString &native)
{
    // The format follows the file name's ending, not its contents.
    const QString lower = QFileInfo(native).fileName().toLower();
    if (lower.endsWith(u".zip")) {
        archive_write_set_format_zip(a);
        // Names are stored in UTF-8 with the flag that says so.
        archive_write_set_format_option(a, "zip", "hdrcharset", "UTF-8");
        return true;
    }
    // Every other name is written as a restricted pax tar. The ending picks the compression
    // filter, plain .tar has none, and any other ending is unsupported.
    archive_write_set_format_pax_restricted(a);
    if (lower.endsWith(u".tgz") || lower.endsWith(u".gz") || lower.endsWith(u".taz"))
        archive_write_add_filter_gzip(a);
    else if (lower.endsWith(u".tbz") || lower.endsWith(u".tb2") || lower.endsWith(u".bz2") ||
             lower.endsWith(u".tbz2"))
        archive_write_add_filter_bzip2(a);
    else if (lower.endsWith(u".xz") || lower.endsWith(u".txz"))
        archive_write_add_filter_xz(a);
    else if (lower.endsWith(u".z"))
        archive_write_add_filter_compress(a);
    else if (!lower.endsWith(u".tar"))
        return false;
    return true;
}

} // namespace

Outcome create(const QString &native, const QList<Member> &members, const Progress &progress)
{
    Utf8Locale locale;
    Outcome out;
    Writer a(archive_write_new());
    // Unsupported names fail before any file is touched.
    if (!setWriteFormat(a.get(), native)) {
        out.failure = Failure::Unsupported;
        return out;
    }
    // Written beside the target, then renamed over it.
    QSaveFile file(native);
    // Every early return below leaves the QSaveFile uncommitted, so what was written is discarded
    // and any old archive at the path stays as it was.
    if (!file.open(QIODevice::WriteOnly)) {
        out.failure = Failure::Write;
        out.detail = file.errorString();
        return out;
    }
    if (archive_write_open_fd(a.get(), int(file.handle())) != ARCHIVE_OK) {
        out.failure = Failure::Write;
        out.detail = QString::fromLocal8Bit(archive_error_string(a.get()));
        return out;
    }
    CreateState s;
    s.a = a.get();
    s.out = &out;
    s.total = members.size();
    s.progress = &progress;
    s.buffer.resize(kBlock);
    // Only archives ending in .zip follow links, as CreateState explains.
    s.followLinks = QFileInfo(native).suffix().compare(QStringLiteral("zip"), Qt::CaseInsensitive) == 0;
    for (const Member &m : members) {
        if (QFileInfo(m.native).absoluteFilePath() == QFileInfo(native).absoluteFilePath())
            continue;
        if (!addOne(s, m.native, m.name, 0))
            return out;
    }
    // Closing flushes libarchive's last blocks into the file, and commit then renames it over the
    // target.
    if (archive_write_close(a.get()) != ARCHIVE_OK) {
        out.failure = Failure::Write;
        out.detail = QString::fromLocal8Bit(archive_error_string(a.get()));
        return out;
    }
    if (!file.commit()) {
        out.failure = Failure::Write;
        out.detail = file.errorString();
    }
    return out;
}

} // namespace zem::archiver
