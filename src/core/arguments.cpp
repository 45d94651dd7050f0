/*
 * Cuts argument text into pieces, stores them into handler variables, and collects numeric
 * overflow per function call. FunctionCallScope installs its own flag in the runtime,
 * signalOverflow sets whichever flag is installed, and the scope reports once when it ends.
 */
#include "arguments.h"

#include "errors.h"
#include "runtime.h"
#include "services/brackets.h"
#include "services/numbers.h"
#include "services/textroutines.h"
#include "values.h"

namespace zem {

QStringList argumentPieces(const QString &argument)
{
    return splitAtSeparators(stripOuterBrackets(argument, u'（'));
}

void bindArguments(const QString &argument, Binding binding, ArgumentSlots targets)
{
    const QStringList pieces = argumentPieces(argument);
    auto target = targets.begin();
    // Stops at whichever list runs out first, so surplus pieces are never evaluated and surplus
    // targets keep their values.
    for (qsizetype i = 0; i < pieces.size() && target != targets.end(); ++i, ++target)
        target->store(binding == Binding::Evaluated ? evaluate(pieces[i]) : pieces[i]);
}

void bindCommandArguments(const QString &rawValue, const QString &valueText, ArgumentSlots targets)
{
    // The separator test looks at the raw text, while the single-value case binds valueText
    // unevaluated.
    if (findSeparator(rawValue) >= 0)
        bindArguments(rawValue, Binding::Evaluated, targets);
    else
        bindArguments(valueText, Binding::Raw, targets);
}

QStringList splitOutsideBrackets(const QString &text, const QString &word, Binding binding)
{
    QStringList parts = splitOutsideBrackets(text, QStringView(word));
    if (binding == Binding::Evaluated)
        for (QString &part : parts)
            part = evaluate(part);
    return parts;
}

void signalOverflow()
{
    Runtime &r = rt();
    if (r.functionOverflow)
        *r.functionOverflow = true;
    else
        reportError(Err::Overflow, Icon::Critical);
}

std::optional<int32_t> checkedInt32(double value)
{
    const std::optional<int32_t> v = toInt32(value);
    if (!v)
        signalOverflow();
    return v;
}

FunctionCallScope::FunctionCallScope() : m_outer(rt().functionOverflow)
{
    rt().functionOverflow = &m_overflow;
}

FunctionCallScope::~FunctionCallScope()
{
    // The outer flag is restored before reporting, so an overflow inside a nested call is reported
    // by that call alone and does not mark its caller.
    rt().functionOverflow = m_outer;
    if (m_overflow)
        reportError(Err::Overflow, Icon::Critical);
}

} // namespace zem
