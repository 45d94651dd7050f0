// List and table functions: building, counting, searching, changing and the
// statistics of items. Tables are rebuilt from their text on every call.
#include "handlers.h"

#include "core/arguments.h"
#include "core/conditions.h"
#include "core/errors.h"
#include "core/routines.h"
#include "core/runtime.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/items.h"
#include "services/numbers.h"

#include <cmath>
#include <optional>

namespace zem::functions {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Splits on CR LF only, so a lone LF stays inside a row, and an empty table gives one empty row
// rather than none.
QStringList rowsOf(const QString &table)
{
    return table.split(kCrLf);
}

// A position argument: an item of a one-row list, "N行目" or "N列目".
struct Position {
    // Item is the default, so any text without one of the two suffixes counts as a plain item
    // position.
    enum Kind { Item, Row, Column } kind = Item;
    // For "3行目" this holds "3" with the two-character suffix cut off by positionOf; callers still
    // evaluate it or turn it into a number.
    QString number; // the text of the number, suffix removed
};

Position positionOf(const QString &text)
{
    // Blanks are trimmed first, so "3行目 " still counts as a row position.
    const QString t = trimBlanks(text);
    if (t.endsWith(u"行目"))
        return {Position::Row, t.left(t.size() - 2)};
    if (t.endsWith(u"列目"))
        return {Position::Column, t.left(t.size() - 2)};
    return {Position::Item, t};
}

// The number of an evaluated position text, rounded into 32 bits.
int positionNumber(const QString &value)
{
    // A value that does not fit in 32 bits gives 0, which every caller in this file rejects as a
    // position below 1.
    return checkedInt32(toNumber(value)).value_or(0);
}

enum class Match { Contains, Exact, IgnoreCase };

Match matchOption(const QString &word)
{
    // Any other word, including an empty option, falls through to Match::Contains.
    if (word == u"完全一致")
        return Match::Exact;
    if (word == u"区別しない")
        return Match::IgnoreCase;
    return Match::Contains;
}

bool matches(const QString &item, const QString &find, Match how)
{
    switch (how) {
    case Match::Exact:
        return item == find;
    case Match::IgnoreCase:
        // Still a substring test, only without regard to case; exact matching is always
        // case-sensitive.
        return item.contains(find, Qt::CaseInsensitive);
    case Match::Contains:
        break;
    }
    return item.contains(find);
}

// Feeds the progress procedure while a function walks [total] items or rows.
class Progress {
public:
    explicit Progress(qsizetype total) : m_total(total) {}
    void at(qsizetype done) const
    {
        // The total is fixed at construction; at() does nothing while progress reporting is off.
        if (rt().progressOn)
            notifyProgress(done, m_total);
    }
    void finish() const { at(m_total); }

private:
    qsizetype m_total;
};

QString numberList(const QList<qsizetype> &numbers)
{
    QString out;
    for (qsizetype n : numbers) {
        // Writes 1-based positions as "1,3,7"; an empty list of hits gives an empty text.
        if (!out.isEmpty())
            out += u',';
        out += QString::number(n);
    }
    return out;
}

// Where item [n] (from 1) of [row] stands, with the separator that goes with
// it when it is removed: the one before it, or for the first item the one
// after it.
struct ItemSpan {
    qsizetype cutFrom, cutTo;
};

std::optional<ItemSpan> itemSpan(QStringView row, int n)
{
    // itemBounds counts from 0 while n counts from 1.
    const auto bounds = itemBounds(row, n - 1);
    if (!bounds)
        return std::nullopt;
    const auto [start, end] = *bounds;
    // For item 2 of "a,b,c", with bounds [2,3), the cut is [1,3) and "a,c" is left.
    if (n > 1)
        return ItemSpan{start - 1, end};
    // For item 1 the cut reaches one past the item to take the following separator, unless the
    // item ends the row: "a,b,c" loses [0,2) and becomes "b,c".
    return ItemSpan{0, end < row.size() ? end + 1 : end};
}

} // namespace

// Building and joining ------------------------------------------------------

