/*
 * Converts between delimited text (comma- or tab-separated lines) and the language's table form,
 * where a row holds escaped items joined by "," and rows are separated by CRLF. delimitedToTable
 * cuts the text into lines. appendRow cuts each line at the delimiter, rejoins the fields a quote
 * holds together and escapes each item. tableToDelimited goes back by splitting each row with
 * listToArray and joining the items with the delimiter.
 */
#include "delimited.h"

#include "items.h"
#include "numbers.h"

#include <QList>

namespace zem {
namespace {

bool opensQuote(QStringView field)
{
    return field.startsWith(u'"');
}

bool closesQuote(QStringView field)
{
    return field.endsWith(u'"');
}

QStringView trimSpaces(QStringView s)
{
    qsizetype start = 0, end = s.size();
    // Only U+0020 is trimmed; tabs and full-width spaces stay.
    while (start < end && s[start] == u' ')
        ++start;
    while (end > start && s[end - 1] == u' ')
        --end;
    return s.sliced(start, end - start);
}

void appendRow(QString &out, QStringView row, QChar delimiter, QList<QStringView> &fields)
{
    fields.clear();
    qsizetype start = 0;
    // The fields are views into row, and the caller reuses one list across rows, so nothing is
    // copied until an item is built.
    for (qsizetype at = row.indexOf(delimiter); at >= 0; at = row.indexOf(delimiter, start)) {
        fields.append(row.sliced(start, at - start));
        start = at + 1;
    }
    fields.append(row.sliced(start));

    const qsizetype n = fields.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QStringView f = fields[i];
        QString item;
        // A field that is a lone quote also opens a run, since one character cannot both open and
        // close.
        if (opensQuote(f) && !(f.size() >= 2 && closesQuote(f))) {
            // Every piece is escaped, so that a "、" or brace in the later
            // pieces stays inside this one item.
            item = escapeItem(f.toString());
            bool closed = false;
            qsizetype j = i + 1;
            for (; j < n; ++j) {
                item += u"{**}";
                item += escapeItem(fields[j].toString());
                if (closesQuote(fields[j])) {
                    closed = true;
                    break;
                }
            }
            // An unclosed quote runs to the end of the row; its last character
            // is text then, not a quote.
            item = item.mid(1, item.size() - (closed ? 2 : 1));
            // The loop goes on after the last piece used. In the row "a,b",c the pieces "a and b"
            // join into one item and c is read next.
            i = closed ? j : n - 1;
        } else if (f.size() >= 2 && opensQuote(f) && closesQuote(f)) {
            item = escapeItem(f.sliced(1, f.size() - 2).toString());
        } else {
            item = escapeItem(f.toString());
        }
        // Trimming comes after the quotes are stripped, so spaces just inside the quotes are
        // dropped too.
        out += trimSpaces(item);
        if (i + 1 < n)
            out += u',';
    }
}

} // namespace

QString delimitedToTable(const QString &text, Delimiter delimiter)
{
    const QChar d = delimiter == Delimiter::Tab ? QChar(u'\t') : QChar(u',');
    QString out;
    out.reserve(text.size() + text.size() / 8);
    QList<QStringView> fields;
    const QStringView all(text);
    qsizetype start = 0;
    while (true) {
        const qsizetype lf = all.indexOf(u'\n', start);
        qsizetype end = lf < 0 ? all.size() : lf;
        // A CR before the LF is dropped, so CRLF and LF text read alike; a CR elsewhere stays in
        // the text.
        if (lf > start && all[lf - 1] == u'\r')
            --end;
        const QStringView row = all.sliced(start, end - start);
        // An empty line adds no items, but its line break is still written, so later rows keep
        // their positions.
        if (!row.isEmpty())
            appendRow(out, row, d, fields);
        if (lf < 0)
            break;
        // A newline at the end of the text becomes a CRLF at the end of the table.
        out += u"\r\n";
        start = lf + 1;
    }
    return out;
}

QString tableToDelimited(const QString &table, Delimiter delimiter)
{
    // Only comma output quotes; tab output writes every item bare.
    const bool quote = delimiter == Delimiter::Comma;
    const QChar d = delimiter == Delimiter::Tab ? QChar(u'\t') : QChar(u',');
    QString out;
    out.reserve(table.size() + table.size() / 4);
    const QStringView all(table);
    qsizetype start = 0;
    while (true) {
        const qsizetype at = all.indexOf(u"\r\n", start);
        const qsizetype end = at < 0 ? all.size() : at;
        const QString row = all.sliced(start, end - start).toString();
        if (!row.isEmpty()) {
            const QStringList items = listToArray(row);
            for (qsizetype i = 0; i < items.size(); ++i) {
                if (i)
                    out += d;
                // Items that isNumeric accepts are written without quotes; other items are wrapped
                // in quotes with their content as it is.
                if (quote && !isNumeric(items[i])) {
                    out += u'"';
                    out += items[i];
                    out += u'"';
                } else {
                    out += items[i];
                }
            }
        }
        if (at < 0)
            break;
        out += u"\r\n";
        // Skips both characters of the CRLF; a lone LF inside a row stays part of it.
        start = at + 2;
    }
    return out;
}

} // namespace zem
