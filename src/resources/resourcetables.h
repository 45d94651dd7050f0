#pragma once
// The text tables of the original (messages 106 and the name tables 201...),
// kept as UTF-8 text files in the program's resources, loaded once.
#include <QList>
#include <QPair>
#include <QString>

namespace zem {

// The message template of [number] (table 106, and the run time's own messages:
// those numbered from 1001 and the texts of numbers that table 106 lacks);
// empty when no table has a row.
QString messageTemplate(int number);

// The text after "=" on the line of [table] that begins with [key] and "="
// (exact comparison); empty when absent.
QString resourceTableValue(int table, const QString &key);
// The same read as a number; -1 when the key is absent.
double resourceTableNumber(int table, const QString &key);
// Every line of [table] as (name, value), in table order.
const QList<QPair<QString, QString>> &resourceTable(int table);

} // namespace zem