namespace {

// The pieces of [text] between [delimiter]s, escaped as items and joined by
// ",", without a list of pieces in between (texts may be many megabytes).
QString splitAt(const QString &text, const QString &delimiter)
{
    // Without a delimiter the whole text becomes one escaped item.
    if (delimiter.isEmpty())
        return escapeItem(text);
    // A piece with none of these characters is appended as it is, which skips escapeItem for the
    // common case.
    auto plain = [](QStringView piece) {
        for (QChar c : piece)
            if (c == u'{' || c == u'}' || c == u',' || c == u'，' || c == u'、' || c == u'\r')
                return false;
        return true;
    };
    QString out;
    // The result is about as long as the text, since each delimiter becomes a single comma.
    out.reserve(text.size() + 16);
    const QStringView all(text);
    qsizetype start = 0;
    while (true) {
        const qsizetype at = all.indexOf(delimiter, start);
        // When no delimiter is left, the piece runs to the end; a trailing delimiter therefore
        // yields a final empty item, so "a\r\n" gives "a,".
        const QStringView piece = all.sliced(start, (at < 0 ? all.size() : at) - start);
        if (plain(piece))
            out += piece;
        else
            out += escapeItem(piece.toString());
        if (at < 0)
            break;
        out += u',';
        start = at + delimiter.size();
    }
    return out;
}

} // namespace

QString splitText(const QString &args, const Entry &)
{
    QString text, delimiter;
    bindArguments(args, Binding::Evaluated, {text, delimiter});
    return splitAt(text, delimiter);
}

QString splitLines(const QString &args, const Entry &)
{
    QString text;
    bindArguments(args, Binding::Evaluated, {text});
    return splitAt(text, kCrLf);
}

QString joinItems(const QString &args, const Entry &)
{
    QString list, delimiter;
    bindArguments(args, Binding::Evaluated, {list, delimiter});
    // The items come back as listToArray gives them, joined by the delimiter, so an empty
    // delimiter concatenates them.
    return listToArray(list).join(delimiter);
}

// Counting --------------------------------------------------------------------

QString itemCount(const QString &args, const Entry &)
{
    QString table, kind;
    bindArguments(args, Binding::Evaluated, {table, kind});
    table = commasOnly(table);
    // One trailing line break is dropped so that it does not count as an extra empty row.
    if (table.endsWith(kCrLf))
        table.chop(2);
    if (table.isEmpty())
        return QStringLiteral("0");
    const qsizetype breaks = table.count(kCrLf);
    if (kind == u"行")
        return QString::number(breaks + 1);
    if (kind == u"列") {
        qsizetype widest = 0;
        // The column count is the comma count of the widest row plus one; shorter rows do not
        // lower it.
        for (const QStringView row : QStringView(table).tokenize(kCrLf))
            widest = std::max(widest, row.count(u','));
        return QString::number(widest + 1);
    }
    // Without a kind, the total is commas plus rows: "a,b\r\nc" has 1 comma and 1 break, giving 3.
    return QString::number(table.count(u',') + breaks + 1);
}

// Searching and selecting -----------------------------------------------------

QString searchItems(const QString &args, const Entry &)
{
    QString table, find, column, option;
    bindArguments(args, Binding::Evaluated, {table, find, column, option});
    const Match how = matchOption(option);
    QList<qsizetype> hits;
    if (column == u"すべて") {
        // Across all columns, the escaped form of find is compared with the items splitItems
        // returns, while the single-column branch compares find as given.
        const QString escaped = escapeItem(find);
        const QStringList rows = rowsOf(table);
        const Progress progress(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            progress.at(i);
            for (const QString &item : splitItems(rows[i]))
                if (matches(item, escaped, how)) {
                    hits << i + 1;
                    // Stops at the first match, so each row is listed once.
                    break;
                }
        }
        progress.finish();
    } else {
        const std::optional<int32_t> n = checkedInt32(toNumber(column));
        // A column number that does not fit in 32 bits gives an empty result without any report.
        if (!n)
            return {};
        const QStringList items = columnItems(table, *n);
        const Progress progress(items.size());
        for (qsizetype i = 0; i < items.size(); ++i) {
            progress.at(i);
            // The positions returned here are 1-based places within the column's items, one per
            // matching row.
            if (matches(items[i], find, how))
                hits << i + 1;
        }
        // finish is skipped for an empty column, so no final progress is sent.
        if (!items.isEmpty())
            progress.finish();
    }
    return numberList(hits);
}

