// zemrun: runs one Kanvo program.
#include "consoleui.h"
#include "host.h"
#include "options.h"
#include "packaging.h"
#include "services/package.h"
#include "testrunner.h"
#include "widgetui.h"

#include "objects/hooks.h"

#include "core/errors.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "resources/resourcetables.h"

#include <QApplication>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>
#include <unistd.h>

namespace {

// Written only by the watchdog thread and read by main at the end, hence atomic. When it is set,
// the exit status is 124 even if the run finished.
std::atomic<bool> g_timedOut{false};

const char kUsage[] = "Usage: zemrun [OPTION]... [PROGRAM.zem [ARGUMENT]...]\n"
                      "  or:  zemrun --test [FILE|FOLDER]...\n"
                      "  or:  zemrun --package PROGRAM.zem [FILE]... -o NAME\n"
                      "  or:  zemrun --scramble PROGRAM.zem [-o NAME.zmx]\n"
                      "Run a Kanvo program: a .zem file of Japanese sentences, in UTF-8 or CP932.\n"
                      "Without PROGRAM, a dialog asks for one.\n"
                      "\n"
                      "  --console          run without showing anything: messages go to standard\n"
                      "                       output, questions are answered from standard input,\n"
                      "                       errors go to standard error (automatic when no display\n"
                      "                       is reachable)\n"
                      "  --timeout SECONDS  end a run that is still going after SECONDS (exit status 124)\n"
                      "  --trusted          commands run without asking the protection settings\n"
                      "  --test             run each program named (a folder: every .zem in it) in\n"
                      "                       console mode and check it against its \"// expect:\"\n"
                      "                       comments; prints a TAP report\n"
                      "  --package          make NAME: one executable holding this run time, the\n"
                      "                       program and its material files\n"
                      "  --scramble         write the program as a scrambled .zmx file\n"
                      "  --help             display this help and exit\n"
                      "  --version          output version information and exit\n"
                      "\n"
                      "Exit status:\n"
                      "  0    the program ended normally (--test: every program passed)\n"
                      "  1    an error was reported (--test: a program failed)\n"
                      "  2    the program could not be read, or the options are wrong\n"
                      "  124  timed out\n"
                      "\n"
                      "Full documentation: man zemrun\n";

// In console mode Qt's own warnings (platform plugin, XDG folders) would mix
// with the program's error reports on standard error.
void quietQtMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Drops every message except fatal ones unless ZEMRUN_QT_DEBUG is set.
    if (type == QtFatalMsg || qEnvironmentVariableIsSet("ZEMRUN_QT_DEBUG"))
        std::fprintf(stderr, "qt: %s\n", message.toLocal8Bit().constData());
}

bool displayReachable()
{
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.startsWith("offscreen") || platform.startsWith("minimal"))
        return false; // a window there could never be answered
    // Any other explicitly chosen platform counts as reachable, as does a non-empty DISPLAY or
    // WAYLAND_DISPLAY.
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !platform.isEmpty();
}

void startWatchdog(double seconds)
{
    // The thread is detached and never joined. If main has not exited by then, the thread ends the
    // process itself.
    std::thread([seconds] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        g_timedOut = true;
        // Raising the runtime's stop flag lets the executor end the program between commands.
        zem::rt().stopFlag = true;
        // A built-in that never returns to the executor cannot see the flag.
        std::this_thread::sleep_for(std::chrono::seconds(3));
        std::fputs("zemrun: timed out\n", stderr);
        // _exit skips destructors and stdio cleanup, so the unpacked material folder is removed
        // and standard output flushed by hand first.
        zem::removeMaterial();
        std::fflush(stdout);
        _exit(124);
    }).detach();
}

