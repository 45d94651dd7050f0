// 辞書保存: one entry written into a dictionary variable.
#include "handlers.h"

#include "core/errors.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/dictionary.h"

namespace zem::commands {

void saveToDictionary(StatementRecord &r, RunContext &, int, int)
{
    const QString target = trimBlanks(r.target);
    if (target.isEmpty()) {
        reportError(Err::MissingParticle, Icon::Warning, r.text);
        return;
    }
    // The first "の" splits the target, unless it stands inside brackets.
    QString variable = target;
    QString keyText;
    const qsizetype no = target.indexOf(u'の');
    if (no >= 0 && !isInsideBrackets(target, int(no))) {
        variable = target.left(no);
        keyText = target.mid(no + 1);
    }
    QString current = evaluate(variable);
    if (current == variable)
        current.clear(); // no such variable: it starts empty
    const QString key = evaluate(keyText);
    const QString value = evaluate(r.object);
    const auto written = dictionaryWrite(current, key, value);
    if (!written) {
        reportAs(Err::EmptyDictionaryName, int(Err::BadParameters), Icon::Information);
        if (!findVariable(variable))
            assign(variable, QString());
        return;
    }
    assign(variable, *written);
}

} // namespace zem::commands