QString searchRows(const QString &args, const Entry &)
{
    QString table, find, column, option;
    bindArguments(args, Binding::Evaluated, {table, find, column, option});
    const Match how = matchOption(option);
    // 0 means every column; a numeric column of 0 also takes this path, because only n >= 1 picks
    // a single item.
    int n = 0;
    if (column != u"すべて") {
        const std::optional<int32_t> c = checkedInt32(toNumber(column));
        if (!c)
            return {};
        n = *c;
        if (n < 0) {
            reportError(Err::NoColumn, Icon::Information, QString::number(n));
            return {};
        }
    }
    const QString escaped = escapeItem(find);
    const QStringList rows = rowsOf(table);
    const Progress progress(rows.size());
    QString out;
    bool any = false;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        progress.at(i);
        const QStringList items = splitItems(rows[i]);
        bool hit = false;
        // Rows that match are copied as they stand and joined by CR LF, with no break after the
        // last.
        if (n >= 1) {
            // A row without that item counts as a match.
            hit = n > items.size() || matches(items[n - 1], escaped, how);
        } else {
            for (const QString &item : items)
                if (matches(item, escaped, how)) {
                    hit = true;
                    break;
                }
        }
        if (hit) {
            if (any)
                out += kCrLf;
            out += rows[i];
            any = true;
        }
    }
    progress.finish();
    return out;
}

QString takeItems(const QString &args, const Entry &)
{
    QString table, find, column, matchWord, caseOption;
    bindArguments(args, Binding::Evaluated, {table, find, column, matchWord, caseOption});
    // Compares the first five characters, so any word starting with "一致しない" keeps the items that
    // do not contain find.
    const bool keepOthers = matchWord.left(5) == u"一致しない";
    const Qt::CaseSensitivity cs = caseOption == u"区別しない" ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QStringList kept;
    for (const QString &item : selectItems(table, column))
        if (item.contains(find, cs) != keepOthers)
            kept << item;
    return arrayToList(kept);
}

QString takeColumn(const QString &args, const Entry &)
{
    QString table;
    // The column is bound as a 16-bit integer.
    int16_t column = 0;
    bindArguments(args, Binding::Evaluated, {table, column});
    return arrayToList(columnItems(table, column));
}

QString testItems(const QString &args, const Entry &)
{
    QString table, condition, column;
    // Raw binding keeps the condition unevaluated so that it is evaluated again for each item;
    // only table and column are evaluated once.
    bindArguments(args, Binding::Raw, {table, condition, column});
    table = evaluate(table);
    column = evaluate(column);
    const QStringList items = selectItems(table, column);
    const Progress progress(items.size());
    QList<qsizetype> hits;
    Runtime &r = rt();
    // A stop request ends the loop early, and the hits found so far are still returned.
    for (qsizetype i = 0; i < items.size() && !r.stopping(); ++i) {
        progress.at(i);
        // The condition sees each item as それ.
        r.sore = items[i];
        if (evaluateCondition(condition))
            hits << i + 1;
    }
    if (!items.isEmpty()) {
        progress.finish();
        // それ is left holding the last item of the list, even when a stop ended the loop earlier.
        r.sore = items.last();
    }
    return numberList(hits);
}

// Changing --------------------------------------------------------------------

QString deleteItem(const QString &args, const Entry &)
{
    QString table, positionText;
    bindArguments(args, Binding::Raw, {table, positionText});
    table = evaluate(table);
    const Position p = positionOf(positionText);
    // The number is evaluated only after the suffix has been cut off, because positionText was
    // bound raw.
    const int n = positionNumber(evaluate(p.number));
    const QString word = trimBlanks(positionText);
    switch (p.kind) {
    case Position::Column: {
        if (n < 1) {
            reportError(Err::NoColumn, Icon::Information, QString::number(n), word);
            return {};
        }
        QStringList rows = rowsOf(table);
        // Rows that have no item n are left unchanged.
        for (QString &row : rows)
            if (const auto span = itemSpan(row, n))
                row.remove(span->cutFrom, span->cutTo - span->cutFrom);
        return rows.join(kCrLf);
    }
    case Position::Row: {
        QStringList rows = rowsOf(table);
        if (n < 1 || n > rows.size()) {
            reportError(Err::NoRow, Icon::Information, QString::number(n), word);
            return {};
        }
        rows.removeAt(n - 1);
        return rows.join(kCrLf);
    }
    case Position::Item:
        break;
    }
    // For a plain position the span is taken on the whole table text, not row by row.
    const auto span = n >= 1 ? itemSpan(table, n) : std::nullopt;
    if (!span) {
        reportError(Err::NoColumn, Icon::Information, QString::number(n), word);
        return {};
    }
    return table.remove(span->cutFrom, span->cutTo - span->cutFrom);
}

