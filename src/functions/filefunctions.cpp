// File and folder functions: finding and listing files, their sizes, dates
// and attributes, the parts of a path, shortcuts and the special folders.
// Paths reach the file system through paths::toNative only; absolute paths
// handed back are native, relative ones keep "\".
#include "handlers.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/filereports.h"
#include "core/runtime.h"
#include "core/values.h"
#include "resources/resourcetables.h"
#include "services/brackets.h"
#include "services/dates.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/registry.h"
#include "services/shortcuts.h"
#include "services/textfile.h"
#include "services/textroutines.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace zem::functions {
namespace {

// Listings stop descending here: deeper trees are loops or not meant, and
// a walk through a whole disk would hold the program for minutes.
constexpr int kMaxDepth = 128;
// The cap counts every entry read during one listing call, files and folders alike, matched or
// not. It is checked only before descending. The folder whose entries push the count past
// 1,048,576 still has its own names listed; only its sub-folders are skipped.
constexpr qint64 kMaxEntries = 1 << 20;

// Turns the UTF-16 text from dates::toText into a QString for fileModified.
QString fromU16(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

// An empty folder part means the process's working directory, so a bare pattern such as "*.txt" is
// searched there.
QString nativeFolderOrCurrent(const QString &folder)
{
    return folder.isEmpty() ? QDir::currentPath() : paths::toNative(folder);
}

// The form word of a listing, compared as written; a quoted one is read.
QString formWord(const QString &raw)
{
    // A quoted word such as 「フルパス」 is evaluated first. A bare word is kept as written, so callers
    // compare it with フルパス, 名前のみ or 名前だけ exactly as typed.
    const QString word = trimBlanks(raw);
    return word.startsWith(u'「') ? evaluate(word) : word;
}

bool namesOnly(const QString &form)
{
    // Only folderList honours this form; the other listings know only フルパス and the default.
    return form == u"名前のみ" || form == u"名前だけ";
}

// What a listing lists: a folder given by its path, or the folder part and
// the patterns after it.
struct Listing {
    // The folder to read, in native form, or the working directory when the argument had no folder
    // part.
    QString native; // the folder
    // Empty when the argument names an existing folder, which means every name is listed.
    QStringList patterns;
    // False once a bad folder name has been reported; the caller then returns an empty listing.
    bool ok = true;
};

Listing listingOf(const QString &argument)
{
    Listing l;
    const QString whole = paths::toNative(argument);
    if (!argument.isEmpty() && QFileInfo(whole).isDir()) {
        l.native = whole;
        return l;
    }
    const QString folder = paths::folderPart(argument);
    l.patterns = paths::splitPatterns(paths::fileNamePart(argument));
    l.native = nativeFolderOrCurrent(folder);
    // Only a folder the user wrote can be wrong. An empty folder part falls back to the working
    // directory and reports nothing.
    if (!folder.isEmpty() && !QFileInfo(l.native).isDir()) {
        reportError(Err::BadFolderName, Icon::Critical, argument);
        l.ok = false;
    }
    return l;
}

// Each pattern that matches adds the name once more: *.txt;*.TXT lists a
// text file twice, as the original did.
void addMatching(QStringList &out, const QString &name, const QString &shown, const QStringList &patterns)
{
    // Without patterns each name is added exactly once.
    if (patterns.isEmpty()) {
        out << shown;
        return;
    }
    for (const QString &p : patterns)
        if (paths::matchesPattern(name, p))
            out << shown;
}

bool listed(const paths::FolderEntry &e)
{
    // Any name beginning with "." is left out of every listing, which matches the hidden bit that
    // attributeBits derives from the same rule.
    return !e.name.startsWith(u'.');
}

QString joinedNative(const QString &folder, const QString &name)
{
    // withTrailingSlash makes sure one separator stands between the folder and the name.
    return paths::withTrailingSlash(folder) + name;
}

// Files of [native] (then, recursively, of its sub-folders) into [out];
// [relative] is the folder's path below the start, with "\".
void collectFiles(const QString &native, const QString &relative, const QStringList &patterns, bool fullPaths,
                  bool recursive, int depth, QStringList &out, qint64 &seen)
{
    // Every entry read counts toward kMaxEntries, not only the ones that end up listed.
    const std::vector<paths::FolderEntry> entries = paths::folderEntries(native);
    seen += qint64(entries.size());
    // A folder's own files are added before any sub-folder is entered, so the output runs folder
    // by folder, depth first. With fullPaths the name is a native absolute path; otherwise it is
    // relative to the start, such as "sub\a.txt".
    for (const paths::FolderEntry &e : entries)
        if (!e.folder && listed(e))
            addMatching(out, e.name, fullPaths ? joinedNative(native, e.name) : relative + e.name, patterns);
    // depth starts at 0, so the walk reaches at most 128 levels below the starting folder. A stop
    // request from the runtime ends the walk with what has been gathered so far.
    if (!recursive || depth >= kMaxDepth || seen > kMaxEntries || rt().stopping())
        return;
    // Folder links are not followed, so a link that points back up the tree cannot loop the walk.
    for (const paths::FolderEntry &e : entries)
        if (e.folder && !e.link && listed(e))
            collectFiles(joinedNative(native, e.name), relative + e.name + u'\\', patterns, fullPaths, true,
                         depth + 1, out, seen);
}

// Always recursive. Each folder name is added with a trailing separator in both forms, and the
// patterns are matched against folder names. All direct sub-folders of a folder are listed before
// the walk descends into the first of them.
void collectFolders(const QString &native, const QString &relative, const QStringList &patterns,
                    bool fullPaths, int depth, QStringList &out, qint64 &seen)
{
    const std::vector<paths::FolderEntry> entries = paths::folderEntries(native);
    seen += qint64(entries.size());
    for (const paths::FolderEntry &e : entries)
        if (e.folder && listed(e))
            addMatching(out, e.name,
                        fullPaths ? paths::withTrailingSlash(joinedNative(native, e.name))
                                  : relative + e.name + u'\\',
                        patterns);
    // The same depth, entry and stop limits as collectFiles, checked after this level's names are
    // added.
    if (depth >= kMaxDepth || seen > kMaxEntries || rt().stopping())
        return;
    for (const paths::FolderEntry &e : entries)
        if (e.folder && !e.link && listed(e))
            collectFolders(joinedNative(native, e.name), relative + e.name + u'\\', patterns, fullPaths,
                           depth + 1, out, seen);
}

QStringList listingArguments(const QString &args)
{
    // The target is bound raw and evaluated here so that the form word can go through formWord
    // instead. Callers rely on exactly two items: a[0] is the path and a[1] is the form.
    QString target, form;
    bindArguments(args, Binding::Raw, {target, form});
    return {evaluate(target), formWord(form)};
}

// The Windows directory search's own reading of two patterns: "*.*" is any
// name and "*." a name without an extension.
bool directoryMatch(const QString &name, const QString &pattern)
{
    // An empty pattern, which comes from a path ending in a separator, accepts any name, as "*.*"
    // does even for names without a dot.
    if (pattern.isEmpty() || pattern == u"*.*")
        return true;
    // "*." keeps only dotless names: "README" matches, "a.txt" does not.
    if (pattern == u"*.")
        return !name.contains(u'.');
    return paths::matchesPattern(name, pattern);
}

// The attribute bits of a file as the original platform counts them:
// read-only 1 (no write permission), hidden 2 (a name beginning with "."),
// folder 16, archive 32 (set on every file written, so on every file here).
// Linux keeps no system bit (4): it is never set.
std::optional<int> attributeBits(const QString &native)
{
    // nullopt for a missing path, which fileAttributes reports as a missing file. A writable file
    // named ".env" gives 2|32 = 34, and a read-only folder gives 1|16 = 17.
    const QFileInfo info(native);
    if (!info.exists())
        return std::nullopt;
    int bits = 0;
    if (!(info.permissions() & QFileDevice::WriteOwner))
        bits |= 1;
    if (info.fileName().startsWith(u'.'))
        bits |= 2;
    bits |= info.isDir() ? 16 : 32;
    return bits;
}

// StrFormatByteSize's text: three significant digits, cut rather than
// rounded, in bytes below 1 KB.
QString byteSizeText(double size)
{
    // Below 1024 the exact byte count is shown: 1000 gives "1000 バイト".
    if (size < 1024)
        return QString::number(qint64(size)) + QStringLiteral(" バイト");
    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double unit = 1024;
    for (const char *name : units) {
        for (int decimals = 2; decimals >= 0; --decimals) {
            // For each unit the limits are 10, 100 and 1000 of that unit with 2, 1 and 0 decimals,
            // which keeps three digits. 1536 gives 1536/1024 = 1.5, under 10240, so "1.50 KB".
            // 123456 gives 120.56, under 1024000 only at 0 decimals, so "120 KB".
            const double limit = unit * std::pow(10.0, 3 - decimals);
            // A value of 1000 or more of a unit moves on to the next unit: 1,040,000 bytes is
            // 1015.6 KB and fails every KB limit, so it becomes floor(0.9918 × 100) / 100 = "0.99
            // MB". EB at 0 decimals takes whatever is left.
            if (size < limit || (decimals == 0 && name == units[5])) {
                const double scale = std::pow(10.0, decimals);
                const double value = std::floor(size / unit * scale) / scale;
                return QString::number(value, 'f', decimals) + u' ' + QLatin1String(name);
            }
        }
        unit *= 1024;
    }
    return QString();
}

} // namespace

QString fileSearch(const QString &args, const Entry &)
{
    // Only the name part is lower-cased, and it is matched with the directory search's rules. The
    // first matching file in folderEntries order is returned as a bare name without its folder; if
    // nothing matches, the result is empty.
    const QString pattern = evaluate(args);
    const QString folder = paths::folderPart(pattern);
    const QString name = paths::fileNamePart(pattern).toLower();
    for (const paths::FolderEntry &e : paths::folderEntries(nativeFolderOrCurrent(folder)))
        if (!e.folder && directoryMatch(e.name, name))
            return e.name;
    return QString();
}

// An empty argument is the working directory, which exists, so the result is then ".".
QString folderSearch(const QString &args, const Entry &)
{
    // The first entry without an extension is the folder's own ".".
    return QFileInfo(nativeFolderOrCurrent(evaluate(args))).isDir() ? QStringLiteral(".") : QString();
}

QString driveSearch(const QString &args, const Entry &)
{
    // A zero-based index into driveRoots: 0 is the first root. A negative, out-of-range or
    // non-integer number gives an empty result without a message.
    const auto n = checkedInt32(evaluateNumber(args));
    const QStringList roots = paths::driveRoots();
    return n && *n >= 0 && *n < roots.size() ? roots[*n] : QString();
}

QString driveList(const QString &, const Entry &)
{
    return paths::driveRoots().join(u',');
}

QString fileSize(const QString &args, const Entry &)
{
    const QString path = evaluate(args);
    const QFileInfo info(paths::toNative(path));
    if (!info.isFile()) {
        if (info.isDir())
            reportFileError(FileStatus::BadPath, path, QString());
        else if (QFileInfo(info.absolutePath()).isDir())
            reportMissingFile(path);
        else
            reportFileError(FileStatus::BadPath, path, QString());
        return QString();
    }
    return QString::number(info.size());
}

QString fileSizeText(const QString &args, const Entry &)
{
    // The number is truncated toward zero first. Infinity, NaN, negatives and anything above
    // 9.2e18 are refused, which keeps the qint64 cast in byteSizeText inside its range. The text
    // is cut to 32 characters.
    const double size = std::trunc(toNumber(evaluate(args)));
    if (!std::isfinite(size) || size < 0 || size > 9.2e18)
        return QString();
    return byteSizeText(size).left(32);
}

QString fileModified(const QString &args, const Entry &)
{
    // Seconds precision only: the local modification time is broken into fields, turned into a
    // date serial and formatted. An empty result means the fields gave no valid serial.
    const QString path = evaluate(args);
    const QFileInfo info(paths::toNative(path));
    if (!info.exists()) {
        reportFileError(QFileInfo(info.absolutePath()).isDir() ? FileStatus::Missing : FileStatus::BadPath,
                        path, QString());
        return QString();
    }
    const QDateTime t = info.lastModified();
    const auto serial = dates::fromDateAndTime(t.date().year(), t.date().month(), t.date().day(),
                                               t.time().hour(), t.time().minute(), t.time().second());
    return serial ? fromU16(dates::toText(*serial)) : QString();
}

QString fileAttributes(const QString &args, const Entry &)
{
    // With no attribute named, four truth texts are joined in the order read-only, hidden, system,
    // archive. The folder bit 16 is not among them, and the system flag is always false here.
    QString pathText, attribute;
    bindArguments(args, Binding::Raw, {pathText, attribute});
    const QString path = evaluate(pathText);
    const auto bits = attributeBits(paths::toNative(path));
    if (!bits) {
        reportMissingFile(path);
        return QString();
    }
    if (trimBlanks(attribute).isEmpty()) {
        QStringList flags;
        for (int bit : {1, 2, 4, 32})
            flags << truthText(*bits & bit);
        return flags.join(u',');
    }
    // The attribute may be a number or a name in resource table 204, and it is tried both as an
    // expression and, if quoted, as a bare name.
    QString value = evaluateWithTable(204, attribute);
    if (!isNumeric(value)) // a quoted name: 「読み取り専用」
        value = resourceTableValue(204, trimBlanks(value));
    if (!isNumeric(value)) {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("取得したい属性"));
        return QString();
    }
    const auto wanted = checkedInt32(toNumber(value));
    if (!wanted)
        return QString();
    // Every bit asked for must be set: asking 3 of a file with bits 33 gives 33&3 = 1, which is
    // not 3, so false. Asking 0 is always true.
    return truthText((*bits & *wanted) == *wanted);
}