QString readFailure(zem::ReadStatus status)
{
    using zem::ReadStatus;
    // main replaces any %1 in the returned template with the file name.
    switch (status) {
    case ReadStatus::Missing:
        return zem::messageTemplate(int(zem::Err::ProgramMissing));
    case ReadStatus::Binary:
        return zem::messageTemplate(int(zem::Err::ProgramBinary));
    case ReadStatus::TooLarge:
        return zem::messageTemplate(int(zem::Err::ProgramTooLarge));
    case ReadStatus::BadScrambled:
        return zem::messageTemplate(int(zem::PackageMessage::ProgramScrambled));
    default:
        return zem::messageTemplate(int(zem::Err::ProgramUnreadable));
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // The address of a local in main serves as the stack base for StackDepthGuard's depth checks.
    char stackBase = 0;
    zem::StackDepthGuard::setBase(&stackBase);

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // Packaging commands are handled before option parsing because they take their own arguments,
    // such as -o, which parseOptions would reject as unknown.
    if (const std::optional<int> status = zem::runPackagingCommand(arguments))
        return *status;
    const zem::Options options = zem::parseOptions(arguments);
    if (!options.error.isEmpty()) {
        std::cerr << "zemrun: " << options.error.toStdString() << '\n'
                  << "Try 'zemrun --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        std::cout << kUsage;
        return 0;
    }
    if (options.version) {
        std::cout << "zemrun (Kanvo) " << ZEM_VERSION << '\n';
        return 0;
    }
    if (options.test) {
        QCoreApplication app(argc, argv);
        // Test mode needs no windows, so only a QCoreApplication is created.
        return zem::runTests(QCoreApplication::applicationFilePath(), options.rest);
    }
    const bool console = options.console || !displayReachable();
    if (console) {
        // The platform must be set before QApplication is constructed below, because Qt chooses it
        // during construction.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietQtMessages);
    }

    // Only the executable name is handed to Qt, so the program's own arguments are never read as
    // Qt options.
    int qtArgc = 1;
    char *qtArgv[] = {argv[0], nullptr};
    // The console mode makes its windows offscreen, so that programs with
    // windows run (and are tested) the same way.
    QApplication app(qtArgc, qtArgv);
    QCoreApplication::setApplicationName(QStringLiteral("Kanvo"));

    zem::ConsoleUi consoleUi;
    zem::WidgetUi widgetUi;
    zem::objects::QtObjectHooks objectHooks;
    zem::Runtime &r = zem::rt();
    // Both interfaces are built and one is chosen; they stay alive as long as main runs.
    r.ui = console ? static_cast<zem::Ui *>(&consoleUi) : &widgetUi;
    r.objects = &objectHooks;
    r.safetyBypass = options.trusted;
    r.consoleMode = console;
    r.startMode = zem::StartFile;

    zem::Host host;
    if (options.timeout > 0)
        startWatchdog(options.timeout);

    zem::ProgramChoice choice = zem::chooseProgram(options.rest);
    zem::MaterialFolder material;
    // prepare may replace choice.file with the program unpacked from a package. A failed unpack
    // ends with status 2.
    if (!material.prepare(choice, options.rest))
        return 2;
    if (choice.file.isEmpty()) {
        auto picked = r.ui->openFileName(zem::ownText(zem::Err::OpenProgramTitle),
                                         zem::ownText(zem::Err::OpenProgramFilter));
        // Cancelling the open dialog is not an error and exits with status 0.
        if (!picked)
            return 0;
        choice.file = *picked;
    }
    r.commandLine = choice.commandLine;

    QString shown = choice.file;
    // Surrounding double quotes are stripped only for the message; runFile still receives the name
    // as chosen.
    if (shown.size() >= 2 && shown.startsWith(u'"') && shown.endsWith(u'"'))
        shown = shown.mid(1, shown.size() - 2);
    const zem::ReadStatus status = host.runFile(choice.file, zem::guardNumber());
    if (status != zem::ReadStatus::Ok) {
        const QString message = readFailure(status).replace(QStringLiteral("%1"), shown);
        std::cerr << "zemrun: " << message.toStdString() << '\n';
        // In console mode the standard error line is the only report; otherwise a message box
        // shows it as well.
        if (!console)
            r.ui->messageBox(message, r.title, int(zem::Icon::Critical));
        return 2;
    }
    std::cout << std::flush;
    // A timeout takes precedence over an error report: 124, then 1, then 0.
    const int exitStatus = g_timedOut ? 124 : r.anyErrorReported ? 1 : 0;
    // Every store is written through when a command ends; tearing down the
    // toolkit and the tables would only cost time.
    std::fflush(nullptr);
    // Removed explicitly because the _exit below runs no destructors.
    material.remove();
    _exit(exitStatus);
}
