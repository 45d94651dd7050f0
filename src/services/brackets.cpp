/*
 * Scans program text for brackets in two ways with different rules. skipBracket follows nesting
 * with an explicit stack and the nestsInside rule, and findOutsideBrackets, findSeparator,
 * splitAtSeparators, stripOuterBrackets and bracketKind build on it. findLastOutsideBrackets,
 * findFirstNotInsideBrackets and isInsideBrackets instead count openers and closers per pair,
 * using only pairs that balance over the whole text. The tables are read-only and no call keeps
 * state between calls.
 */
#include "brackets.h"

#include <vector>

namespace zem {
namespace {

// kOpen, kClose and kKinds are parallel: index i of each forms one pair and its kind, and loops
// are bounded by kPairs rather than by the array sizes.
constexpr char16_t kOpen[] = u"（(［｛{「";
constexpr char16_t kClose[] = u"）)］｝}」";
constexpr int kKinds[] = {1, 1, 3, 5, 5, 7};
constexpr int kPairs = 6;

// Whether a group of kind [inner] may open inside an open group of kind [outer]; an opener that
// may not nest is read as a plain character.
bool nestsInside(int outer, int inner)
{
    switch (outer) {
    case 7:
        return inner == 3 || inner == 7;
    case 5:
        return true;
    default:
        return inner == 1;
    }
}

} // namespace

int openingKind(QChar c)
{
    // A switch, not a walk of kOpen: this is asked of every character of every line.
    switch (c.unicode()) {
    case u'（':
    case u'(':
        return 1;
    case u'［':
        return 3;
    case u'｛':
    case u'{':
        return 5;
    case u'「':
        return 7;
    default:
        return 0;
    }
}

// A closer of another kind returns false, so a stray "）" inside an open brace is skipped as text.
bool closesKind(QChar c, int kind)
{
    for (int i = 0; i < kPairs; ++i)
        if (c.unicode() == kClose[i])
            return kKinds[i] == kind;
    return false;
}

// Only the closer of the innermost open kind pops. Example: "「a(b」" from 0 pushes 7, ignores "("
// because a parenthesis may not nest in a quote, and returns 4 at "」".
int skipBracket(int kind, QStringView text, int pos)
{
    // An explicit stack: program text may nest deeper than the C++ stack allows.
    std::vector<int> open;
    open.push_back(kind);
    const int n = int(text.size());
    for (int i = pos + 1; i < n; ++i) {
        const QChar c = text[i];
        if (closesKind(c, open.back())) {
            open.pop_back();
            if (open.empty())
                return i;
            continue;
        }
        const int k = openingKind(c);
        if (k && nestsInside(open.back(), k))
            open.push_back(k);
    }
    // Unclosed: for "(a(b)" the inner group pops at 4, the outer stays open, and the last ")" is
    // taken as its closer, returning 4.
    if (n > 0 && closesKind(text[n - 1], kind))
        return n - 1;
    return n;
}

int findOutsideBrackets(QStringView text, QStringView word, int start, bool anyOf)
{
    const int n = int(text.size());
    if (word.isEmpty())
        return -1;
    const QChar first = word[0];
    for (int i = start < 0 ? 0 : start; i < n; ++i) {
        // The match is tested before the jump, so an opening character itself can be found; an
        // unclosed group makes skipBracket return n and ends the search.
        if (anyOf ? word.contains(text[i]) : text[i] == first && text.mid(i).startsWith(word))
            return i;
        const int k = openingKind(text[i]);
        if (k)
            i = skipBracket(k, text, i);
    }
    return -1;
}

int findSeparator(QStringView text, int start)
{
    return findOutsideBrackets(text, u",、，", start, true);
}

namespace {
// Per-pair counts; add with -1 lets a prefix be shrunk as well as grown.
struct PairCounts {
    int open[kPairs] = {};
    int close[kPairs] = {};
    void add(QChar c, int d)
    {
        for (int i = 0; i < kPairs; ++i) {
            if (c.unicode() == kOpen[i])
                open[i] += d;
            else if (c.unicode() == kClose[i])
                close[i] += d;
        }
    }
};
// Marks the pairs whose openers and closers balance over [text]; false when
// none does (then nothing can count as inside).
bool balancedPairs(QStringView text, bool balanced[kPairs], PairCounts *counts = nullptr)
{
    PairCounts total;
    for (QChar c : text)
        total.add(c, 1);
    bool any = false;
    for (int i = 0; i < kPairs; ++i) {
        // A pair that never appears or does not balance is ignored entirely.
        balanced[i] = total.open[i] > 0 && total.open[i] == total.close[i];
        any = any || balanced[i];
    }
    if (counts)
        *counts = total;
    return any;
}

} // namespace

int findLastOutsideBrackets(QStringView text, QStringView word, int start)
{
    if (word.isEmpty() || text.size() < word.size())
        return -1;
    // The default start is the last position where [word] still fits.
    qsizetype from = start < 0 ? text.size() - word.size() : start;
    qsizetype hit = text.lastIndexOf(word, from);
    if (hit < 0)
        return -1;
    bool balanced[kPairs];
    PairCounts total;
    if (!balancedPairs(text, balanced, &total))
        return int(hit);
    // Walk leftwards once, keeping the counts of text[0..hit].
    PairCounts prefix = total;
    qsizetype end = text.size();
    // The prefix only shrinks, so each character is subtracted once over all hits. It includes
    // text[hit]: in "a(b)" the word "(" at 1 has prefix "a(" with 1 opener and 0 closers, so it
    // counts as inside.
    while (hit >= 0) {
        while (end > hit + 1)
            prefix.add(text[--end], -1);
        bool inside = false;
        for (int i = 0; i < kPairs && !inside; ++i)
            inside = balanced[i] && prefix.open[i] != prefix.close[i];
        if (!inside)
            return int(hit);
        // Guarded because lastIndexOf with a negative start counts from the end and would wrap
        // around.
        if (hit == 0)
            return -1;
        hit = text.lastIndexOf(word, hit - 1);
    }
    return -1;
}

int findFirstNotInsideBrackets(QStringView text, QStringView word)
{
    if (word.isEmpty())
        return -1;
    qsizetype hit = text.indexOf(word);
    if (hit < 0)
        return -1;
    bool balanced[kPairs];
    if (!balancedPairs(text, balanced))
        return int(hit);
    // Walk rightwards once, keeping the counts of text[0..hit].
    PairCounts prefix;
    qsizetype end = 0;
    while (hit >= 0) {
        // The prefix grows to include text[hit], matching the inclusive rule of the backward walk.
        while (end <= hit)
            prefix.add(text[end++], 1);
        bool inside = false;
        for (int i = 0; i < kPairs && !inside; ++i)
            inside = balanced[i] && prefix.open[i] != prefix.close[i];
        if (!inside)
            return int(hit);
        hit = text.indexOf(word, hit + 1);
    }
    return -1;
}

bool isInsideBrackets(QStringView text, int pos, QStringView openings, QStringView closings)
{
    for (qsizetype i = 0; i < openings.size() && i < closings.size(); ++i) {
        const QChar o = openings[i], c = closings[i];
        const qsizetype to = text.count(o), tc = text.count(c);
        if (to == 0 || to != tc)
            continue;
        // Inclusive of pos: in "f(x)" at pos 2 the head "f(x" has one "(" and no ")", so it is
        // inside.
        const QStringView head = text.left(pos + 1);
        if (head.count(o) != head.count(c))
            return true;
    }
    return false;
}

bool isInsideBrackets(QStringView text, int pos)
{
    return isInsideBrackets(text, pos, QStringView(kOpen), QStringView(kClose));
}

QString stripOuterBrackets(const QString &text, QChar opening)
{
    if (text.size() < 2)
        return text;
    const int kind = openingKind(opening);
    // Only the kind must match: opening "(" also strips "（…）". One layer goes: "((a))" gives
    // "(a)".
    if (!kind || openingKind(text[0]) != kind)
        return text;
    if (skipBracket(kind, text, 0) == text.size() - 1)
        return text.mid(1, text.size() - 2);
    return text;
}

int bracketKind(QStringView text, QChar opening)
{
    if (text.isEmpty())
        return 0;
    if (!opening.isNull() && text[0] != opening)
        return 0;
    const int kind = openingKind(text[0]);
    if (!kind || text.size() < 2)
        return 0;
    // The first group must end at the last character: "(a)(b)" gives 0 because its first group
    // closes at 2.
    return skipBracket(kind, text, 0) == text.size() - 1 ? kind : 0;
}

int findOutsideQuotes(QStringView text, QStringView word, QStringView quotes, int start)
{
    qsizetype at = text.indexOf(word, start < 0 ? 0 : start);
    while (at >= 0) {
        bool even = true;
        const QStringView head = text.left(at);
        // Each quote character is counted on its own over the whole head before the hit; quotes do
        // not nest.
        for (QChar q : quotes)
            if (head.count(q) % 2)
                even = false;
        if (even)
            return int(at);
        at = text.indexOf(word, at + 1);
    }
    return -1;
}

QStringList splitAtSeparators(const QString &text)
{
    QStringList pieces;
    int start = 0;
    for (;;) {
        const int sep = findSeparator(text, start);
        // There is always at least one piece: empty text gives one empty piece, a trailing
        // separator a trailing empty piece, and "a,(b,c)" gives "a" and "(b,c)".
        pieces << text.mid(start, sep < 0 ? -1 : sep - start);
        if (sep < 0)
            return pieces;
        start = sep + 1;
    }
}

int countOccurrences(QStringView text, QStringView word)
{
    if (word.isEmpty())
        return 0;
    int n = 0;
    // Stepping by word.size() keeps occurrences from overlapping: "aa" in "aaa" counts once.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + word.size()))
        ++n;
    return n;
}

QStringView trimBlanks(QStringView text)
{
    qsizetype b = 0, e = text.size();
    while (b < e && text[b] == u' ')
        ++b;
    while (e > b && text[e - 1] == u' ')
        --e;
    return text.mid(b, e - b);
}

QString trimBlanks(const QString &text)
{
    const QStringView v = trimBlanks(QStringView(text));
    // When nothing was trimmed the original string is returned instead of one built from the view.
    if (v.size() == text.size())
        return text;
    return v.toString();
}

} // namespace zem