QString folderOnly(const QString &args, const Entry &)
{
    return paths::folderPart(evaluate(args));
}

QString baseNameOnly(const QString &args, const Entry &)
{
    return paths::baseNamePart(evaluate(args));
}

QString fileNameOnly(const QString &args, const Entry &)
{
    return paths::fileNamePart(evaluate(args));
}

QString extensionOnly(const QString &args, const Entry &)
{
    return paths::extensionPart(evaluate(args));
}

namespace {
// The files of a listing's folder, and with [recursive] of its subfolders.
QString filesListed(const QString &args, bool recursive)
{
    // Shared by fileList with recursive false and allFileList with recursive true. The entry
    // counter starts at 0 on each call, so the caps apply per listing.
    const QStringList a = listingArguments(args);
    const Listing l = listingOf(a[0]);
    if (!l.ok)
        return QString();
    QStringList out;
    qint64 seen = 0;
    collectFiles(l.native, QString(), l.patterns, a[1] == u"フルパス", recursive, 0, out, seen);
    return arrayToList(out);
}
} // namespace

QString fileList(const QString &args, const Entry &)
{
    return filesListed(args, false);
}

QString folderList(const QString &args, const Entry &)
{
    // Only direct sub-folders, with no depth or entry caps. フルパス gives native paths without a
    // trailing separator, 名前のみ or 名前だけ give bare names, and anything else gives "name\".
    // allFolderList's full paths, by contrast, do end in a separator.
    const QStringList a = listingArguments(args);
    const Listing l = listingOf(a[0]);
    if (!l.ok)
        return QString();
    const bool full = a[1] == u"フルパス";
    const bool bare = namesOnly(a[1]);
    QStringList out;
    for (const paths::FolderEntry &e : paths::folderEntries(l.native))
        if (e.folder && listed(e))
            addMatching(out, e.name,
                        full   ? joinedNative(l.native, e.name)
                        : bare ? e.name
                               : e.name + u'\\',
                        l.patterns);
    return arrayToList(out);
}

