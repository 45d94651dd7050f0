// Sorting and searching: 並び替 of lists and tables in variables, 検索 in a
// list, and the regular-expression searches whose result goes into それ.
#include "handlers.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/dates.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/random.h"
#include "services/readings.h"
#include "services/regex.h"
#include "services/sorting.h"
#include "services/textroutines.h"

#include <algorithm>
#include <deque>
#include <numeric>
#include <optional>

namespace zem::commands {
namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Lists and list boxes are told apart here; the controls' own forms of these
// commands are not there yet, which the program is told plainly.
bool refuseObject(const QString &reference)
{
    if (reference.isEmpty() || !rt().objects || !rt().objects->findObject(reference, true))
        return false;
    reportError(Err::ObjectNotSupported, Icon::Information, reference);
    return true;
}

std::vector<int> identity(qsizetype n)
{
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    return order;
}

std::vector<int> shuffled(qsizetype n)
{
    std::vector<int> order = identity(n);
    seedRandomFromClock();
    for (qsizetype k = n - 1; k >= 1; --k) {
        const auto r = qsizetype(roundHalfEven(double(k) * double(nextRandom())));
        std::swap(order[size_t(r)], order[size_t(k)]);
    }
    return order;
}

// The keys read as dates; nullopt when one is no date (nothing is sorted then).
std::optional<std::vector<double>> dateKeys(const std::vector<QStringView> &keys)
{
    const int year = dates::localNow().year;
    std::vector<double> out;
    out.reserve(keys.size());
    for (const QStringView k : keys) {
        const std::optional<double> d = dates::parse(
            std::u16string_view(reinterpret_cast<const char16_t *>(k.utf16()), size_t(k.size())), year);
        if (!d)
            return std::nullopt;
        out.push_back(*d);
    }
    return out;
}

std::vector<double> numberKeys(const std::vector<QStringView> &keys)
{
    std::vector<double> out;
    out.reserve(keys.size());
    for (const QStringView k : keys)
        out.push_back(toNumber(k));
    return out;
}

// The new order of [keys] for the order word; nullopt when nothing may change.
std::optional<std::vector<int>> orderFor(const QString &word, const std::vector<QStringView> &keys)
{
    const auto n = qsizetype(keys.size());
    if (word == u"ランダム" || word == u"適当")
        return shuffled(n);
    if (word == u"日付順") {
        const auto d = dateKeys(keys);
        if (!d)
            return std::nullopt;
        return selectionOrder(*d, false);
    }
    if (word == u"小さい順")
        return selectionOrder(numberKeys(keys), false);
    if (word == u"大きい順")
        return selectionOrder(numberKeys(keys), true);
    if (word == u"逆" || word == u"降順") {
        std::vector<int> order = identity(n);
        std::reverse(order.begin(), order.end());
        return order;
    }
    if (word == u"漢字順") {
        QStringList readings;
        readings.reserve(n);
        for (const QStringView k : keys) {
            std::optional<QString> reading = readingOf(k.toString());
            if (!reading) {
                reportError(Err::ReadingUnavailable, Icon::Critical, word);
                return std::nullopt;
            }
            readings << *reading;
        }
        return textOrder(readings);
    }
    return textOrder(keys);
}

// The pieces of [text] between the separators: items, or rows at CR LF.
std::vector<QStringView> piecesOf(QStringView text, bool rows)
{
    std::vector<QStringView> pieces;
    qsizetype start = 0;
    if (rows) {
        for (qsizetype at = text.indexOf(u"\r\n"); at >= 0; at = text.indexOf(u"\r\n", start)) {
            pieces.push_back(text.sliced(start, at - start));
            start = at + 2;
        }
    } else {
        for (qsizetype i = 0; i < text.size(); ++i)
            if (isItemSeparator(text[i])) {
                pieces.push_back(text.sliced(start, i - start));
                start = i + 1;
            }
    }
    pieces.push_back(text.sliced(start));
    return pieces;
}

// Item [index] (from 0) of [row], or nullopt when the row is shorter.
std::optional<QStringView> itemOf(QStringView row, int index)
{
    const auto bounds = itemBounds(row, index);
    if (!bounds)
        return std::nullopt;
    return row.sliced(bounds->first, bounds->second - bounds->first);
}

// An item as a key: its escapes undone (kept in [store]).
QStringView keyOf(QStringView item, std::deque<QString> &store)
{
    if (std::none_of(item.cbegin(), item.cend(), [](QChar c) { return c == u'{'; }))
        return item;
    store.push_back(unescapeItem(item.toString()));
    return store.back();
}

} // namespace

