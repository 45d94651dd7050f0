// Showing values in message boxes (表示 of a value).
#include "handlers.h"

#include "core/errors.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/numbers.h"

namespace zem::commands {

// The で value is the style and the として value the title. The subject is the object, or else the と
// value, and no subject reports UnknownCommand. The objects hook is tried first, and if it shows
// the subject no message box appears.
void show(StatementRecord &r, RunContext &, int, int)
{
    Runtime &rtm = rt();
    const QStringList args = lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("として")});
    QString subject = r.object;
    if (subject.isEmpty())
        subject = lookUpParticles(r, {QStringLiteral("と")}).value(0);
    if (subject.isEmpty()) {
        reportError(Err::UnknownCommand, Icon::Information, r.text);
        return;
    }
    const QString &styleText = args[0];
    const QString &titleText = args[1];
    if (rtm.objects && rtm.objects->show(subject, titleText, styleText, r.target))
        return;
    const QString text = evaluate(subject);
    // Evaluating the subject can stop the run; no box is shown then.
    if (rtm.stopping())
        return;
    const QString title = titleText.isEmpty() ? rtm.title : evaluate(titleText);
    // An empty style gives 0 and an empty title uses the run's title. A written style is evaluated
    // with table 201 and converted to a number.
    const int style = styleText.isEmpty() ? 0 : int(toNumber(evaluateWithTable(201, styleText)));
    if (rtm.ui)
        rtm.ui->messageBox(text, title, style);
}

} // namespace zem::commands
