/*
 * Reads numbered key=value text tables from the program's resources under :/texts/, each on its
 * first use, and keeps them in a static cache for the rest of the run. Lookups scan a table's rows
 * in file order, so the first row with a key wins.
 */
#include "resourcetables.h"

#include <QFile>
#include <QHash>

namespace zem {
namespace {

using Table = QList<QPair<QString, QString>>;

Table load(const QString &name)
{
    Table t;
    QFile f(QStringLiteral(":/texts/") + name);
    // A missing file gives an empty table, which is cached like any other.
    if (!f.open(QIODevice::ReadOnly))
        return t;
    const QString text = QString::fromUtf8(f.readAll());
    for (const QString &line : text.split(u'\n')) {
        const qsizetype eq = line.indexOf(u'=');
        // Lines without =, or starting with it, are skipped; the value keeps any later = signs.
        if (eq > 0)
            t.append({line.left(eq), line.mid(eq + 1)});
    }
    return t;
}

QString fileOf(int table)
{
    switch (table) {
    case 106:
        return QStringLiteral("messages.txt");
    case 1000:
        return QStringLiteral("own_messages.txt");
    default:
        return QStringLiteral("table%1.txt").arg(table);
    }
}

} // namespace

const Table &resourceTable(int table)
{
    static QHash<int, Table> cache;
    auto it = cache.find(table);
    if (it == cache.end())
        it = cache.insert(table, load(fileOf(table)));
    return *it;
}

QString resourceTableValue(int table, const QString &key)
{
    for (const auto &row : resourceTable(table))
        if (row.first == key)
            return row.second;
    return QString();
}

double resourceTableNumber(int table, const QString &key)
{
    for (const auto &row : resourceTable(table))
        if (row.first == key)
            return row.second.toDouble();
    // A key whose value is not a number reads as 0, not -1.
    return -1;
}

QString messageTemplate(int number)
{
    const QString key = QString::number(number);
    // Numbers above 1000 are looked up only among the run time's own messages.
    if (number > 1000)
        return resourceTableValue(1000, key);
    // A few numbered messages never had a row of table 106: their texts were
    // written where they are reported, and live beside our own messages.
    const QString row = resourceTableValue(106, key);
    return row.isEmpty() ? resourceTableValue(1000, key) : row;
}

} // namespace zem
