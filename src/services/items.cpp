/*
 * Converts between list items and their stored form and splits or joins rows. escapeItem swaps
 * braces, commas, "、" and CR LF for brace sequences, and unescapeItem restores them. listToArray
 * and arrayToList pair splitting on ",", "、" and "，", or joining, with those escapes.
 */
#include "items.h"

#include "numbers.h"

namespace zem {

QString escapeItem(const QString &text)
{
    // This is decided once for the whole text. A number keeps its "、" and CR LF, while braces and
    // both commas are escaped either way: "a,b{c}" becomes "a{**}b{[}c{]}".
    const bool numeric = isNumeric(text);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'{')
            out += u"{[}";
        else if (c == u'}')
            out += u"{]}";
        else if (c == u',')
            out += u"{**}";
        else if (c == u'，')
            out += u"{*/}";
        else if (!numeric && c == u'、')
            out += u"{//}";
        else if (!numeric && c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            // Only a CR followed by LF becomes {*n}, and the LF is skipped with it; a lone CR or
            // LF stays as it is.
            out += u"{*n}";
            ++i;
        } else
            out += c;
    }
    return out;
}

QString unescapeItem(const QString &text)
{
    if (!text.contains(u'{') || isNumeric(text))
        return text;
    QString out;
    out.reserve(text.size());
    // One left-to-right pass, so an escaped brace is never read twice.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'{') {
            const QStringView rest = QStringView(text).mid(i);
            if (rest.startsWith(u"{//}")) {
                out += u'、';
                i += 3;
                continue;
            }
            if (rest.startsWith(u"{**}")) {
                out += u',';
                i += 3;
                continue;
            }
            if (rest.startsWith(u"{*/}")) {
                out += u'，';
                i += 3;
                continue;
            }
            if (rest.startsWith(u"{*n}")) {
                out += u"\r\n";
                i += 3;
                continue;
            }
            if (rest.startsWith(u"{]}")) {
                out += u'}';
                i += 2;
                continue;
            }
            // Skipping past the whole sequence means "{[}**}" yields "{**}" and not ",".
            if (rest.startsWith(u"{[}")) {
                out += u'{';
                i += 2;
                continue;
            }
        }
        // A '{' that starts no known sequence is copied unchanged.
        out += text[i];
    }
    return out;
}

std::optional<std::pair<qsizetype, qsizetype>> itemBounds(QStringView row, int index)
{
    qsizetype start = 0;
    // Each round skips one item and its separator. In "a,bc、d", index 1 gives {2, 4} and index 3
    // gives nullopt; an empty row still has item 0 at {0, 0}.
    for (int k = 0; k < index; ++k) {
        while (start < row.size() && !isItemSeparator(row[start]))
            ++start;
        if (start >= row.size())
            return std::nullopt;
        ++start;
    }
    qsizetype end = start;
    while (end < row.size() && !isItemSeparator(row[end]))
        ++end;
    return std::pair{start, end};
}

QStringList splitItems(const QString &row)
{
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < row.size(); ++i) {
        const QChar c = row[i];
        if (isItemSeparator(c)) {
            out << row.mid(start, i - start);
            start = i + 1;
        }
    }
    // The text after the last separator is always added, so n separators give n + 1 items and an
    // empty row gives one empty item.
    out << row.mid(start);
    return out;
}

QStringList listToArray(const QString &text)
{
    QStringList items = splitItems(text);
    for (QString &s : items)
        s = unescapeItem(s);
    return items;
}

QString arrayToList(const QStringList &items, const QString &delimiter)
{
    // Most items hold nothing to escape; they are copied as they are, without
    // the numeric test.
    auto plain = [](const QString &item) {
        // These are all the characters escapeItem can change, so a plain item gives the same
        // output either way; any CR counts here, even one without a following LF.
        for (QChar c : item)
            if (c == u'{' || c == u'}' || c == u',' || c == u'，' || c == u'、' || c == u'\r')
                return false;
        return true;
    };
    QString out;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // The delimiter goes before every item but the first, and an empty list gives an empty
        // string.
        if (i)
            out += delimiter;
        if (plain(items[i]))
            out += items[i];
        else
            out += escapeItem(items[i]);
    }
    return out;
}

QString commasOnly(QString text)
{
    text.replace(u'、', u',');
    text.replace(u'，', u',');
    return text;
}

} // namespace zem
