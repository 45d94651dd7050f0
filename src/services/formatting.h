#pragma once
// Formatting values by format patterns (digit placeholders, grouping,
// exponents, date and time parts, text placeholders), with the Japanese
// regional conventions fixed: "/" between date parts, "yyyy/MM/dd" short and
// "yyyy年M月d日" long dates, "H:mm:ss" times, 午前/午後, Japanese eras, "."
// decimal point, "," grouping, two decimals, "￥" without decimals for money.
// Nothing here reads the machine's locale.
#include <QString>

#include <optional>

namespace zem {

// [value] formatted by [format]. A numeric value is formatted as a number, or
// as a date serial when the format has date parts but no digit placeholders;
// a text that reads as a date takes date parts (or, with digit placeholders,
// its serial); any other text takes the text placeholders @ & < > ! and is
// otherwise returned unchanged. Named formats ("Standard", "Short Date" …)
// are recognised without regard to letter case. An empty format gives the
// value itself. nullopt when a date falls outside the years 100 to 9999.
std::optional<QString> formatValue(const QString &value, const QString &format);

// value × 100 with two decimals, grouping and "%": 0.5 -> "50.00%".
QString formatPercent(double value);
// "￥" and the value rounded to whole yen with grouping: -1234.5 -> "-￥1,235".
QString formatCurrency(double value);

} // namespace zem
