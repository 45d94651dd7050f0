#pragma once
// Paths as programs write them (Windows paths) and the Linux file system they
// reach. toNative is the one crossing: every routine that hands a program's
// path to the file system goes through it.
#include <QString>
#include <QStringList>

#include <vector>

namespace zem::paths {

// The native path for [path] as a program writes it:
// - "\" and "/" both separate; "." and ".." are resolved by the text, as the
//   original platform does (".." never climbs above a drive or "/");
// - "X:" (either case) is the folder of drive X, created on first use; a
//   relative path is taken in the current folder;
// - when the exact path does not exist, each component is looked up without
//   regard to letter case (the first match in name order); components that
//   match nothing stay as written, so a new file keeps the program's spelling.
// The result is absolute, without a trailing "/" (the root excepted). An
// empty text for a path that can name nothing here: empty, a network path
// ("\\host\share"), or one holding a NUL character.
QString toNative(const QString &path);

// The folder of drive [letter] (A-Z, either case), without a trailing "/":
// the run-time option [Drives] X=FOLDER of $XDG_CONFIG_HOME/Zemrun/settings.ini,
// else $XDG_DATA_HOME/Zemrun/drive_x. Created when [create] is set.
QString driveFolder(QChar letter, bool create = true);
// Points drive [letter] at [folder] for this process; an empty folder
// restores the default. Forgets the option file's map (read again on use).
void setDriveFolder(QChar letter, const QString &folder);
// The roots of the drives programs can name ("C:\" first, then the drives
// of the option file and those whose folder exists), in letter order.
QStringList driveRoots();

// The text routines of paths; "\" and "/" both separate.
QString addBackslash(const QString &path);
// Up to and including the last separator; empty when there is none.
QString folderPart(const QString &path);
// After the last separator; the whole text when there is none.
QString fileNamePart(const QString &path);
// The file name without its extension; a name whose only "." is its first
// character (.profile) stays whole.
QString baseNamePart(const QString &path);
// After the last "." of the file name, in lower case; empty when none.
QString extensionPart(const QString &path);
// [path] relative to the folder [base] (compared in lower case, "/" read as
// "\"): the part of [path] after the folders both share, preceded by "..\"
// for every folder of [base] beyond them. [path] unchanged when they share
// nothing.
QString relativePath(const QString &base, const QString &path);
// A native folder as programs receive it: with a trailing "/".
QString withTrailingSlash(const QString &nativeFolder);

enum class Special {
    Windows,
    System,
    Temp,
    Desktop,
    Documents,
    Favorites,
    StartMenu,
    Programs,
    Startup,
    SendTo,
    Profile,
    ApplicationData,
};
// The native folder the system keeps for [which], with a trailing "/"; empty
// when there is none here (Windows, System, Favorites, SendTo) or when the
// folder does not exist.
QString specialFolder(Special which);

struct FolderEntry {
    QString name;
    bool folder = false;
    bool link = false; // a symbolic link (listings never descend into one)
};
// The entries of the native [folder] ("." and ".." left out, hidden ones
// included), in name order without regard to letter case: readdir's order
// is arbitrary, and programs compare listings.
std::vector<FolderEntry> folderEntries(const QString &folder);

// Wildcard patterns separated by ";" ("*", "?", "#", "[set]"), in lower
// case, empty ones dropped.
QStringList splitPatterns(const QString &patterns);
// Does [name] match one of [patterns] (lower case) without regard to case?
bool matchesPattern(const QString &name, const QString &pattern);

} // namespace zem::paths