QString insertItem(const QString &args, const Entry &)
{
    QString table, positionText, item;
    bindArguments(args, Binding::Evaluated, {table, positionText, item});
    const Position p = positionOf(positionText);
    const int n = positionNumber(p.number);
    if (n < 1) {
        reportError(Err::NoColumn, Icon::Information, QString::number(n), trimBlanks(positionText));
        return {};
    }
    // Positions far beyond the table would make texts no value may hold.
    if (p.kind == Position::Row) {
        // An empty table starts with no rows here, so inserting row 3 into it gives two empty rows
        // and then the item.
        QStringList rows = table.isEmpty() ? QStringList() : rowsOf(table);
        // Padding up to row n costs n - 1 CR LF pairs, which is 2 * (n - 1) characters.
        if (!textFits(2 * (qsizetype(n) - 1)))
            return {};
        if (n <= rows.size()) {
            rows.insert(n - 1, item);
        } else {
            while (rows.size() < n - 1)
                rows << QString();
            rows << item;
        }
        return rows.join(kCrLf);
    }
    // The inserted text is split into one piece per row; rows beyond the pieces get an empty piece
    // from value(i).
    const QStringList pieces = splitItems(item);
    QStringList rows = rowsOf(table);
    // The table grows with empty rows until every piece has a row.
    while (rows.size() < pieces.size())
        rows << QString();
    // Each row may need up to n - 1 separators of padding.
    if (!textFits(rows.size() * (qsizetype(n) - 1)))
        return {};
    // An empty table at column 1 returns the first piece alone, without going through the row
    // loop.
    if (rows.size() == 1 && rows[0].isEmpty() && n == 1)
        return pieces.value(0);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QStringList items = splitItems(rows[i]);
        const QString piece = pieces.value(i);
        if (n <= items.size()) {
            items.insert(n - 1, piece);
        } else {
            // Short rows are padded with empty items so that the piece lands in column n.
            while (items.size() < n - 1)
                items << QString();
            items << piece;
        }
        rows[i] = items.join(u',');
    }
    return rows.join(kCrLf);
}

QString processItems(const QString &args, const Entry &)
{
    QString table, where, expression;
    bindArguments(args, Binding::Raw, {table, where, expression});
    table = evaluate(table);
    where = evaluate(where);
    // The expression stays raw and is evaluated once per item, without its outer 「」 brackets.
    expression = stripOuterBrackets(trimBlanks(expression), u'「');
    Runtime &r = rt();
    const Position p = positionOf(where);
    QString last;
    bool any = false;
    // それ holds each item while the expression runs.
    auto valueFor = [&](const QString &item) {
        r.sore = item;
        last = item;
        any = true;
        return evaluate(expression);
    };
    QString result;
    if (p.kind == Position::Column) {
        const int n = positionNumber(p.number);
        if (n < 1) {
            reportError(Err::NoColumn, Icon::Information, QString::number(n), where);
            return {};
        }
        QStringList rows = rowsOf(table);
        const Progress progress(rows.size());
        for (qsizetype i = 0; i < rows.size() && !r.stopping(); ++i) {
            progress.at(i);
            QStringList items = splitItems(rows[i]);
            // A single row without column n makes the whole call return empty, even after earlier
            // rows were changed.
            if (n > items.size())
                return {};
            // The expression sees the unescaped item, and its result is escaped again before the
            // row is rejoined.
            items[n - 1] = escapeItem(valueFor(unescapeItem(items[n - 1])));
            rows[i] = items.join(u',');
        }
        progress.finish();
        result = rows.join(kCrLf);
    } else if (p.kind == Position::Row) {
        const int n = positionNumber(p.number);
        QStringList rows = rowsOf(table);
        if (n < 1 || n > rows.size()) {
            reportError(Err::NoRow, Icon::Information, QString::number(n), where);
            return {};
        }
        QStringList items = splitItems(rows[n - 1]);
        const Progress progress(items.size());
        for (qsizetype i = 0; i < items.size() && !r.stopping(); ++i) {
            progress.at(i);
            items[i] = escapeItem(valueFor(unescapeItem(items[i])));
        }
        progress.finish();
        rows[n - 1] = items.join(u',');
        result = rows.join(kCrLf);
    } else {
        QStringList items = listToArray(table);
        const Progress progress(items.size());
        for (qsizetype i = 0; i < items.size() && !r.stopping(); ++i) {
            progress.at(i);
            // Items of a plain list are passed to and taken from the expression without escaping.
            items[i] = valueFor(items[i]);
        }
        progress.finish();
        result = arrayToList(items);
    }
    if (any)
        r.sore = last;
    return result;
}

