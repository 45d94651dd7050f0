// Commands that make, change, hide, close and remove windows and controls.
#include "handlers.h"

#include "core/errors.h"
#include "core/eventpump.h"
#include "core/executor.h"
#include "core/hostevents.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/numbers.h"
#include "services/random.h"

namespace zem::commands {

namespace {

ObjectHooks &objects()
{
    // With no hooks in the run, a static default ObjectHooks takes the calls, so commands never
    // test for null.
    static ObjectHooks none;
    return rt().objects ? *rt().objects : none;
}

} // namespace

void make(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("として"), QStringLiteral("の")});
    const QString &target = r.object;
    // "自己解凍書庫" is accepted and does nothing.
    if (target.startsWith(u"自己解凍書庫"))
        return;
    // Folders and shortcuts are made by the file commands.
    if (target.startsWith(u"フォルダ") && !target.startsWith(u"フォルダリスト")) {
        makeFolder(r);
        return;
    }
    if (target.startsWith(u"ショートカット")) {
        makeShortcut(r);
        return;
    }
    // The として value, evaluated, is the alias, and it is empty when not written.
    const QString alias = args[0].isEmpty() ? QString() : evaluate(args[0]);
    objects().makeObject(target, alias, true);
}

void change(StatementRecord &r, RunContext &, int, int)
{
    // A variable takes the value as an assignment would; anything else is a
    // property, and a name that is neither is reported by the property side.
    if (findVariable(r.object) && !objects().isProperty(r.object))
        assign(r.object, evaluate(r.target));
    else
        objects().setProperty(r.object, r.target);
}

void use(StatementRecord &r, RunContext &, int, int)
{
    const QString alias = lookUpParticles(r, {QStringLiteral("として")}).value(0);
    // An alias that reads "として" itself is treated as absent.
    objects().useObject(r.object, alias.isEmpty() || alias == u"として" ? QString() : evaluate(alias));
}

void hide(StatementRecord &r, RunContext &, int, int)
{
    // With no object, the turtle is hidden.
    if (!r.object.isEmpty())
        objects().hideObject(r.object);
    else
        objects().showTurtle(false);
}

void closeCommand(StatementRecord &r, RunContext &, int, int)
{
    objects().closeWindow(r.object);
}

void keepOpen(StatementRecord &, RunContext &, int, int)
{
    objects().refuseClose();
}

void addCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("として")});
    // The written texts are passed as they stand, with target, object, then the で and として values.
    objects().addItem(r.target, r.object, args[0], args[1]);
}

void popupMenuCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で")});
    objects().popupMenu(r.object, args[0]);
}

void remove(StatementRecord &r, RunContext &, int, int)
{
    // Objects are tried first, so a control and a variable with one name remove the control. Any
    // other name must be a variable, or NotVariable is reported.
    if (objects().removeObject(r.object))
        return;
    Entry *variable = findVariable(r.object);
    if (!variable) {
        reportError(Err::NotVariable, Icon::Information, r.object);
        return;
    }
    const QStringList args = lookUpParticles(r, {QStringLiteral("だけ"), QStringLiteral("から")});
    // The だけ count is truncated and a negative count becomes 0. For から, 左 removes from the start,
    // 右 from the end, and anything else is a 1-based position. Example: "abcdef", 2だけ, 3から gives
    // "abef".
    const qsizetype count = qsizetype(std::max(0.0, evaluateNumber(args[0])));
    const QString place = args[1].trimmed();
    QString text = variable->value;
    if (place == u"左") {
        text.remove(0, count);
    } else if (place == u"右") {
        text.chop(std::min(count, text.size()));
    } else {
        const double p = evaluateNumber(place);
        // A position outside 1 to the length leaves the text unchanged, though it is still
        // assigned back.
        if (p >= 1 && p <= double(text.size()))
            text.remove(qsizetype(p) - 1, count);
    }
    assign(r.object, text);
}

} // namespace zem::commands