QString allFileList(const QString &args, const Entry &)
{
    return filesListed(args, true);
}

QString allFolderList(const QString &args, const Entry &)
{
    const QStringList a = listingArguments(args);
    const Listing l = listingOf(a[0]);
    if (!l.ok)
        return QString();
    // 名前のみ is not read here: any form other than フルパス gives relative paths ending in "\".
    QStringList out;
    qint64 seen = 0;
    collectFolders(l.native, QString(), l.patterns, a[1] == u"フルパス", 0, out, seen);
    return arrayToList(out);
}

QString workingFolder(const QString &, const Entry &)
{
    // The working directory with a separator appended, so a file name can be joined straight to
    // it.
    return paths::withTrailingSlash(QDir::currentPath());
}

QString relativePathOf(const QString &args, const Entry &)
{
    QString base, path;
    // Both arguments are evaluated before relativePath compares them.
    bindArguments(args, Binding::Evaluated, {base, path});
    return paths::relativePath(base, path);
}

QString shortcutTargetOf(const QString &args, const Entry &)
{
    // The file is read as raw bytes and parsed by shortcutTarget. An unreadable file reports the
    // reason from readFileBytes, and bytes that hold no shortcut report the NotShortcut text. Both
    // cases return empty.
    const QString path = evaluate(args);
    QByteArray bytes;
    QString reason;
    if (readFileBytes(path, bytes, &reason) != FileStatus::Ok) {
        reportError(Err::Unknown, Icon::Warning, reason);
        return QString();
    }
    const auto target = shortcutTarget(bytes);
    if (!target) {
        reportError(Err::Unknown, Icon::Warning, ownText(Err::NotShortcut));
        return QString();
    }
    return *target;
}

QString specialFolder(const QString &, const Entry &entry)
{
    // entry.num carries the paths::Special value from the table line, so eleven functions share
    // this one handler.
    return paths::specialFolder(paths::Special(entry.num));
}

QString startupFolder(const QString &, const Entry &)
{
    // Whatever lands here runs at every log-in.
    if (!safetyCheck(Safety::System))
        return QString();
    return paths::specialFolder(paths::Special::Startup);
}

QString programFilesFolder(const QString &, const Entry &)
{
    // The value is read from the program's registry store, not the live system. trimNull strips
    // any trailing NUL, and addBackslash makes joined names work. A missing or empty value gives
    // an empty result.
    const auto value = RegistryStore::user().read(
        QStringLiteral("HKEY_LOCAL_MACHINE"), QStringLiteral("SOFTWARE\\Microsoft\\Windows\\CurrentVersion"),
        QStringLiteral("ProgramFilesDir"));
    const QString folder = value ? trimNull(value->text) : QString();
    return folder.isEmpty() ? QString() : paths::addBackslash(folder);
}

} // namespace zem::functions
