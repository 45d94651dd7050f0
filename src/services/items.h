#pragma once
// List items and their escapes: lists are items joined by ",", tables rows
// joined by CR LF; an item that is no number is stored escaped so that it may
// hold "," or a line break itself.
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>
#include <utility>

namespace zem {

QString escapeItem(const QString &text);
QString unescapeItem(const QString &text);
// The separators of list items: ",", "、" and "，".
inline bool isItemSeparator(QChar c)
{
    return c == u',' || c == u'、' || c == u'，';
}
// Where item [index] (from 0) of [row] starts and ends, or nullopt when the
// row has fewer items.
std::optional<std::pair<qsizetype, qsizetype>> itemBounds(QStringView row, int index);
// Splits at every ",", "、" and "，" (brackets and quotes not respected).
QStringList splitItems(const QString &row);
// splitItems, then unescapeItem on every item that is no number.
QStringList listToArray(const QString &text);
// escapeItem on every item that is no number, joined with [delimiter].
QString arrayToList(const QStringList &items, const QString &delimiter = QStringLiteral(","));
// Every "、" and "，" becomes ",".
QString commasOnly(QString text);

} // namespace zem
