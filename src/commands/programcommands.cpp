// 起動, 起動して待, 開, 関連付け and the power commands.
//
// No command line ever reaches a shell: it is split into words as the
// original platform's programs split theirs (double quotes group), the first
// word is the program, found by its path, in PATH or in the current folder,
// and it is started with those words as its arguments.
// Windows program names (notepad.exe, explorer.exe …) map to programs of
// the desktop through the option section [Programs], with defaults below.
//
// 開 looks in the emulated registry first (".ext" → type →
// type\shell\VERB\command, "%1" replaced by the path as one argument), else
// hands the target to xdg-open. Power commands act only when the option
// [Power] Allow is set, through logind on the system bus.
#include "handlers.h"

#include "core/errors.h"
#include "core/eventpump.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/paths.h"
#include "services/registry.h"
#include "services/runoptions.h"

#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char **environ;

namespace zem::commands {
namespace {

const QString kClasses = QStringLiteral("HKEY_CLASSES_ROOT");

// Windows programs and the desktop's programs that stand for them, first
// found in PATH wins; the option section [Programs] overrides (key: the
// Windows name, value: a command line).
const QHash<QString, QStringList> &defaultAliases()
{
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("notepad.exe"),
         {QStringLiteral("gedit"), QStringLiteral("mousepad"), QStringLiteral("kate"), QStringLiteral("xed"),
          QStringLiteral("pluma"), QStringLiteral("gnome-text-editor"), QStringLiteral("leafpad")}},
        {QStringLiteral("explorer.exe"),
         {QStringLiteral("nautilus"), QStringLiteral("thunar"), QStringLiteral("pcmanfm"),
          QStringLiteral("dolphin"), QStringLiteral("nemo"), QStringLiteral("caja"),
          QStringLiteral("xdg-open")}},
        {QStringLiteral("calc.exe"),
         {QStringLiteral("gnome-calculator"), QStringLiteral("galculator"), QStringLiteral("kcalc"),
          QStringLiteral("mate-calc"), QStringLiteral("xcalc")}},
        {QStringLiteral("pbrush.exe"),
         {QStringLiteral("kolourpaint"), QStringLiteral("pinta"), QStringLiteral("gimp")}},
        {QStringLiteral("mspaint.exe"),
         {QStringLiteral("kolourpaint"), QStringLiteral("pinta"), QStringLiteral("gimp")}},
    };
    return table;
}

// The words of a Windows program name's stand-in: the option's command
// line, else the first default in PATH; empty when [word] is no alias.
QStringList aliasFor(const QString &word)
{
    QString key = paths::fileNamePart(word).toLower();
    if (!key.endsWith(u".exe"))
        key += QStringLiteral(".exe");
    for (const auto &[name, line] : options::section(QStringLiteral("Programs")))
        if (name.toLower() == key && !line.trimmed().isEmpty())
            return QProcess::splitCommand(line);
    if (key == u"notepad.exe") {
        const QString visual = qEnvironmentVariable("VISUAL");
        if (!visual.isEmpty() &&
            !QStandardPaths::findExecutable(QProcess::splitCommand(visual).value(0)).isEmpty())
            return QProcess::splitCommand(visual);
    }
    const auto found = defaultAliases().find(key);
    if (found == defaultAliases().end())
        return {};
    for (const QString &candidate : *found)
        if (!QStandardPaths::findExecutable(candidate).isEmpty())
            return {candidate};
    return {};
}

enum class Located { Found, NotFound, NotProgram };

// The executable a program word names: a path (a Windows path or one with
// "/"), else a name in PATH, else one in the current folder.
Located locate(const QString &word, QString &native)
{
    if (word.isEmpty())
        return Located::NotFound;
    if (word.contains(u'/') || word.contains(u'\\') || (word.size() > 1 && word[1] == u':')) {
        native = paths::toNative(word);
        const QFileInfo info(native);
        if (native.isEmpty() || !info.exists())
            return Located::NotFound;
        if (info.isDir() || !info.isExecutable())
            return Located::NotProgram;
        return Located::Found;
    }
    native = QStandardPaths::findExecutable(word);
    if (native.isEmpty() && word.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive))
        native = QStandardPaths::findExecutable(word.chopped(4));
    if (!native.isEmpty())
        return Located::Found;
    // As on the original platform, a name in the current folder; PATH first,
    // so that a file dropped there never shadows a system program.
    native = paths::toNative(word);
    const QFileInfo info(native);
    if (native.isEmpty() || !info.exists())
        return Located::NotFound;
    return info.isDir() || !info.isExecutable() ? Located::NotProgram : Located::Found;
}

