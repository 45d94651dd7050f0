/*
 * Exposes the global runtime returned by rt() through Host's calls. The constructor fills the
 * command, function and setting tables and points the runtime context back at this host. The other
 * methods forward to the run and evaluate functions or read runtime fields, so Host itself holds
 * no state.
 */
#include "host.h"

#include "commands/commandtable.h"
#include "commands/handlers.h"
#include "core/executor.h"
#include "core/run.h"
#include "core/runtime.h"
#include "core/values.h"
#include "functions/functiontable.h"

#include <QDate>
#include <QFileInfo>

namespace zem {

Host::Host()
{
    Runtime &r = rt();
    r.runStatus = StatusIdle;
    registerCommands(r.commands);
    registerFunctions(r.functions);
    commands::registerSettingItems(r.settings);
    r.context.host = this;
    // Ensures that at least one file record exists before any program runs.
    if (r.context.files.empty())
        r.context.files.push_back(std::make_unique<FileRecord>());
}

int guardNumber()
{
    const QDate today = QDate::currentDate();
    constexpr int kGuardConstant = 0x2B7E1516;
    // Packs the date as year × 10000 + month × 100 + day, then XORs it with kGuardConstant.
    return (today.year() * 10000 + today.month() * 100 + today.day()) ^ kGuardConstant;
}

ReadStatus Host::runFile(const QString &fileName, int guard)
{
    (void)guard;
    return runProgramFile(fileName, false);
}

void Host::run(const QString &program, int guard, const QString &fileName, bool preserve)
{
    (void)guard;
    runProgram(program, fileName, preserve);
}

void Host::runCommand(const QString &line)
{
    runCommandText(line);
}

QString Host::evaluateText(const QString &text)
{
    // Clears a stop left by an earlier stop() so that this evaluation is not cut short.
    rt().stopFlag = false;
    return evaluate(text);
}

void Host::stop()
{
    rt().stopFlag = true;
    rt().runStatus = StatusRunning;
}

int Host::status() const
{
    return rt().runStatus;
}

int Host::errorLine() const
{
    // Uses the recorded error line when it is non-zero; otherwise it gives currentLine + 1, so
    // currentLine 4 reports 5.
    return rt().error.line ? rt().error.line : rt().currentLine + 1;
}

QString Host::errorWord() const
{
    return rt().error.word;
}

} // namespace zem
