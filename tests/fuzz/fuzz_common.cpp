/*
 * Sets up the process once for the fuzz targets, gives each input a fresh run state, and records
 * what a RecordingUi is shown. On its first call, prepare() builds the application object, a
 * temporary home, the stored protection settings and the command, function and setting tables.
 * Every call after that resets the run and applies the same limits again.
 */
#include "fuzz_common.h"

#include "commands/commandtable.h"
#include "commands/handlers.h"
#include "core/errors.h"
#include "core/executor.h"
#include "functions/functiontable.h"
#include "services/textfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace zem::fuzz {

Runtime &prepare()
{
    static bool ready = false;
    static SilentUi ui;
    static ObjectHooks objects;
    Runtime &r = rt();
    if (!ready) {
        ready = true;
        static int argc = 1;
        static char name[] = "zemfuzz";
        static char *argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        static QTemporaryDir home;
        // Set before any QStandardPaths lookup, so the settings file below is written inside the
        // temporary home.
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/data")).toUtf8());
        QDir::setCurrent(home.path());
        // runProgram takes the protection flags from the user's settings, so
        // they are written there too: every category refused (the key's last
        // digit is no flag).
        const QString flags = QStringLiteral("01230");
        QSettings store(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                            QStringLiteral("/Zemrun/protection.ini"),
                        QSettings::IniFormat);
        // The stored value is the digit from protectionCheckDigit followed by the flag digits.
        store.setValue(QStringLiteral("Secure/Key"), QString::number(protectionCheckDigit(flags)) + flags);
        store.sync();
        char base = 0;
        StackDepthGuard::setBase(&base);
        registerCommands(r.commands);
        registerFunctions(r.functions);
        commands::registerSettingItems(r.settings);
        r.ui = &ui;
        r.objects = &objects;
        r.consoleMode = true;
    }
    // The limits are applied after resetRunState on every call, so each input starts the same way;
    // 20000 bounds the steps of one run.
    resetRunState();
    for (int i = 0; i < 4; ++i)
        r.protection[i] = true; // nothing may touch the machine
    r.safetyBypass = false;
    r.stepBudget = 20000;
    r.maxWaitMilliseconds = 0;
    return r;
}

int RecordingUi::messageBox(const QString &text, const QString &, int)
{
    keep(text);
    return AnswerOk;
}

int RecordingUi::errorBox(const QString &text, const QString &, int)
{
    keep(text);
    return AnswerOk;
}

void RecordingUi::clear()
{
    shown.clear();
    shownLength = 0;
}

// Appending stops once shown reaches kKeep characters, and the added newline can take it one past.
// shownLength still grows by each text's length plus one.
void RecordingUi::keep(const QString &text)
{
    // A long run would otherwise hold everything it printed.
    if (shown.size() < kKeep)
        shown += text.left(kKeep - shown.size()) + u'\n';
    shownLength += text.size() + 1;
}

QString textOf(const uint8_t *data, size_t size)
{
    return decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
}

} // namespace zem::fuzz
