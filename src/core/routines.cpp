/*
 * Thin wrappers that join the pure text routines to evaluation and error reporting: name-character
 * checks that may warn, column picking from a table text, progress reports through a user
 * procedure, and colour reading from an evaluated text.
 */
#include "routines.h"

#include "arguments.h"
#include "errors.h"
#include "executor.h"
#include "runtime.h"
#include "services/colors.h"
#include "services/numbers.h"
#include "values.h"

namespace zem {

bool checkNameCharacters(const QString &text, NameCharacters set, const QString &name, NumericNames numbers)
{
    if (!hasForbiddenNameCharacters(text, set, numbers))
        return false;
    // An empty name makes this a silent test: the result is still true, but nothing is reported.
    if (!name.isEmpty())
        reportMessage(ownText(Err::ForbiddenCharacters, name), int(Err::BadName), Icon::Warning, text);
    return true;
}

QStringList columnItems(const QString &table, int column)
{
    if (column < 0) {
        reportError(Err::NoColumn, Icon::Information, QString::number(column));
        return {};
    }
    return itemsOfColumn(table, column);
}

QStringList selectItems(const QString &table, const QString &columnText)
{
    if (columnText == u"すべて")
        return allItems(table);
    // A column text whose number does not fit in 32 bits gives no items rather than some other
    // column.
    const std::optional<int32_t> column = checkedInt32(toNumber(columnText));
    if (!column)
        return {};
    return columnItems(table, *column);
}

void notifyProgress(qint64 done, qint64 total)
{
    // Kept between calls and shared by every caller, so a new sequence whose first percentage
    // equals the last one sent starts silently: 1 of 3 gives 33, and a later 33 is skipped.
    static int lastPercent = -1;
    Runtime &r = rt();
    if (total == 0 || !r.progressOn || r.progressProcedure.isEmpty())
        return;
    // Whole numbers: 29 of 100 is 29 percent, not 28.999...
    const int percent = int(done * 100 / total);
    if (percent == lastPercent)
        return;
    lastPercent = percent;
    const QString argument =
        QString::number(percent) + u',' + QString::number(done) + u',' + QString::number(total);
    // Command form: a progress procedure without parameters runs and simply
    // ignores the numbers.
    callUserProcedure(r.progressProcedure, argument, CallForm::Command, nullptr);
}

int32_t colorFromText(const QString &text)
{
    const std::optional<int32_t> color = colorFromValue(evaluate(text));
    if (!color) {
        signalOverflow();
        return 0;
    }
    return *color;
}

} // namespace zem