// The program and its arguments for the words of a command line; reports
// 201 or 209 with [commandLine].
std::optional<QStringList> resolveWords(QStringList words, const QString &commandLine)
{
    if (words.isEmpty()) {
        reportError(Err::FileNotFound, Icon::Critical, commandLine);
        return std::nullopt;
    }
    QString native;
    Located where = locate(words[0], native);
    if (where == Located::NotFound) {
        const QStringList alias = aliasFor(words[0]);
        if (!alias.isEmpty()) {
            words = alias + words.mid(1);
            where = locate(words[0], native);
        }
    }
    if (where == Located::NotFound) {
        reportError(Err::FileNotFound, Icon::Critical, commandLine);
        return std::nullopt;
    }
    if (where == Located::NotProgram) {
        reportError(Err::NotAProgram, Icon::Critical, commandLine);
        return std::nullopt;
    }
    words[0] = native;
    return words;
}

std::optional<QStringList> commandWords(const QString &commandLine)
{
    return resolveWords(QProcess::splitCommand(commandLine), commandLine);
}

// Starts [words] as a child of ours (so that its end can be waited for);
// 0 when it could not start.
pid_t spawn(const QStringList &words, QString *why)
{
    std::vector<QByteArray> storage;
    storage.reserve(size_t(words.size()));
    for (const QString &w : words)
        storage.push_back(QFile::encodeName(w));
    std::vector<char *> argv;
    for (QByteArray &b : storage)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
    if (rc != 0) {
        *why = QString::fromLocal8Bit(std::strerror(rc));
        return 0;
    }
    return pid;
}

// Waits for child [pid], letting events and messages run, until it ends or
// the run stops (the child then goes on alone). The exit status, or nullopt
// when the wait was left.
std::optional<int> waitForChild(pid_t pid, qint64 maxMilliseconds = -1)
{
    qint64 waited = 0;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0 && errno != EINTR)
            return std::nullopt;
        if (rt().stopping() || (maxMilliseconds >= 0 && waited >= maxMilliseconds))
            return std::nullopt;
        pumpEvents();
        callWaitHook();
        QThread::msleep(20);
        waited += 20;
    }
}

// A child left running when a wait ended early is reaped in the background.
void reapLater(pid_t pid)
{
    std::thread([pid] {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }).detach();
}

bool launch(StatementRecord &r, bool waitForEnd)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("として")});
    if (!safetyCheck(Safety::System))
        return false;
    const QString program = evaluateWithTable(203, r.object);
    if (!args[1].isEmpty() && evaluate(args[1]) == u"管理者権限") {
        // No elevation is asked for on behalf of a program.
        reportAs(Err::NoElevation, int(Err::Unknown), Icon::Warning, program);
        return false;
    }
    // The window style (で) has no meaning for another program's windows here.
    const std::optional<QStringList> words = commandWords(program);
    if (!words)
        return false;
    if (!waitForEnd) {
        qint64 pid = 0;
        if (!QProcess::startDetached(words->first(), words->mid(1), QDir::currentPath(), &pid)) {
            reportError(Err::Unknown, Icon::Warning, program);
            return false;
        }
        rt().sore = QString::number(pid);
        return true;
    }
    QString why;
    const pid_t pid = spawn(*words, &why);
    if (pid <= 0) {
        reportError(Err::Unknown, Icon::Warning, why);
        return false;
    }
    rt().sore = QString::number(pid);
    const std::optional<int> code = waitForChild(pid);
    if (code)
        rt().sore = QString::number(*code);
    else
        reapLater(pid);
    return true;
}

QString readDefault(const QString &key)
{
    const auto v = RegistryStore::user().read(kClasses, key, QString());
    return v ? v->text : QString();
}

bool isAddress(const QString &target)
{
    const qsizetype colon = target.indexOf(u':');
    return colon > 1 && (target.mid(colon, 3) == u"://" || target.startsWith(QStringLiteral("mailto:")));
}

// The emulated association's command for [native] and [verb], as words with
// the path put in; empty when there is none.
QStringList associatedCommand(const QString &native, const QString &verb)
{
    const QString ext = QFileInfo(native).suffix();
    if (ext.isEmpty())
        return {};
    const QString type = readDefault(u'.' + ext);
    if (type.isEmpty())
        return {};
    QString line = readDefault(type + QStringLiteral("\\shell\\") + verb + QStringLiteral("\\command"));
    if (line.isEmpty() && verb.compare(QStringLiteral("open"), Qt::CaseInsensitive) != 0)
        return {};
    if (line.isEmpty())
        return {};
    QStringList words = QProcess::splitCommand(line);
    bool put = false;
    for (QString &w : words) {
        if (w.contains(QStringLiteral("%1")) || w.contains(QStringLiteral("%L"), Qt::CaseInsensitive)) {
            w.replace(QStringLiteral("%1"), native)
                .replace(QStringLiteral("%L"), native, Qt::CaseInsensitive);
            put = true;
        }
    }
    if (!put)
        words << native;
    return words;
}

} // namespace

