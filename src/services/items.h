#pragma once
// List items and their escapes: lists are items joined by ",", tables rows
// joined by CR LF; an item that is no number is stored escaped so that it may
// hold "," or a line break itself.
#include <QString>
#include <QStringList>

namespace zem {

QString escapeItem(const QString &text);
QString unescapeItem(const QString &text);
// Splits at every ",", "、" and "，" (brackets and quotes not respected).
QStringList splitItems(const QString &row);
// splitItems, then unescapeItem on every item that is no number.
QStringList listToArray(const QString &text);
// escapeItem on every item that is no number, joined with [delimiter].
QString arrayToList(const QStringList &items, const QString &delimiter = QStringLiteral(","));
// Every "、" and "，" becomes ",".
QString commasOnly(QString text);

} // namespace zem