void sortCommand(StatementRecord &r, RunContext &, int, int)
{
    const QString objectText = trimBlanks(r.object);
    QString variable = objectText;
    std::optional<QString> value = getVariable(objectText);
    int column = 0;
    bool columnGiven = false;
    if (!value) {
        const qsizetype no = objectText.indexOf(u'の');
        if (no >= 0) {
            // Ｘの２列目: the column's number without its "列目".
            const std::optional<int32_t> n =
                checkedInt32(evaluateNumber(dropRight(objectText.mid(no + 1), 2)));
            if (!n)
                return;
            column = *n;
            columnGiven = true;
            variable = objectText.left(no);
            value = getVariable(variable);
        }
    }
    if (!value) {
        // A control: its entries sort by their texts, in the same orders.
        const std::optional<QStringList> entries =
            rt().objects && !columnGiven ? rt().objects->sortKeys(variable) : std::nullopt;
        if (!entries) {
            refuseObject(variable);
            return;
        }
        std::vector<QStringView> keys(entries->cbegin(), entries->cend());
        if (const std::optional<std::vector<int>> order = orderFor(evaluate(r.target), keys))
            rt().objects->reorderEntries(variable, *order);
        return;
    }
    QStringView text(*value);
    if (text.endsWith(kCrLf))
        text.chop(2);
    if (text.isEmpty())
        return;
    const QString word = evaluate(r.target);
    const bool table = columnGiven || text.contains(kCrLf);
    // Entries and keys are views into the value; only keys with escapes are copied.
    const std::vector<QStringView> entries = piecesOf(text, table);
    std::deque<QString> store;
    std::vector<QStringView> keys;
    keys.reserve(entries.size());
    const int index = columnGiven ? column - 1 : 0;
    for (const QStringView entry : entries) {
        if (!table) {
            keys.push_back(keyOf(entry, store));
            continue;
        }
        if (entry.isEmpty()) {
            keys.push_back(QStringView());
            continue;
        }
        const std::optional<QStringView> item = index < 0 ? std::nullopt : itemOf(entry, index);
        if (!item) {
            reportError(Err::NoColumn, Icon::Warning, QString::number(index + 1));
            return;
        }
        keys.push_back(keyOf(*item, store));
    }
    const std::optional<std::vector<int>> order = orderFor(word, keys);
    if (!order)
        return;
    QString sorted;
    sorted.reserve(text.size() + 16);
    for (size_t k = 0; k < order->size(); ++k) {
        if (k)
            sorted += table ? QStringView(kCrLf) : QStringView(u",");
        const QStringView entry = entries[size_t((*order)[k])];
        // A list item is written escaped; one without braces or line breaks
        // is its own escaped form.
        if (table || std::none_of(entry.cbegin(), entry.cend(),
                                  [](QChar c) { return c == u'{' || c == u'}' || c == u'\r'; }))
            sorted += entry;
        else
            sorted += escapeItem(unescapeItem(entry.toString()));
    }
    assign(variable, sorted);
}

void searchCommand(StatementRecord &r, RunContext &, int, int)
{
    const QString from = trimBlanks(lookUpParticles(r, {QStringLiteral("から")}).value(0));
    if (const std::optional<QString> list = from.isEmpty() ? std::nullopt : getVariable(from)) {
        if (list->contains(u',') || list->contains(u'、') || list->contains(u'，')) {
            // From the last item down; the first item is searched too, and no
            // match gives -1 as in a list box.
            const QStringList items = splitItems(*list);
            const QString what = evaluate(r.object);
            qsizetype found = -1;
            for (qsizetype i = items.size() - 1; i >= 0; --i)
                if (items[i] == what) {
                    found = i;
                    break;
                }
            rt().sore = QString::number(found);
            return;
        }
    }
    const QString control = from.isEmpty() ? trimBlanks(r.object) : from;
    if (rt().objects && rt().objects->searchObject(control, evaluate(r.object)))
        return;
    if (refuseObject(control))
        return;
    reportError(Err::NoObject, Icon::Information, from);
}

void replaceCommand(StatementRecord &r, RunContext &, int, int)
{
    const QString from = trimBlanks(lookUpParticles(r, {QStringLiteral("から")}).value(0));
    const QString what = evaluate(r.object);
    const QString with = evaluate(r.target);
    if (rt().objects && rt().objects->replaceInObject(from, what, with))
        return;
    reportError(Err::NoObject, Icon::Information, from);
}

namespace {

// The matches of the を-pattern in the から-text; nullopt after a report.
std::optional<QList<RegexMatch>> patternMatches(StatementRecord &r, RegexOptions options)
{
    const QString from = lookUpParticles(r, {QStringLiteral("から")}).value(0);
    const QString pattern = evaluate(r.object);
    const QString subject = evaluate(from);
    int failure = kRegexOk;
    QList<RegexMatch> found = regexExecute(subject, pattern, options, failure);
    if (failure != kRegexOk) {
        reportError(Err::BadPattern, Icon::Warning, QString::number(failure));
        return std::nullopt;
    }
    return found;
}

} // namespace

void patternSearch(StatementRecord &r, RunContext &, int, int)
{
    const auto found = patternMatches(r, RegexOption::IgnoreCase | RegexOption::Global);
    QStringList values;
    if (found)
        for (const RegexMatch &m : *found)
            values << escapeItem(m.value);
    rt().sore = values.join(u',');
}

void patternSubmatch(StatementRecord &r, RunContext &, int, int)
{
    const auto found = patternMatches(r, RegexOption::None);
    Runtime &rtm = rt();
    rtm.sore.clear();
    if (!found || found->isEmpty())
        return;
    const QStringList &subs = found->first().subMatches;
    if (subs.isEmpty())
        reportAs(Err::NoSubmatch, 0, Icon::Information);
    else
        rtm.sore = subs.size() == 1 ? subs.first() : arrayToList(subs);
}

} // namespace zem::commands