namespace zem::commands {

void insert(StatementRecord &r, RunContext &, int, int)
{
    const QString how = lookUpParticles(r, {QStringLiteral("して")}).value(0);
    QString text = evaluate(r.object);
    // Only して 改行 adds a CR LF after the inserted text.
    if (how.trimmed() == u"改行")
        text += QStringLiteral("\r\n");
    // A variable target gets the text appended. Any other target goes to insertText, and a refusal
    // reports InsertTargetMissing.
    if (Entry *variable = findVariable(r.target)) {
        assign(r.target, variable->value + text);
        return;
    }
    if (!objects().insertText(r.target, text))
        reportAs(Err::InsertTargetMissing, int(Err::NeedArgument), Icon::Information, r.target);
}

void clear(StatementRecord &r, RunContext &, int, int)
{
    const QString what = r.object.trimmed();
    if (what.isEmpty()) {
        objects().clearDrawing();
        return;
    }
    // 乱数 seeds the generator with the evaluated で value.
    if (what == u"乱数") {
        const QString seed = lookUpParticles(r, {QStringLiteral("で")}).value(0);
        seedRandom(evaluateNumber(seed));
        return;
    }
    if (what == u"オブジェクト") {
        objects().clearControls();
        return;
    }
    // エラー resets the run's error record: message, number, word and line.
    if (what == u"エラー") {
        ErrorRecord &e = rt().error;
        e.message.clear();
        e.number = 0;
        e.word.clear();
        e.line = 0;
        return;
    }
    // Any other name goes to the hook untrimmed, as written.
    objects().clearObject(r.object);
}

namespace {
void edit(const QString &reference, ObjectHooks::Edit kind)
{
    objects().editObject(reference, kind);
}
} // namespace

void paste(StatementRecord &r, RunContext &, int, int)
{
    // A written target is preferred to the object, as in focus.
    edit(r.target.isEmpty() ? r.object : r.target, ObjectHooks::Edit::Paste);
}

void cut(StatementRecord &r, RunContext &, int, int)
{
    edit(r.object, ObjectHooks::Edit::Cut);
}

void selectAll(StatementRecord &r, RunContext &, int, int)
{
    edit(r.object, ObjectHooks::Edit::SelectAll);
}

void focus(StatementRecord &r, RunContext &, int, int)
{
    objects().focusObject(r.target.isEmpty() ? r.object : r.target);
}

void toFront(StatementRecord &r, RunContext &, int, int)
{
    objects().stackObject(r.object, true);
}

void toBack(StatementRecord &r, RunContext &, int, int)
{
    objects().stackObject(r.object, false);
}

void inFront(StatementRecord &r, RunContext &, int, int)
{
    const QString where = r.target.trimmed();
    // Only these two exact target texts act: 常 passes true and 常に手前 passes false. Any other text
    // does nothing.
    if (where == u"常")
        objects().keepWindowInFront(r.object, true);
    else if (where == u"常に手前")
        objects().keepWindowInFront(r.object, false);
}

void startMove(StatementRecord &r, RunContext &, int, int)
{
    objects().startWindowMove(r.object);
}

void editLabel(StatementRecord &r, RunContext &, int, int)
{
    const QString reference = evaluate(r.object);
    // An evaluated reference that names no object ends the command silently.
    if (!objects().findObject(reference, false))
        return;
    objects().editLabel(reference);
}

namespace {
// Keys go to the windows of this run time; another program's window cannot
// be reached, and asking for one is refused after the safety check.
void keys(StatementRecord &r, bool typed)
{
    const QString text = evaluate(r.object);
    QString application;
    if (!r.target.isEmpty()) {
        application = evaluate(r.target);
        // The application is evaluated and events are pumped before the keys are sent. After a
        // successful send, events are pumped again.
        pumpEvents();
    }
    if (objects().sendKeys(text, application, typed)) {
        pumpEvents();
        return;
    }
    // When the system safety check refuses, no message is reported.
    if (!safetyCheck(Safety::System))
        return;
    reportMessage(ownText(Err::NoSuchApplication, application), int(Err::BadParameters), Icon::Critical);
}
} // namespace

void sendKeys(StatementRecord &r, RunContext &, int, int)
{
    keys(r, false);
}

void typeKeys(StatementRecord &r, RunContext &, int, int)
{
    keys(r, true);
}

void activate(StatementRecord &r, RunContext &, int, int)
{
    // The safety check runs before the title is even evaluated.
    if (!safetyCheck(Safety::System))
        return;
    const QString title = evaluate(r.object);
    if (!objects().activateWindowTitled(title))
        reportMessage(ownText(Err::NoSuchApplication, title), int(Err::BadParameters), Icon::Critical);
}

void choose(StatementRecord &r, RunContext &, int, int)
{
    const QString word = r.object.trimmed();
    if (!objects().chooseDialog(word))
        reportError(Err::NotSelectable, Icon::Information, word);
}

void report(StatementRecord &r, RunContext &, int, int)
{
    // Values go to an editor driving the run time; without one they are only
    // evaluated (their side effects happen).
    const QStringList values = splitArguments(r.object, true);
    HostEvents *host = hostEvents();
    // Values are sent, joined with commas, only when a host exists and the run started from an
    // editor.
    if (host && rt().startMode == StartEditor)
        host->notified(QStringLiteral("報告"), values.join(u','));
}

} // namespace zem::commands
