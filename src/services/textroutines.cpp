/*
 * Helpers for splitting, cutting and checking texts that the shared routines call. Splitting at a
 * word outside brackets and cutting between markers rely on the bracket tests of brackets.h.
 * Splitting at a delimiter relies on findOutsideQuotes. Table rows are cut at CR LF and their
 * items read with listToArray, splitItems and unescapeItem. textBetweenDelimiters and
 * nthOccurrence count positions from 1; the other routines count from 0.
 */
#include "textroutines.h"

#include "brackets.h"
#include "items.h"
#include "numbers.h"

namespace zem {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The next [marker] at or after [from] that no balanced 「」 or parenthesis
// pair of [text] encloses; -1 when none.
qsizetype markerOutsidePairs(const QString &text, QStringView marker, qsizetype from)
{
    // Each hit is tested on its own, and the next search starts one character later, so
    // overlapping markers are tried too. The opening and closing sets passed here pair corner
    // brackets with full-width and ASCII parentheses.
    for (qsizetype at = text.indexOf(marker, from); at >= 0; at = text.indexOf(marker, at + 1))
        if (!isInsideBrackets(text, int(at), u"「（(", u"」）)"))
            return at;
    return -1;
}

} // namespace

QStringList splitOutsideBrackets(const QString &text, QStringView word)
{
    QStringList parts;
    int start = 0;
    // The first search starts at 0, and each later one starts just past the previous word. An
    // empty text, or one without the word, gives a single part, and a word at the very end gives a
    // trailing empty part.
    for (int at = findOutsideBrackets(text, word); at >= 0; at = findOutsideBrackets(text, word, start)) {
        parts << text.mid(start, at - start);
        start = at + int(word.size());
    }
    parts << text.mid(start);
    return parts;
}

void splitOutsideQuotes(const QString &text, QStringView delimiter, ArgumentSlots targets)
{
    int start = 0;
    for (const ArgumentSlot &target : targets) {
        // An empty delimiter stores the whole text in the first target and leaves the others
        // untouched.
        const int at = delimiter.isEmpty() ? -1 : findOutsideQuotes(text, delimiter, u"\"", start);
        // Pieces beyond the last target are dropped: "a,b,c" split at "," into two targets gives
        // "a" and "b", and "c" is lost.
        target.store(stripQuotes(text.mid(start, at < 0 ? -1 : at - start)));
        if (at < 0)
            return;
        start = at + int(delimiter.size());
    }
}

QString textBetween(const QString &text, QStringView startMarker, QStringView endMarker, int start)
{
    if (startMarker.isEmpty() || endMarker.isEmpty())
        return text;
    // A negative start is clamped to 0.
    const qsizetype open = markerOutsidePairs(text, startMarker, std::max(start, 0));
    if (open < 0)
        return text;
    const qsizetype from = open + startMarker.size();
    // The end marker is searched only after the start marker, so the two never overlap.
    const qsizetype close = markerOutsidePairs(text, endMarker, from);
    if (close < 0)
        return text;
    return text.mid(from, close - from);
}

bool hasForbiddenNameCharacters(QStringView text, NameCharacters set, NumericNames numbers)
{
    // The array is indexed by the underlying value of NameCharacters (0, 1, 2), so its order must
    // follow the enum.
    static constexpr const char16_t *kSets[] = {u"、,。（）［］", u"（）［］", u"の、,。（）［］"};
    const QStringView forbidden(kSets[int(set)]);
    for (QChar c : text)
        if (forbidden.contains(c))
            return true;
    return numbers == NumericNames::Refused && isNumeric(text);
}

QStringList allItems(const QString &table)
{
    QStringList items;
    // Rows are cut only at CR LF, so a lone LF stays inside a row.
    for (const QString &row : table.split(kCrLf))
        items << listToArray(row);
    return items;
}

QStringList itemsOfColumn(const QString &table, int column)
{
    if (column == 0)
        return allItems(table);
    QStringList items;
    if (column < 0)
        return items;
    for (const QString &row : table.split(kCrLf))
        items << unescapeItem(splitItems(row).value(column - 1));
    return items;
}

QString removeTabsAndBreaks(QString text)
{
    text.remove(u'\t');
    text.remove(kCrLf);
    return text;
}

QString dropRight(const QString &text, qsizetype n)
{
    // A negative n makes the length larger than the text, so left() returns it whole; an n beyond
    // the length clamps to 0 and gives an empty text.
    return text.left(std::max<qsizetype>(text.size() - n, 0));
}

QString trimNull(const QString &text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

QString truthText(bool flag)
{
    return flag ? QStringLiteral("1") : QStringLiteral("0");
}

QString stripQuotes(const QString &text)
{
    // The size check keeps a lone `"` from counting as both the opening and the closing quote.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        return text.mid(1, text.size() - 2);
    return text;
}

QString textBetweenDelimiters(const QString &text, int start, QStringView opening, QStringView closing,
                              Qt::CaseSensitivity cs)
{
    // Turns the 1-based start into a 0-based index: start 3 searches from index 2, and start 0 or
    // below searches from index 0.
    const qsizetype open = text.indexOf(opening, std::max(start, 1) - 1, cs);
    if (open < 0)
        return QString();
    const qsizetype from = open + opening.size();
    const qsizetype close = text.indexOf(closing, from, cs);
    if (close < 0)
        return QString();
    return text.mid(from, close - from);
}

int nthOccurrence(QStringView text, QStringView word, int n, Qt::CaseSensitivity cs)
{
    qsizetype position = 0; // from 1; the next search starts at this 0-based index
    for (int i = 0; i < n; ++i) {
        const qsizetype at = text.indexOf(word, position, cs);
        if (at < 0)
            return 0;
        // at + 1 is both the 1-based position of this hit and the 0-based start of the next
        // search. For "abab", "ab", n = 2 the first hit gives 1 and the second gives 3. With n < 1
        // the loop never runs and 0 is returned.
        position = at + 1;
    }
    return int(position);
}

bool isAllKana(QStringView text, Kana kind)
{
    // The rows 0x829F-0x82F1 and 0x8340-0x8396 of the ANSI code page.
    const char16_t first = kind == Kana::Hiragana ? u'ぁ' : u'ァ';
    // Each kind is tested as one contiguous range of code points, first to last inclusive; an
    // empty text passes.
    const char16_t last = kind == Kana::Hiragana ? u'ん' : u'ヶ';
    for (QChar c : text)
        if (c.unicode() < first || c.unicode() > last)
            return false;
    return true;
}

double optionIndex(const QString &text, const QStringList &names)
{
    const qsizetype at = names.indexOf(text);
    // A name match wins over the numeric reading, even when the name itself looks like a number.
    if (at >= 0)
        return double(at);
    return roundHalfEven(toNumber(text));
}

QString optionName(int index, const QStringList &names)
{
    if (index >= 0 && index < names.size())
        return names[index];
    // For example, index 5 with three names gives "5".
    return QString::number(index);
}

} // namespace zem
