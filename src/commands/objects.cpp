// Commands that make, change, hide, close and remove windows and controls.
#include "handlers.h"

#include "core/errors.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/numbers.h"

namespace zem::commands {

namespace {

ObjectHooks &objects()
{
    static ObjectHooks none;
    return rt().objects ? *rt().objects : none;
}

} // namespace

void make(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("として"), QStringLiteral("の")});
    const QString &target = r.object;
    if (target.startsWith(u"自己解凍書庫"))
        return;
    if ((target.startsWith(u"フォルダ") && !target.startsWith(u"フォルダリスト")) || target.startsWith(u"ショートカット")) {
        // Folders and shortcuts are made by the file commands.
        reportError(Err::ObjectCannotMake, Icon::Warning, target);
        return;
    }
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
    objects().useObject(r.object, alias.isEmpty() || alias == u"として" ? QString() : evaluate(alias));
}

void hide(StatementRecord &r, RunContext &, int, int)
{
    if (!r.object.isEmpty())
        objects().hideObject(r.object);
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
    objects().addItem(r.target, r.object, args[0], args[1]);
}

void remove(StatementRecord &r, RunContext &, int, int)
{
    if (objects().removeObject(r.object))
        return;
    Entry *variable = findVariable(r.object);
    if (!variable) {
        reportMessage(QStringLiteral("%1は、変数ではありません。\n変数または配列を指定する必要があります。"), 25, Icon::Information, r.object);
        return;
    }
    const QStringList args = lookUpParticles(r, {QStringLiteral("だけ"), QStringLiteral("から")});
    const qsizetype count = qsizetype(std::max(0.0, evaluateNumber(args[0])));
    const QString place = args[1].trimmed();
    QString text = variable->value;
    if (place == u"左") {
        text.remove(0, count);
    } else if (place == u"右") {
        text.chop(std::min(count, text.size()));
    } else {
        const double p = evaluateNumber(place);
        if (p >= 1 && p <= double(text.size()))
            text.remove(qsizetype(p) - 1, count);
    }
    assign(r.object, text);
}

} // namespace zem::commands