QString exchangeItems(const QString &args, const Entry &)
{
    QString table, first, second;
    bindArguments(args, Binding::Evaluated, {table, first, second});
    const Position a = positionOf(first);
    const Position b = positionOf(second);
    // Only rows are told apart: a column position and a plain item position can be swapped with
    // each other.
    if ((a.kind == Position::Row) != (b.kind == Position::Row)) {
        reportAs(Err::MixedDirections, int(Err::BadNumber), Icon::Information);
        return {};
    }
    const int na = positionNumber(a.number);
    const int nb = positionNumber(b.number);
    for (const int n : {na, nb})
        if (n < 1) {
            reportError(Err::NoColumn, Icon::Information, QString::number(n));
            return {};
        }
    QStringList rows = rowsOf(table);
    if (a.kind == Position::Row) {
        // A row number past the end gives an empty result without a report.
        if (na > rows.size() || nb > rows.size())
            return {};
        rows.swapItemsAt(na - 1, nb - 1);
        return rows.join(kCrLf);
    }
    for (QString &row : rows) {
        QStringList items = splitItems(row);
        // One row that is too short for either position makes the whole call return empty.
        if (na > items.size() || nb > items.size())
            return {};
        items.swapItemsAt(na - 1, nb - 1);
        row = items.join(u',');
    }
    return rows.join(kCrLf);
}

// Statistics ------------------------------------------------------------------

namespace {

// The items of the column, or nullopt after a negative column was reported.
template <typename Column> std::optional<QStringList> statisticItems(const QString &args, Column column = 0)
{
    QString table;
    bindArguments(args, Binding::Evaluated, {table, column});
    // A negative column is passed to columnItems only for its report, and the list it returns is
    // thrown away.
    if (column < 0) {
        columnItems(table, column); // reports the column
        return std::nullopt;
    }
    return columnItems(table, column);
}

} // namespace

QString sum(const QString &args, const Entry &)
{
    // The column is bound as a 16-bit integer here and in standardScores, and as a 32-bit one in
    // mean and extreme.
    const auto items = statisticItems<int16_t>(args);
    if (!items)
        return {};
    double total = 0;
    for (const QString &item : *items)
        total += toNumber(item);
    return numberToText(total);
}

QString mean(const QString &args, const Entry &)
{
    const auto items = statisticItems<int32_t>(args);
    if (!items)
        return {};
    double total = 0;
    qsizetype count = 0;
    for (const QString &item : *items)
        if (!item.isEmpty()) {
            total += toNumber(item);
            ++count;
        }
    // A column with no non-empty items gives an empty result instead of dividing by zero.
    if (count == 0)
        return {};
    return numberToText(total / double(count));
}

namespace {

QString extreme(const QString &args, bool largest)
{
    const auto items = statisticItems<int32_t>(args);
    if (!items)
        return {};
    std::optional<double> best;
    for (const QString &item : *items) {
        if (item.isEmpty())
            continue;
        const std::optional<double> x = parseNumber(item);
        // A single item that is not a number makes the whole result empty.
        if (!x)
            return {};
        // The first number seeds best; later ones replace it only when strictly larger or smaller.
        if (!best || (largest ? *x > *best : *x < *best))
            best = x;
    }
    return best ? numberToText(*best) : QString();
}

} // namespace

QString maximum(const QString &args, const Entry &)
{
    return extreme(args, true);
}

QString minimum(const QString &args, const Entry &)
{
    return extreme(args, false);
}

QString standardScores(const QString &args, const Entry &)
{
    const auto items = statisticItems<int16_t>(args);
    if (!items || items->isEmpty())
        return {};
    std::vector<double> xs;
    xs.reserve(size_t(items->size()));
    double total = 0;
    for (const QString &item : *items) {
        xs.push_back(toNumber(item));
        total += xs.back();
    }
    const double average = total / double(xs.size());
    double squares = 0;
    for (double x : xs)
        squares += (x - average) * (x - average);
    // The spread is the population standard deviation: the sum of squares is divided by the count,
    // not by the count minus one.
    const double spread = std::sqrt(squares / double(xs.size()));
    // When all values are equal, the items are returned unchanged instead of dividing by zero.
    if (spread == 0)
        return arrayToList(*items);
    QStringList scores;
    for (double x : xs)
        scores << numberToText(roundHalfEven((50 + (x - average) / spread) * 100) / 100);
    return scores.join(u',');
}

} // namespace zem::functions
