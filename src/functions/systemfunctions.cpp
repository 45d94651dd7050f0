// Run-time information and the conditional value: 判別 and the parts of the
// last error report.
#include "handlers.h"

#include "core/arguments.h"
#include "core/conditions.h"
#include "core/runtime.h"
#include "core/values.h"

namespace zem::functions {

QString choose(const QString &args, const Entry &)
{
    QString condition, ifTrue, ifFalse;
    bindArguments(args, Binding::Raw, {condition, ifTrue, ifFalse});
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

} // namespace zem::functions