void launchCommand(StatementRecord &r, RunContext &, int, int)
{
    launch(r, false);
}

void launchAndWaitCommand(StatementRecord &r, RunContext &, int, int)
{
    launch(r, true);
}

void openCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    if (!safetyCheck(Safety::System))
        return;
    const QString verb = args[0].isEmpty() ? QStringLiteral("Open") : evaluate(args[0]);
    const QString target = evaluate(r.object);
    if (r.verb.startsWith(u"エクセル")) {
        reportAs(Err::ExcelOpen, 2011, Icon::Critical, target);
        return;
    }
    QString what = target;
    if (!isAddress(target)) {
        // A relative name is taken in the current folder.
        what = paths::toNative(target);
        if (what.isEmpty() || !QFileInfo::exists(what)) {
            reportError(Err::FileNotFound, Icon::Critical, target);
            return;
        }
        const QStringList words = associatedCommand(what, verb);
        if (!words.isEmpty()) {
            const std::optional<QStringList> command = resolveWords(words, target);
            if (!command)
                return;
            if (!QProcess::startDetached(command->first(), command->mid(1), QDir::currentPath()))
                reportError(Err::CannotOpen, Icon::Critical, target);
            return;
        }
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        reportAs(Err::NotAssociated, int(Err::CannotOpen), Icon::Critical, target);
        return;
    }
    QString why;
    const pid_t pid = spawn({opener, what}, &why);
    if (pid <= 0) {
        reportError(Err::CannotOpen, Icon::Critical, target);
        return;
    }
    // xdg-open returns once the program is started; its status tells why
    // it could not. One that takes long is left to go on.
    const std::optional<int> code = waitForChild(pid, 10000);
    if (!code) {
        reapLater(pid);
        return;
    }
    switch (*code) {
    case 0:
        return;
    case 2:
        reportError(Err::FileNotFound, Icon::Critical, target);
        return;
    case 3:
        reportAs(Err::NotAssociated, int(Err::CannotOpen), Icon::Critical, target);
        return;
    default:
        reportError(Err::CannotOpen, Icon::Critical, target);
    }
}

void associateCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("として"), QStringLiteral("で")});
    if (!safetyCheck(Safety::Registry))
        return;
    const QString description = args[0].isEmpty() ? QString() : evaluate(args[0]);
    QString extension = evaluate(r.object);
    while (extension.startsWith(u'.'))
        extension.remove(0, 1);
    const QString command = evaluate(r.target);
    QString icon = args[1].isEmpty() ? QString() : evaluate(args[1]);
    if (icon.isEmpty())
        icon = command;
    if (extension.isEmpty())
        return;
    RegistryStore &store = RegistryStore::user();
    QString type = readDefault(u'.' + extension);
    if (type.isEmpty()) {
        type = QStringLiteral("File") + extension.toUpper();
        store.write(kClasses, u'.' + extension, QString(), {RegistryType::Text, type});
    }
    store.write(kClasses, type, QString(), {RegistryType::Text, description});
    store.write(kClasses, type + QStringLiteral("\\shell\\open\\command"), QString(),
                {RegistryType::Text, command});
    store.write(kClasses, type + QStringLiteral("\\DefaultIcon"), QString(), {RegistryType::Text, icon});
}

void powerCommand(StatementRecord &r, RunContext &, int, int)
{
    const QString verb = r.verb;
    const bool forced = verb.startsWith(u"強制終了") || verb.startsWith(u"きょうせいしゅうりょう");
    if (forced && !safetyCheck(Safety::System))
        return;
    if (r.object != u"ウィンドウズ" && evaluate(r.object) != u"ウィンドウズ")
        return;
    if (!forced && !safetyCheck(Safety::System))
        return;
    if (!rt().allowPower && !options::value(QStringLiteral("Power"), QStringLiteral("Allow")).toBool()) {
        reportError(Err::PowerDisabled, Icon::Information, r.text);
        return;
    }
    QDBusInterface login(QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
                         QStringLiteral("org.freedesktop.login1.Manager"), QDBusConnection::systemBus());
    QDBusMessage answer;
    if (verb.startsWith(u"再起動") || verb.startsWith(u"さいきどう"))
        answer = login.call(QStringLiteral("Reboot"), true);
    else if (forced)
        answer = login.call(QStringLiteral("PowerOff"), true);
    else if (verb.startsWith(u"スタンバイ"))
        answer = login.call(QStringLiteral("Suspend"), true);
    else if (verb.startsWith(u"休止"))
        answer = login.call(QStringLiteral("Hibernate"), true);
    else {
        const QString session = qEnvironmentVariable("XDG_SESSION_ID");
        answer = login.call(QStringLiteral("TerminateSession"), session);
    }
    if (answer.type() == QDBusMessage::ErrorMessage)
        reportError(Err::Unknown, Icon::Warning, answer.errorMessage());
}

} // namespace zem::commands
