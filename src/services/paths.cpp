/*
 * Maps Windows-style paths onto the local file system, where each drive letter stands for a
 * folder. The folder comes from setDriveFolder, from the Drives group of the settings file, or by
 * default from the data folder. toNative resolves "." and ".." and replaces each part missing as
 * written with an entry matching it regardless of case. The rest are string helpers for path
 * parts, well-known folders, sorted folder listings and name patterns. driveMap holds the state
 * these share and loads it on first use.
 */
#include "paths.h"

#include "regex.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>

#include <algorithm>

namespace zem::paths {
namespace {

bool isSeparator(QChar c)
{
    return c == u'\\' || c == u'/';
}

bool isDriveLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

qsizetype lastSeparator(const QString &path)
{
    // Either separator counts; the result is -1 when the path has none.
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

struct DriveMap {
    bool loaded = false;
    QHash<QChar, QString> configured; // from the option file
    QHash<QChar, QString> overridden; // setDriveFolder
    QSet<QChar> created;
};

DriveMap &driveMap()
{
    // The map lasts for the whole process; setDriveFolder resets loaded, so the settings file is
    // read again on the next call.
    static DriveMap map;
    if (!map.loaded) {
        map.loaded = true;
        const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                             QStringLiteral("/Zemrun/settings.ini");
        if (QFileInfo::exists(file)) {
            QSettings options(file, QSettings::IniFormat);
            options.beginGroup(QStringLiteral("Drives"));
            for (const QString &key : options.childKeys()) {
                const QString folder = options.value(key).toString();
                // Only single-letter keys that name an absolute folder are kept, stored under the
                // upper-case letter.
                if (key.size() == 1 && isDriveLetter(key[0]) && QDir::isAbsolutePath(folder))
                    map.configured.insert(key[0].toUpper(), QDir::cleanPath(folder));
            }
        }
    }
    return map;
}

QString dataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zemrun");
}

bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    // A dangling symbolic link still counts as existing, because QFileInfo::exists follows the
    // link.
    return info.exists() || info.isSymLink();
}

QString joined(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

// The entry of [folder] whose name equals [name] without regard to case; the
// first in name order when several do (a Linux folder may hold "a" and "A").
QString caseInsensitiveMatch(const QString &folder, const QString &name)
{
    const QString folded = name.toCaseFolded();
    QStringList matches;
    // Comparing lengths first skips most entries before they are folded.
    for (const QString &entry : QDir(folder).entryList(
             QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted))
        if (entry.size() == name.size() && entry.toCaseFolded() == folded)
            matches << entry;
    if (matches.isEmpty())
        return QString();
    // Plain QString order compares code units, so "A" comes before "a".
    std::sort(matches.begin(), matches.end());
    return matches.first();
}

} // namespace

QString driveFolder(QChar letter, bool create)
{
    DriveMap &map = driveMap();
    const QChar key = letter.toUpper();
    // The order is setDriveFolder first, then the settings file, then drive_<letter> in the data
    // folder, for example drive_c for 'C' or 'c'.
    QString folder = map.overridden.value(key);
    if (folder.isEmpty())
        folder = map.configured.value(key);
    if (folder.isEmpty())
        folder = dataFolder() + QStringLiteral("/drive_") + letter.toLower();
    // The folder is created at most once per letter, until setDriveFolder clears that record.
    if (create && !map.created.contains(key)) {
        QDir().mkpath(folder);
        map.created.insert(key);
    }
    return folder;
}

void setDriveFolder(QChar letter, const QString &folder)
{
    DriveMap &map = driveMap();
    const QChar key = letter.toUpper();
    if (folder.isEmpty())
        map.overridden.remove(key);
    else
        map.overridden.insert(key, QDir::cleanPath(folder));
    map.created.remove(key);
    // Clearing configured together with loaded makes the next driveMap call read the settings file
    // again.
    map.configured.clear();
    map.loaded = false;
}

QStringList driveRoots()
{
    DriveMap &map = driveMap();
    // C is always listed; other letters come from the settings file, the overrides and existing
    // drive_<letter> folders, so a drive_d folder adds "D:\".
    QSet<QChar> letters{u'C'};
    for (auto it = map.configured.cbegin(); it != map.configured.cend(); ++it)
        letters.insert(it.key());
    for (auto it = map.overridden.cbegin(); it != map.overridden.cend(); ++it)
        letters.insert(it.key());
    for (const QString &name : QDir(dataFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (name.size() == 7 && name.startsWith(QStringLiteral("drive_")) && isDriveLetter(name[6]))
            letters.insert(name[6].toUpper());
    QList<QChar> sorted(letters.cbegin(), letters.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList roots;
    for (QChar c : sorted)
        roots << QString(c) + QStringLiteral(":\\");
    return roots;
}

QString toNative(const QString &path)
{
    // An empty path, or one holding a NUL character, has no native form.
    if (path.isEmpty() || path.contains(QChar(0)))
        return QString();
    QString p = path;
    // "\\?\C:\..." and "\\.\C:\..." are the long forms of a local path.
    if (p.startsWith(QStringLiteral("\\\\?\\")) || p.startsWith(QStringLiteral("\\\\.\\")))
        p = p.mid(4);
    else if (p.startsWith(QStringLiteral("\\\\")))
        return QString(); // a network share: nothing here answers to it
    QString root = QStringLiteral("/");
    QString rest;
    if (p.size() >= 2 && p[1] == u':' && isDriveLetter(p[0])) {
        // "C:x" is "C:\x": every drive's current folder is its root here.
        root = driveFolder(p[0]);
        rest = p.mid(2);
    } else if (isSeparator(p[0])) {
        rest = p;
    } else {
        // A relative path is based on the process's current folder, which is absolute, so the root
        // stays "/".
        rest = QDir::currentPath() + u'/' + p;
    }

    // Parts are split at either separator; empty parts and "." are dropped and ".." removes the
    // part before it, so "C:\a\.\b\..\c" gives the parts a and c.
    QStringList parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && !isSeparator(rest[i]))
            continue;
        const QString part = rest.mid(start, i - start);
        start = i + 1;
        if (part.isEmpty() || part == u".")
            continue;
        if (part == u"..") {
            // As on the original platform, ".." at the root stays there.
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }

    QString exact = root;
    for (const QString &part : parts)
        exact = joined(exact, part);
    // The exact path is tried first, so a path that exists as written costs a single check.
    if (entryExists(exact))
        return exact;

    QString current = root;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString candidate = joined(current, parts[i]);
        if (entryExists(candidate)) {
            current = candidate;
            continue;
        }
        // A missing part is replaced by a case-insensitive match in the folder reached so far:
        // "C:\Docs\x.txt", with only "docs" present, resolves to drive_c/docs/x.txt.
        const QString match = caseInsensitiveMatch(current, parts[i]);
        if (match.isEmpty()) {
            // With no match, the remaining parts are appended as written, so a path to a file not
            // yet created still resolves.
            for (qsizetype k = i; k < parts.size(); ++k)
                current = joined(current, parts[k]);
            break;
        }
        current = joined(current, match);
    }
    return current;
}

QString addBackslash(const QString &path)
{
    if (!path.isEmpty() && isSeparator(path.back()))
        return path;
    // A native path keeps its own separator.
    if (path.contains(u'/') && !path.contains(u'\\'))
        return path + u'/';
    // An empty path becomes a lone backslash.
    return path + u'\\';
}

QString folderPart(const QString &path)
{
    // With no separator lastSeparator is -1, which gives an empty folder part and the whole text
    // as the file name.
    return path.left(lastSeparator(path) + 1);
}

QString fileNamePart(const QString &path)
{
    return path.mid(lastSeparator(path) + 1);
}

QString baseNamePart(const QString &path)
{
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 does not split the name: ".profile" is its own base name, although
    // extensionPart returns "profile" for it.
    return dot > 0 ? name.left(dot) : name;
}

QString extensionPart(const QString &path)
{
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // "a.TAR.GZ" gives "gz"; a name without a dot gives an empty extension.
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

QString relativePath(const QString &base, const QString &path)
{
    // Letters compare without case, and any two separators count as equal.
    auto same = [](QChar a, QChar b) {
        if (isSeparator(a) && isSeparator(b))
            return true;
        return a.toLower() == b.toLower();
    };
    qsizetype shared = 0;
    while (shared < base.size() && shared < path.size() && same(base[shared], path[shared]))
        ++shared;
    // Only whole folders are shared: C:\a\bc\ and C:\a\bd.txt share C:\a\.
    qsizetype cut = shared;
    while (cut > 0 && !isSeparator(base[cut - 1]))
        --cut;
    // With no shared folder, as for "C:\a" and "D:\a", [path] comes back unchanged.
    if (cut == 0)
        return path;
    QString up;
    // Each separator in [base] after the shared folders adds one "..\": base "C:\a\b\" and path
    // "C:\a\c.txt" share "C:\a\" and give "..\c.txt"; a last part of base with no separator after
    // it adds nothing.
    for (qsizetype i = cut; i < base.size(); ++i)
        if (isSeparator(base[i]))
            up += QStringLiteral("..\\");
    return up + path.mid(cut);
}

QString withTrailingSlash(const QString &nativeFolder)
{
    return nativeFolder.endsWith(u'/') ? nativeFolder : nativeFolder + u'/';
}

QString specialFolder(Special which)
{
    QString folder;
    switch (which) {
    case Special::Windows:
    case Special::System:
    case Special::Favorites:
    case Special::SendTo:
        // These folders have no local counterpart and give an empty result.
        return QString();
    case Special::Temp:
        folder = QDir::tempPath();
        break;
    case Special::Desktop:
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case Special::Documents:
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case Special::StartMenu:
    case Special::Programs:
        // Start menu and Programs both map to the same applications folder.
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                 QStringLiteral("/applications");
        break;
    case Special::Startup:
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                 QStringLiteral("/autostart");
        break;
    case Special::Profile:
        folder = QDir::homePath();
        break;
    case Special::ApplicationData:
        folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        break;
    }
    // A folder that does not exist gives an empty result.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return QString();
    return withTrailingSlash(QDir::cleanPath(folder));
}

std::vector<FolderEntry> folderEntries(const QString &folder)
{
    std::vector<FolderEntry> entries;
    const QFileInfoList list = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    entries.reserve(size_t(list.size()));
    for (const QFileInfo &info : list)
        entries.push_back({info.fileName(), info.isDir(), info.isSymLink()});
    std::sort(entries.begin(), entries.end(), [](const FolderEntry &a, const FolderEntry &b) {
        // Names sort without case, and ties fall back to exact code-unit order, so "A" comes
        // before "a" and the order is fixed.
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    return entries;
}

QStringList splitPatterns(const QString &patterns)
{
    QStringList result;
    // " *.TXT;;*.doc " gives "*.txt" and "*.doc".
    for (const QString &p : patterns.split(u';')) {
        const QString t = p.trimmed();
        if (!t.isEmpty())
            result << t.toLower();
    }
    return result;
}

bool matchesPattern(const QString &name, const QString &pattern)
{
    // Only the name is lowered here; patterns from splitPatterns are already lower case. An empty
    // result from wildcardMatch counts as no match.
    return wildcardMatch(name.toLower(), pattern).value_or(false);
}

} // namespace zem::paths
