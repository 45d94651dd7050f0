// Run-time and system information and the conditional value: 判別, the
// last error report, the run time's own state, settings, the system's
// version, environment, rights and registry.
#include "handlers.h"
#include "systeminfo.h"

#include "core/arguments.h"
#include "core/conditions.h"
#include "core/errors.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/inifile.h"
#include "services/items.h"
#include "services/paths.h"
#include "services/registry.h"
#include "services/textroutines.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>

#include <unistd.h>

#ifndef ZEM_REVISION
// When the build defines no revision, runtimeVersion reports "1.82.0".
#define ZEM_REVISION "0"
#endif

namespace zem::functions {
namespace {

// The root name that applicationSetting passes to the user registry store for every application
// setting.
const QString kCurrentUser = QStringLiteral("HKEY_CURRENT_USER");

// An application setting as the platform's BASIC keeps it, in the registry.
QString applicationSetting(const QString &application, const QString &section, const QString &key,
                           const QString &fallback = QString())
{
    // The fixed prefix, then application and section joined by backslashes. For example,
    // runtimeFolder reads the name MainFolder under the key ending in "Kanvo\Path".
    const QString path =
        QStringLiteral("Software\\VB and VBA Program Settings\\") + application + u'\\' + section;
    const auto value = RegistryStore::user().read(kCurrentUser, path, key);
    // A missing value gives the fallback, which by default is a null text, so callers see an empty
    // result.
    return value ? value->text : fallback;
}

QString kernelVersionText()
{
    // Only major and minor are kept. A release text "6.1.0-18-amd64" gives "6.1", and the build
    // number is dropped.
    const systeminfo::KernelVersion v = systeminfo::kernelVersion(QSysInfo::kernelVersion());
    return QString::number(v.major) + u'.' + QString::number(v.minor);
}

// RegistryRead: the value as text, or [fallback] when there is none.
QString registryRead(const QString &root, const QString &key, const QString &name, const QString &fallback)
{
    const auto value = RegistryStore::user().read(root, key, name);
    if (!value)
        return fallback;
    // Text and expandable-text values go through trimNull. Values of any other type come back as
    // the store gives their text.
    if (value->type == RegistryType::Text || value->type == RegistryType::ExpandableText)
        return trimNull(value->text);
    return value->text;
}

// Up to and including the last "\" or "/".
QString folderPart(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so a path with neither separator gives max -1
    // + 1 = 0 and an empty folder. "dir\x.zem" gives "dir\". programFolder and programFileNameOnly
    // both cut at this length.
    return path.left(std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1);
}

// The text form of a moment: the date alone at midnight.
QString momentText(const QDateTime &moment)
{
    // Only an exact midnight drops the time part; any other moment carries hours, minutes and
    // seconds.
    if (moment.time() == QTime(0, 0))
        return moment.toString(QStringLiteral("yyyy/MM/dd"));
    return moment.toString(QStringLiteral("yyyy/MM/dd H:mm:ss"));
}

// The names under a registry key path ("ROOT\key"), for the two list
// functions; nullopt after an error report.
std::optional<QStringList> registryNames(const QString &args, bool subKeys)
{
    // The whole argument is evaluated to one text, and its first backslash separates the root name
    // from the key.
    const QString path = evaluate(args);
    const qsizetype slash = path.indexOf(u'\\');
    if (slash < 0) {
        // A path without any backslash is reported with the warning icon. An unknown root name,
        // below, is reported with the critical icon and only the root part.
        reportError(Err::BadKey, Icon::Warning, path);
        return std::nullopt;
    }
    const QString root = registryRootName(path.left(slash));
    if (root.isEmpty()) {
        reportError(Err::BadKey, Icon::Critical, path.left(slash));
        return std::nullopt;
    }
    const QString key = path.mid(slash + 1);
    const RegistryStore &store = RegistryStore::user();
    // A key that is empty or made only of backslashes names the root itself. all_of is true on an
    // empty key, so "HKEY_CURRENT_USER\" skips the existence check.
    const bool isRoot = std::all_of(key.begin(), key.end(), [](QChar c) { return c == u'\\'; });
    if (!isRoot && !store.keyExists(root, key)) {
        reportError(Err::BadKey, Icon::Critical, path);
        return std::nullopt;
    }
    QStringList names = subKeys ? store.subKeys(root, key) : store.valueNames(root, key);
    // The system lists sub-keys alphabetically, values as they were made.
    if (subKeys)
        names.sort(Qt::CaseInsensitive);
    // A value with an empty name is listed as "(既定)", so the list never holds an empty item.
    for (QString &name : names)
        if (name.isEmpty())
            name = QStringLiteral("(既定)");
    return names;
}

} // namespace

QString choose(const QString &args, const Entry &)
{
    QString condition, ifTrue, ifFalse;
    // Raw binding keeps all three pieces unevaluated. The condition reaches evaluateCondition as
    // text, and the two values are evaluated only in the branch below.
    bindArguments(args, Binding::Raw, {condition, ifTrue, ifFalse});
    // With neither value given, the function yields "1" or "0" for the condition.
    if (ifTrue.isEmpty() && ifFalse.isEmpty()) {
        ifTrue = QStringLiteral("1");
        ifFalse = QStringLiteral("0");
    } else {
        // Both values are evaluated before the test, whichever is returned.
        ifTrue = evaluate(ifTrue);
        ifFalse = evaluate(ifFalse);
    }
    return evaluateCondition(condition) ? ifTrue : ifFalse;
}

// The four error functions read the fields of the last reported error from rt().error. Number and
// line are turned into decimal text.
QString errorMessage(const QString &, const Entry &)
{
    return rt().error.message;
}

QString errorNumber(const QString &, const Entry &)
{
    return QString::number(rt().error.number);
}

QString errorFile(const QString &, const Entry &)
{
    return rt().error.file;
}

QString errorLine(const QString &, const Entry &)
{
    return QString::number(rt().error.line);
}

QString runtimeVersion(const QString &, const Entry &)
{
    return QStringLiteral("1.82.") + QStringLiteral(ZEM_REVISION);
}

QString runtimeFileDate(const QString &, const Entry &)
{
    // The executable itself first: programs on Linux carry no extension.
    const QString executable = QCoreApplication::applicationFilePath();
    // The extensions are tried in this order, and the first existing file wins. When none exists,
    // the result is empty.
    for (const char *extension : {"", ".exe", ".dll", ".scr"}) {
        const QFileInfo file(executable + QLatin1String(extension));
        if (file.exists())
            return momentText(file.lastModified());
    }
    return QString();
}

QString runtimeFolder(const QString &, const Entry &)
{
    // A registry setting for the folder overrides the executable's folder.
    const QString folder =
        applicationSetting(QStringLiteral("Kanvo"), QStringLiteral("Path"), QStringLiteral("MainFolder"));
    if (!folder.isEmpty())
        return folder;
    // The trailing "/" makes this fallback end in a separator, as the registry folder and
    // folderPart results do.
    return QCoreApplication::applicationDirPath() + u'/';
}

QString startModeName(const QString &, const Entry &)
{
    // Start modes without a case here give an empty name.
    switch (rt().startMode) {
    case StartComponent:
        return QStringLiteral("ZemA");
    case StartEditor:
        return QStringLiteral("エディタ");
    case StartFile:
        return QStringLiteral("Zemファイル");
    case StartPackaged:
        return QStringLiteral("実行ファイル");
    default:
        return QString();
    }
}

QString programTitle(const QString &, const Entry &)
{
    return rt().title;
}

QString commandLineText(const QString &, const Entry &)
{
    return rt().commandLine;
}

QString alreadyRunning(const QString &, const Entry &)
{
    // The result is true when the run time's own flag is set or when another process runs the same
    // executable file.
    return truthText(rt().runningFlag || systeminfo::otherProcessRuns(systeminfo::ownExecutable()));
}

QString settingValue(const QString &args, const Entry &)
{
    QString target, defaultText;
    // The target stays raw so that it can be split at "の" outside brackets before each part is
    // evaluated. The first part is also compared unevaluated, so a literal word selects the
    // source.
    bindArguments(args, Binding::Raw, {target, defaultText});
    const QString fallback = evaluate(defaultText);
    const QStringList raw = splitOutsideBrackets(target, u"の");
    // Without a "の" there is nothing to look up. The result is empty, not the fallback.
    if (raw.size() < 2) {
        reportError(Err::MissingParticle, Icon::Warning);
        return QString();
    }
    QStringList parts;
    for (const QString &part : raw)
        parts << evaluate(part);
    const QString first = trimBlanks(raw[0]);
    if (first == u"レジストリ") {
        const QString &path = parts[1];
        const qsizetype slash = path.indexOf(u'\\');
        if (slash < 0) {
            reportError(Err::BadKey, Icon::Warning);
            return QString();
        }
        const QString root = registryRootName(path.left(slash));
        if (root.isEmpty()) {
            reportError(Err::BadKey, Icon::Critical, path.left(slash));
            return fallback;
        }
        const QString rest = path.mid(slash + 1);
        const qsizetype last = rest.lastIndexOf(u'\\');
        // The rest is cut at its last backslash: the key keeps that backslash, and the name
        // follows it. "Software\A\Name" gives key "Software\A\" and name "Name". With no
        // backslash, last is -1, so the key is empty and the name is the whole rest.
        return registryRead(root, rest.left(last + 1), rest.mid(last + 1), fallback);
    }
    if (first == u"設定ファイル") {
        const QString &file = rt().settingsFilePath;
        if (file.isEmpty())
            return fallback;
        // parts.value gives an empty section or key when the target has only two parts, instead of
        // reading past the list.
        return iniRead(paths::toNative(file), parts.value(1), parts.value(2)).value_or(fallback);
    }
    // Any other first word is a section under "AppSettings\", and the second part is the key name.
    return applicationSetting(QStringLiteral("Zemrun"), QStringLiteral("AppSettings\\") + parts[0], parts[1],
                              fallback);
}

QString settingsFile(const QString &, const Entry &)
{
    return rt().settingsFilePath;
}

QString materialFolder(const QString &, const Entry &)
{
    return rt().materialFolder;
}

QString programFolder(const QString &, const Entry &)
{
    // A program without a file has no place; "\" alone would name no folder here.
    return folderPart(rt().programFileName);
}

QString programFileNameOnly(const QString &, const Entry &)
{
    const QString &path = rt().programFileName;
    // The name after the last separator. A path without one comes back whole, since folderPart is
    // empty.
    return path.mid(folderPart(path).size());
}

QString commandLineFiles(const QString &, const Entry &)
{
    return arrayToList(systeminfo::commandLineFiles(rt().commandLine));
}

// The system is not the one programs were written for: the kernel's version
// stands in for it, and the name of a Windows release is not claimed.
QString systemVersion(const QString &, const Entry &)
{
    return kernelVersionText();
}

QString systemBuild(const QString &, const Entry &)
{
    // Only the low 16 bits of the build number are kept: a build of 70000 reports 4464.
    return QString::number(systeminfo::kernelVersion(QSysInfo::kernelVersion()).build & 0xFFFF);
}

QString systemKind(const QString &, const Entry &)
{
    // This gives an empty text for every call.
    return QString();
}

QString systemDetails(const QString &, const Entry &)
{
    // The product name, one blank line written as two CR-LF pairs, then major.minor.
    return QSysInfo::prettyProductName() + QStringLiteral("\r\n\r\n") + kernelVersionText();
}

QString environmentVariable(const QString &args, const Entry &)
{
    // The name is evaluated first, then looked up in the process's system environment with the
    // fallbacks of environmentValue.
    return systeminfo::environmentValue(evaluate(args), QProcessEnvironment::systemEnvironment());
}

QString administrator(const QString &, const Entry &)
{
    // Only an effective user id of 0 counts as administrator.
    return truthText(geteuid() == 0);
}

QString registrySubKeys(const QString &args, const Entry &)
{
    // After an error report the names are nullopt, and the result is an empty text.
    const auto names = registryNames(args, true);
    return names ? arrayToList(*names) : QString();
}

QString registryValueNames(const QString &args, const Entry &)
{
    const auto names = registryNames(args, false);
    return names ? arrayToList(*names) : QString();
}

} // namespace zem::functions
