// Formatting functions: 書式, パーセント, 通貨形式.
#include "handlers.h"

#include "core/arguments.h"
#include "core/values.h"
#include "services/formatting.h"
#include "services/numbers.h"

namespace zem::functions {

// Both arguments are evaluated; when formatValue gives no result the function yields empty text
// instead of reporting an error.
QString formatPattern(const QString &args, const Entry &)
{
    QString value, format;
    bindArguments(args, Binding::Evaluated, {value, format});
    return formatValue(value, format).value_or(QString());
}

QString percentText(const QString &args, const Entry &)
{
    // Text that does not parse as a number gives empty text silently, as in currencyText.
    const std::optional<double> value = parseNumber(evaluate(args));
    return value ? formatPercent(*value) : QString();
}

QString currencyText(const QString &args, const Entry &)
{
    const std::optional<double> value = parseNumber(evaluate(args));
    return value ? formatCurrency(*value) : QString();
}

} // namespace zem::functions
