// Commands of the language itself: running other program texts, declaring
// verbs, ending and waiting, and changing variables.
#include "core/pagehooks.h"
#include "handlers.h"

#include "core/arithmetic.h"
#include "core/errors.h"
#include "core/eventpump.h"
#include "core/executor.h"
#include "core/model.h"
#include "core/normalise.h"
#include "core/run.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "media/mci.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/textfile.h"

#include <QFileInfo>
#include <QThread>

namespace zem::commands {
namespace {

// Files being included right now, to refuse an include cycle.
QStringList g_including;

// Reads a program file for 実行 and 参照; reports [number] on failure.
std::optional<QString> readProgram(const QString &name, Icon icon)
{
    QString text;
    // The path is made native before reading, but the error names the file as the program wrote
    // it; nullopt tells the caller to stop without a second message.
    if (readProgramFile(paths::toNative(name), text) != ReadStatus::Ok) {
        reportError(Err::FileNotFound, icon, name);
        return std::nullopt;
    }
    return text;
}

// The amount of 足 and 引: 1, or the evaluated object; nullopt when no number.
std::optional<double> amountOf(const QString &object)
{
    // An empty object means a step of one, so adding with no amount to a variable holding 5 gives
    // 6.
    if (object.isEmpty())
        return 1.0;
    // Text that does not parse as a number gives nullopt, and the variable is then left unchanged.
    return parseNumber(evaluate(object));
}

// Adds sign times the amount to the variable's numeric value; with current "10", object "3" and
// sign -1 the stored result is "7".
void addToVariable(const QString &target, const QString &object, double sign)
{
    const auto amount = amountOf(object);
    if (!amount)
        return;
    // An unset or empty variable starts from zero, so subtracting 3 from it stores -3; a
    // non-numeric current value makes the call return without assigning or reporting.
    const QString current = getVariableWithIndex(target).value_or(QString());
    double value = sign * *amount;
    if (!current.isEmpty()) {
        const auto n = parseNumber(current);
        if (!n)
            return;
        value = *n + sign * *amount;
    }
    assign(target, numberToText(value));
}

} // namespace

void runFile(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    QString name = evaluate(r.object);
    if (name.isEmpty()) {
        reportError(Err::NeedArgument, Icon::Warning, QStringLiteral("ファイル名"));
        return;
    }
    // Only a name without an extension gets .zem, so "sub" becomes "sub.zem" while "sub.txt" is
    // read as given.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".zem");
    const auto text = readProgram(name, Icon::Warning);
    if (!text)
        return;
    // Position and file 0's statement list are saved here because both are put back after
    // runProgram; the shared pointer keeps the main lines alive through the run.
    const int line = rtm.currentLine;
    const int file = rtm.currentFile;
    FileRecord &main = rtm.file(0);
    const std::shared_ptr<Statements> kept = main.statements;
    runProgram(*text, name, true);
    FileRecord &back = rtm.file(0);
    back.statements = kept;
    computeBlockStructure(back);
    // NOTE: procedures of the program that ran point into lines that are gone
    // now; the main file's own procedures take their place again.
    for (int i = rtm.procedures.size() - 1; i >= 0; --i)
        if (rtm.procedures.at(i)->num == 0)
            rtm.procedures.remove(rtm.procedures.keyAt(i));
    // The loop above walks backwards so that removing an entry does not shift the ones still to be
    // checked; registering again rebuilds file 0's procedures from its restored lines.
    registerProcedures(back, 0);
    rtm.currentLine = line;
    rtm.currentFile = file;
}

void include(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    const QString name = evaluate(r.object);
    const QFileInfo info(paths::toNative(name));
    const QString fileName = info.fileName();
    const QString folder = info.absolutePath();
    const QString whole = info.absoluteFilePath();
    // Paths are compared in absolute form, so a chain leading back to a file still on the stack,
    // or to the main program, is refused before anything is read.
    if (g_including.contains(whole) || whole == QFileInfo(rtm.programFileName).absoluteFilePath()) {
        reportError(Err::IncludeCycle, Icon::Critical, name);
        return;
    }
    // Records with no source name, such as the programs declare generates, never match here; a
    // file already appended from the same folder is skipped without a message.
    for (const auto &f : rtm.context.files)
        if (!f->sourceName.isEmpty() && f->sourceName == fileName && f->folder == folder)
            return; // a file is included once
    const auto text = readProgram(name, Icon::Critical);
    if (!text)
        return;
    // Block structure and procedures are set up before runMainPart so the included file's
    // procedures are known while its main part runs.
    const int number = appendFileRecord(normaliseProgram(*text), fileName, folder);
    computeBlockStructure(rtm.file(number));
    registerProcedures(rtm.file(number), number);
    const int line = rtm.currentLine;
    const int file = rtm.currentFile;
    rtm.currentFile = number;
    // The absolute path stays on the stack only while its main part runs, so a nested include sees
    // every file above it.
    g_including << whole;
    runMainPart(number);
    g_including.removeLast();
    rtm.currentLine = line;
    rtm.currentFile = file;
}

void runText(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    auto lines = std::make_shared<Statements>(normaliseProgram(evaluate(r.object)));
    const int line = rtm.currentLine;
    const int file = rtm.currentFile;
    // NOTE: the text runs with its own lines standing in for the file's, so
    // that its blocks and labels refer to its own lines.
    FileRecord &f = rtm.currentFileRecord();
    // Lines, block depth and block membership are all kept and put back below, because
    // computeBlockStructure is run on this same record for the text.
    const std::shared_ptr<Statements> keptLines = f.statements;
    const auto keptDepth = f.blockDepth;
    const auto keptInBlock = f.inBlock;
    f.statements = lines;
    computeBlockStructure(f);
    runStatements(lines);
    FileRecord &back = rtm.file(file);
    back.statements = keptLines;
    back.blockDepth = keptDepth;
    back.inBlock = keptInBlock;
    rtm.currentLine = line;
    rtm.currentFile = file;
}

void order(StatementRecord &r, RunContext &, int, int)
{
    const QString receiver = foldWidthLower(r.target);
    // On success the reply becomes sore; on failure the interface's own error text is reported.
    if (receiver == u"mci") {
        const media::MciAnswer a = media::mciCommand(evaluate(r.object));
        if (a.ok)
            rt().sore = a.reply;
        else
            reportError(Err::MciFailed, Icon::Critical, a.error);
    } else if (receiver == u"zem" || receiver == u"kanvo") {
        runCommandText(evaluate(r.object));
    } else {
        reportError(Err::NeedArgument, Icon::Information, QStringLiteral("命令対象"));
    }
}

void declare(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    // The name before として is preferred and と is tried only when that gives nothing; an empty name
    // then ends the declaration silently.
    QString name = lookUpParticles(r, {QStringLiteral("として")}).value(0);
    if (name.isEmpty())
        name = lookUpParticles(r, {QStringLiteral("と")}).value(0);
    const QString what = r.object;
    if (name.isEmpty())
        return;
    if (what.contains(u'の')) {
        // Declaring an outside function is the first step to running its code.
        if (!safetyCheck(Safety::OutsideCode))
            return;
        // Here any name already in the command table is refused, while the plain case below
        // refuses only entries that carry a command.
        if (rtm.commands.find(name)) {
            reportError(Err::DeclareBuiltin, Icon::Information, name);
            return;
        }
        // Parameters are the text between the first full-width opening and the last full-width
        // closing parenthesis, so "計算（A、B）" gives "A、B"; without both, in that order, they are
        // empty.
        const qsizetype open = name.indexOf(u'（');
        const qsizetype close = name.lastIndexOf(u'）');
        const QString params = open >= 0 && close > open ? name.mid(open + 1, close - open - 1) : QString();
        // The generated text begins with 終了, followed by a single procedure named after the verb
        // whose body passes the parameters to 外部呼び出し on the object.
        const QString program = QStringLiteral("終了\r\n手順は　!") + name + QStringLiteral("\r\n") + what +
                                QStringLiteral("で、") + params + QStringLiteral("を外部呼び出し\r\n終わり");
        // It is appended with no source name or folder, so include's duplicate check never matches
        // it.
        const int number = appendFileRecord(normaliseProgram(program), QString(), QString());
        computeBlockStructure(rtm.file(number));
        registerProcedures(rtm.file(number), number);
        return;
    }
    if (Entry *existing = rtm.commands.find(name); existing && existing->command) {
        reportError(Err::DeclareBuiltin, Icon::Information, name);
        return;
    }
    KeyedTable &t = rtm.commands;
    // The first key, in table order, found anywhere inside the object is copied under the new
    // name; the old entry is removed first so add never meets a duplicate. No match declares and
    // reports nothing.
    for (int i = 0; i < t.size(); ++i) {
        if (what.contains(t.keyAt(i))) {
            Entry copy = *t.at(i);
            copy.name = name;
            t.remove(name);
            t.add(name, copy);
            return;
        }
    }
}

void printCommand(StatementRecord &r, RunContext &, int, int)
{
    if (pageHooks)
        pageHooks->print(r.object, r.target, r.verb);
}

void abortCommand(StatementRecord &r, RunContext &, int, int)
{
    if (r.object == u"ダウンロード") {
        rt().downloadAbort = true;
        return;
    }
    if (r.object == u"印刷") {
        if (pageHooks)
            pageHooks->abortPrinting();
        return;
    }
    // When there are no page hooks, or stopBrowser returns false, control falls through to the
    // error.
    if (pageHooks && pageHooks->stopBrowser(r.object))
        return;
    reportError(Err::BadTarget, Icon::Information, QStringLiteral("中止する対象"), r.object);
}

void endProgram(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    if (r.object.isEmpty()) {
        rtm.stopFlag = true;
        return;
    }
    // Any non-empty object must pass the system safety check before anything else happens.
    if (!safetyCheck(Safety::System))
        return;
    if (r.object == u"ウィンドウズ") {
        // NOTE: the power of the machine is not a program's to switch off
        // unless the user allowed it in the run-time options.
        reportError(Err::PowerDisabled, Icon::Information, r.text);
        return;
    }
    const QString caption = evaluate(r.object);
    // Failure is reported both when there is no object layer and when no window has that title.
    if (!rtm.objects || !rtm.objects->closeWindowTitled(caption))
        reportMessage(ownText(Err::NoSuchApplication, caption), int(Err::BadParameters), Icon::Critical);
}

void wait(StatementRecord &r, RunContext &, int, int)
{
    if (r.object.isEmpty()) {
        reportError(Err::NumberMissing, Icon::Warning);
        return;
    }
    // Seconds become milliseconds, so 1.5 waits 1500.
    waitMilliseconds(evaluateNumber(r.object) * 1000.0);
}

void waitForEvents(StatementRecord &, RunContext &, int, int)
{
    Runtime &rtm = rt();
    // Outside console mode this condition never becomes true.
    waitForEventsUntil([&rtm] { return rtm.consoleMode && !(rtm.objects && rtm.objects->anyWindowOpen()); });
}

void rest(StatementRecord &, RunContext &, int, int)
{
    pumpEvents();
}

void calculate(StatementRecord &r, RunContext &, int, int)
{
    // A variable named by the object is computed from its value; otherwise the object text itself
    // is computed, so a variable holding 1+2 gives sore 3.
    const QString text = getVariableWithIndex(r.object).value_or(r.object);
    rt().sore = numberToText(compute(text));
}

void add(StatementRecord &r, RunContext &, int, int)
{
    addToVariable(r.target, r.object, 1);
}

void subtract(StatementRecord &r, RunContext &, int, int)
{
    // The variable comes from the から particle, not from the target.
    const QString target = lookUpParticles(r, {QStringLiteral("から")}).value(0);
    addToVariable(target, r.object, -1);
}

void put(StatementRecord &r, RunContext &, int, int)
{
    if (rt().settings.find(r.target)) {
        reportError(Err::AssignToCommand, Icon::Information, r.target);
        return;
    }
    assign(r.target, evaluate(r.object));
}

void swap(StatementRecord &r, RunContext &, int, int)
{
    const QString first = lookUpParticles(r, {QStringLiteral("と")}).value(0);
    const QString second = r.object;
    // Both values are read before either assignment, so A=1 and B=2 become A=2 and B=1 rather than
    // both 2.
    const QString a = evaluate(first);
    const QString b = evaluate(second);
    assign(first, b);
    assign(second, a);
}

} // namespace zem::commands

namespace zem::commands {

void about(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    // Only one earlier object is kept, so a nested about overwrites the one an outer aboutEnd
    // would restore.
    rtm.keptThis = rtm.thisObject;
    if (rtm.objects)
        rtm.thisObject = rtm.objects->findObject(r.target, false);
}

void aboutEnd(StatementRecord &, RunContext &, int, int)
{
    Runtime &rtm = rt();
    // With no current object the end is reported and keptThis is not restored.
    if (!rtm.thisObject) {
        reportAs(Err::NoAbout, int(Err::BadName), Icon::Information);
        return;
    }
    rtm.thisObject = rtm.keptThis;
}

void goBack(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    if (!rtm.objects)
        return;
    const quint64 object = rtm.objects->findObject(r.object, true);
    // A name that finds no object ends the command silently, as a missing object layer does.
    if (!object)
        return;
    // Target 元 undoes an edit on the object; otherwise the page hooks get the first chance to go
    // back, and the object layer's browserBack is used when they are absent or return false.
    if (r.target == u"元")
        rtm.objects->undoEdit(object);
    else if (!(pageHooks && pageHooks->browserBack(object)))
        rtm.objects->browserBack(object);
}

} // namespace zem::commands
