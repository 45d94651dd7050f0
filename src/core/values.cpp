#include "values.h"

#include "arguments.h"
#include "arithmetic.h"
#include "buffermemo.h"
#include "errors.h"
#include "executor.h"
#include "resources/resourcetables.h"
#include "runtime.h"
#include "services/brackets.h"
#include "services/dictionary.h"
#include "services/items.h"
#include "services/keys.h"
#include "services/numbers.h"
#include "ui.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <unordered_map>
#include <vector>

namespace zem {
namespace {

const QString kOpenings = QStringLiteral("（(［［｛{「");
constexpr qsizetype kMaxNesting = 5000;
const QString kClosings = QStringLiteral("）)］］｝}」");

// Quoted text with ［］ insertions; [t] includes the quotes.
QString evaluateQuoted(const QString &t)
{
    const int n = int(t.size());
    if (!t.contains(u'［'))
        return t.mid(1, n - 2);
    QString out;
    const int end = n - 1; // the closing 」 is not copied
    for (int i = 1; i < end; ++i) {
        if (t[i] != u'［') {
            out += t[i];
            continue;
        }
        const int close = std::min(skipBracket(3, t, i), end);
        const QString inner = t.mid(i + 1, close - i - 1);
        if (!inner.isEmpty() && (kOpenings.contains(inner) || kClosings.contains(inner))) {
            out += inner;
        } else {
            const QString v = evaluate(inner);
            if (v != inner)
                out += v;
        }
        i = close;
    }
    return out;
}

bool isArithmetic(QStringView t)
{
    static const QString kOps = QStringLiteral("＋－＊×／÷＾％￥+-*/^%\\");
    int quote = 0, paren = 0;
    const qsizetype last = t.size() - 1;
    for (qsizetype i = 0; i < last; ++i) {
        const QChar c = t[i];
        if (c == u'「')
            ++quote;
        else if (c == u'」')
            --quote;
        else if (c == u'（')
            ++paren;
        else if (c == u'）')
            --paren;
        else if (quote <= 0 && paren <= 0 && kOps.contains(c))
            return true;
    }
    return false;
}

KeyedTable *fileVariables()
{
    Runtime &r = rt();
    if (r.currentFile < 0 || r.currentFile >= int(r.context.files.size()))
        return nullptr;
    return r.currentFileRecord().fileVariables.get();
}

std::optional<QString> dictionaryItemOf(const QString &name)
{
    // The lookup tries the text before each "の" from the right, each try
    // being the same lookup again; done that way it takes time exponential in
    // the number of "の". Each prefix's answer depends only on shorter ones,
    // so they are found once, from the left: a prefix is a variable, or an
    // item of the longest shorter prefix that is found.
    if (name.size() > 4096)
        return std::nullopt;
    std::vector<int> cuts;
    for (int at = findLastOutsideBrackets(name, u"の"); at > 0;
         at = findLastOutsideBrackets(name, u"の", at - 1))
        cuts.push_back(at);
    std::reverse(cuts.begin(), cuts.end());
    std::vector<std::optional<Value>> prefix(cuts.size());
    std::vector<Entry *> home(cuts.size());   // the variable a prefix was read from
    std::vector<quint64> homeAt(cuts.size()); // the table changes counted then
    int last = -1;
    auto itemOf = [&](int base, qsizetype end) -> std::optional<QString> {
        const QString keyText = name.mid(cuts[size_t(base)] + 1, end - cuts[size_t(base)] - 1);
        const QString key = evaluate(keyText);
        const Value &dictionary = *prefix[size_t(base)];
        auto item = dictionary.dictionaryItem(key);
        // The variable keeps the lines parsed for the next read, while the
        // tables, and so its entry, are as they were when it was read.
        if (home[size_t(base)] && homeAt[size_t(base)] == TableChanges::serial)
            home[size_t(base)]->value.adoptForms(dictionary);
        if (item)
            return item;
        if (bracketKind(keyText, u'「') == 7)
            return QString();
        return std::nullopt;
    };
    for (size_t k = 0; k < cuts.size(); ++k) {
        if (Entry *e = findVariable(name.left(cuts[k]))) {
            prefix[k] = e->value;
            home[k] = e;
            homeAt[k] = TableChanges::serial;
        } else if (last >= 0) {
            if (auto item = itemOf(last, cuts[k]))
                prefix[k] = Value(std::move(*item));
        }
        if (prefix[k])
            last = int(k);
    }
    if (last < 0)
        return std::nullopt;
    return itemOf(last, name.size());
}

// A long list read item after item keeps where its rows and items end, so
// that reading item k does not rescan the k items before it. The cache holds
// a reference to the text: its buffer cannot change in place while cached,
// so a value sharing that buffer is the same text. Ends are found lazily, no
// further than the furthest item read.
struct IndexedText {
    explicit IndexedText(const QString &value = QString()) : text(value) {}
    QString text;
    QString commas;                 // the text with "、" and "，" read as ","
    std::vector<qsizetype> commaAt; // the commas of [commas] found so far
    bool allCommas = false;
    std::vector<qsizetype> rowStart; // where rows 1, 2 … found so far begin (row 0 at 0)
    bool allRows = false;
};

IndexedText &indexedText(const QString &value)
{
    static IndexedText kept[2];
    static int next = 0;
    for (IndexedText &k : kept)
        if (!k.text.isNull() && k.text.constData() == value.constData() && k.text.size() == value.size())
            return k;
    IndexedText &k = kept[next];
    next = (next + 1) % 2;
    k = IndexedText(value);
    return k;
}

// Item [column] of [line] (commas only), the commas found kept in [commaAt].
QString itemOfLine(const QString &line, std::vector<qsizetype> &commaAt, bool &allCommas, qint64 column)
{
    while (!allCommas && qint64(commaAt.size()) <= column) {
        const qsizetype at = line.indexOf(u',', commaAt.empty() ? 0 : commaAt.back() + 1);
        if (at < 0)
            allCommas = true;
        else
            commaAt.push_back(at);
    }
    if (qint64(commaAt.size()) < column)
        return QString(); /* fewer items */
    const qsizetype start = column == 0 ? 0 : commaAt[size_t(column - 1)] + 1;
    const qsizetype end = qint64(commaAt.size()) > column ? commaAt[size_t(column)] : -1;
    return unescapeItem(line.mid(start, end < 0 ? -1 : end - start));
}

// Reads one cell of [value]; [row] and [column] count from 0, -1 = whole.
QString cellOf(const QString &name, const QString &value, qint64 row, qint64 column)
{
    // Short texts are scanned afresh; keeping them would only churn the cache.
    constexpr qsizetype kWorthIndexing = 512;
    IndexedText fresh(value.size() < kWorthIndexing ? value : QString());
    IndexedText &k = value.size() < kWorthIndexing ? fresh : indexedText(value);
    QString line;
    std::vector<qsizetype> rowCommas;
    bool rowAllCommas = false;
    std::vector<qsizetype> *commaAt = &rowCommas;
    bool *allCommas = &rowAllCommas;
    if (row < 0) {
        if (k.commas.isNull())
            k.commas = commasOnly(value);
        line = k.commas;
        commaAt = &k.commaAt;
        allCommas = &k.allCommas;
    } else {
        while (!k.allRows && qint64(k.rowStart.size()) < row) {
            const qsizetype at =
                value.indexOf(QStringLiteral("\r\n"), k.rowStart.empty() ? 0 : k.rowStart.back());
            if (at < 0)
                k.allRows = true;
            else
                k.rowStart.push_back(at + 2);
        }
        if (qint64(k.rowStart.size()) < row)
            return QString();
        const qsizetype start = row == 0 ? 0 : k.rowStart[size_t(row - 1)];
        const qsizetype end = value.indexOf(QStringLiteral("\r\n"), start);
        line = commasOnly(value.mid(start, end < 0 ? -1 : end - start));
    }
    if (column == -1)
        return line;
    if (column < -1) {
        reportError(Err::NegativeIndex, Icon::Information, name);
        return QString();
    }
    return itemOfLine(line, *commaAt, *allCommas, column);
}

qint64 indexNumber(const QString &text)
{
    const double d = roundHalfEven(toNumber(text));
    if (d > 1e15)
        return qint64(1e15);
    if (d < -1e15)
        return qint64(-1e15);
    return qint64(d);
}

QString setCell(const QString &name, const QString &current, qint64 row, qint64 column, const QString &value,
                bool &ok)
{
    ok = true;
    QStringList rows;
    QString line;
    if (row >= 0) {
        rows = current.split(QStringLiteral("\r\n"));
        if (row > 1000000) { // a cell far beyond any real table
            reportError(Err::TooLarge, Icon::Critical, name);
            rt().stopFlag = true;
            ok = false;
            return current;
        }
        while (rows.size() <= row)
            rows.append(QString());
        line = rows[qsizetype(row)];
    } else {
        line = current;
    }
    const QString v = column == -1 ? value : escapeItem(value);
    line = commasOnly(line);
    if (column == -1) {
        line = v;
    } else if (column == 0) {
        const qsizetype comma = line.indexOf(u',');
        line = v + (comma < 0 ? QString() : line.mid(comma));
    } else if (column < -1) {
        reportError(Err::NegativeIndex, Icon::Information, name);
        ok = false;
        return current;
    } else {
        qsizetype at = -1;
        qint64 k = 0;
        for (; k < column; ++k) {
            at = line.indexOf(u',', at + 1);
            if (at < 0)
                break;
        }
        if (at >= 0) {
            const qsizetype next = line.indexOf(u',', at + 1);
            line = line.left(at + 1) + v + (next < 0 ? QString() : line.mid(next));
        } else {
            if (column > 1000000) {
                reportError(Err::TooLarge, Icon::Critical, name);
                rt().stopFlag = true;
                ok = false;
                return current;
            }
            // The line holds k commas, fewer than [column]: empty items fill
            // the gap before the new last one.
            line += QString(qsizetype(column - k), u',') + v;
        }
    }
    if (row < 0)
        return line;
    rows[qsizetype(row)] = line;
    return rows.join(QStringLiteral("\r\n"));
}

void storeVariable(const QString &name, const Value &value)
{
    if (value.holdsText() && !textFits(value.size()))
        return;
    if (Entry *e = findVariable(name)) {
        e->value = value;
        return;
    }
    Entry e;
    e.name = name;
    e.value = value;
    rt().globals.add(name, std::move(e));
}

// True when variable [home] still holds [current], the value read from it
// when the table changes counted [serialBefore] (so the entry still exists).
bool stillHolds(const Entry *home, quint64 serialBefore, const Value &current)
{
    return home && serialBefore == TableChanges::serial && home->value.sameCell(current);
}

// Sets item [key] of dictionary [current], the value variable [name] held
// (in [home], when it is one) before the key was evaluated, and stores the
// result as the variable. The variable's own cell is changed in place while
// it still holds that value, so a long dictionary is not copied per item.
void storeDictionaryItem(const QString &name, Entry *home, quint64 serialBefore, Value &&current,
                         const QString &key, const QString &value)
{
    const bool inPlace = stillHolds(home, serialBefore, current);
    if (inPlace)
        current = Value();
    Value &cell = inPlace ? home->value : current;
    switch (cell.setDictionaryItem(key, value, kMaxTextLength)) {
    case Value::Written::EmptyKey:
        reportAs(Err::EmptyDictionaryName, int(Err::BadParameters), Icon::Information);
        return;
    case Value::Written::TooLong:
        textFits(kMaxTextLength + 1);
        return;
    case Value::Written::Done:
        break;
    }
    if (!inPlace)
        storeVariable(name, current);
}

// setCell of item [column] of a one-row list through the list form of
// [current] (see storeDictionaryItem); false, with nothing done, when that
// form does not take the write and the text must.
bool storeListItem(const QString &name, Entry *home, quint64 serialBefore, Value &current, qint64 column,
                   const QString &value)
{
    if (stillHolds(home, serialBefore, current)) {
        current = Value(); // the variable's cell alone holds the items, so they change in place
        if (home->value.setListItem(column, value, kMaxTextLength))
            return true;
        current = home->value; // unchanged
        return false;
    }
    Value written = current;
    if (!written.setListItem(column, value, kMaxTextLength))
        return false;
    storeVariable(name, written);
    return true;
}

} // namespace

Entry *findVariable(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    return findVariableFolded(foldedKey(name));
}

namespace {

// A variable of the current file or a global one.
Entry *findOutsideFrame(const QString &folded)
{
    if (folded.isEmpty())
        return nullptr;
    if (KeyedTable *f = fileVariables())
        if (Entry *e = f->findFolded(folded))
            return e;
    return rt().globals.findFolded(folded);
}

} // namespace

Entry *findVariableFolded(const QString &folded)
{
    if (folded.isEmpty())
        return nullptr;
    Runtime &r = rt();
    if (r.locals)
        if (Entry *e = r.locals->findFolded(folded))
            return e;
    return findOutsideFrame(folded);
}

std::optional<QString> getVariable(const QString &name)
{
    if (Entry *e = findVariable(name))
        return e->value;
    if (name.contains(u'の'))
        return dictionaryItemOf(name);
    return std::nullopt;
}

namespace {

// Item [index] ("2", "2,1" or a dictionary key) of the value [base] of
// variable [name] (held in [home] when it is given).
QString readIndexed(const QString &name, const Value &base, const QString &index, Entry *home = nullptr)
{
    const quint64 before = TableChanges::serial;
    const QStringList pieces = bindArguments(index, true);
    const QString first = pieces.value(0);
    if (!isNumeric(first)) {
        auto item = base.dictionaryItem(evaluate(index));
        if (home && before == TableChanges::serial)
            home->value.adoptForms(base);
        return item.value_or(QString());
    }
    if (pieces.size() < 2) {
        const qint64 column = indexNumber(first) - 1;
        if (base.hasListForm() && column >= 0)
            return base.listItem(column);
        return cellOf(name, base, -1, column);
    }
    const qint64 row = indexNumber(first);
    const qint64 col = indexNumber(pieces[1]);
    if (row < 0) {
        reportError(Err::NegativeIndex, Icon::Information, name);
        return QString();
    }
    if (row == 0)
        return QString();
    return cellOf(name, base, row - 1, col - 1);
}

} // namespace

std::optional<QString> getVariable(const QString &name, const QString &index)
{
    auto base = getVariable(name);
    if (!base)
        return base;
    return readIndexed(name, *base, index);
}

std::optional<QString> getVariableWithIndex(const QString &text)
{
    if (text.endsWith(u'）') || text.endsWith(u')')) {
        qsizetype open = text.indexOf(u'（', 1);
        if (open < 0)
            open = text.indexOf(u'(', 1);
        if (open > 0)
            return getVariable(text.left(open), text.mid(open + 1, text.size() - open - 2));
    }
    return getVariable(text);
}

QStringList bindArguments(const QString &argument, bool evaluatePieces)
{
    QStringList out = splitAtSeparators(stripOuterBrackets(trimBlanks(argument), u'（'));
    if (evaluatePieces)
        for (QString &piece : out)
            piece = evaluate(piece);
    return out;
}

QStringList splitArguments(const QString &text, bool evaluatePieces)
{
    QStringList out = splitAtSeparators(text);
    for (QString &piece : out)
        piece = escapeItem(evaluatePieces ? evaluate(piece) : piece);
    if (out.size() == 1)
        out[0] = unescapeItem(out[0]);
    return out;
}

std::optional<QString> callFunction(const QString &name, const QString &argument)
{
    static constexpr int kConstants = 205;
    const Entry *e = rt().functions.find(name);
    if (!e || !e->function) {
        const QString constant = resourceTableValue(kConstants, name);
        if (constant.isEmpty())
            return std::nullopt;
        return constant;
    }
    const QString handed =
        e->joshi.isEmpty() ? argument : functionFormSplit(argument, e->joshi, e->flags).join(u',');
    FunctionCallScope scope;
    // Handlers report the program's faults themselves and throw nothing of
    // their own; running out of memory (a table too large to build) is the
    // one exception Qt raises, and it ends the run like an oversized text.
    try {
        return e->function(handed, *e);
    } catch (const std::bad_alloc &) {
        textFits(kMaxTextLength + 1);
        return QString();
    }
}

// The textual form of a value, found once per distinct text: every test of
// evaluate's first steps looks at the text alone, so its answer can be kept.
// What a name named when last looked up is kept beside it, with the table
// versions it was found under (see TableChanges).
struct ValuePlan {
    enum Form : quint8 { Number, Empty, Quoted, List, Inner, Concat, Arithmetic, Name, TooDeep };
    Form form = Empty;
    bool insertions = false;   // Quoted: has ［］ insertions
    bool argumentForm = false; // Name: written NAME（ARGUMENT）
    bool plainName = false;    // Name: no "の" in it, so a dictionary item it cannot be
    bool bareName = false;     // Name: plain, without argument or brackets, trimmed
    QString first;             // Quoted: the text (with quotes) or its literal; List/Inner: the inside;
                               // Name: the name
    QString second;            // Name: the argument
    QString trimmed;
    QString folded;                                   // Name: the variable key of the name
    QStringList parts;                                // Concat: every part between top-level "＆"
    mutable std::vector<const ValuePlan *> partPlans; // Concat: the plans of the parts, once found
    std::shared_ptr<Postfix> postfix;
    Value number;                             // Number: the text as a cell, its number read
    mutable const ValuePlan *inner = nullptr; // Inner: the plan of the inside, once found
    mutable bool innerKnown = false;
    // Name: the row of the current frame it was last found in (-1: none).
    mutable int localRow = -1;
    mutable bool variableInFrame = false; // variable is an entry of a frame

    // Name: the variable found (or nullptr), valid while the versions hold.
    mutable Entry *variable = nullptr;
    mutable quint64 variableGlobal = ~quint64(0);
    mutable const KeyedTable *variableLocals = nullptr;
    mutable quint64 variableLocalsVersion = 0;
    mutable int variableFile = -1;
    // Name that is no variable: the program's procedure it called, valid
    // while no table and no object changed.
    mutable Entry *procedure = nullptr;
    mutable quint64 procedureGlobal = ~quint64(0);
    mutable quint64 procedureObjects = 0;
};

namespace {

struct QStringHasher {
    size_t operator()(const QString &s) const noexcept { return qHash(s); }
};

ValuePlan makePlan(const QString &text)
{
    ValuePlan p;
    // The variable key of the whole text, for findVariableWritten; a name's
    // is that of its name part, below.
    if (text.size() <= 512)
        p.folded = foldKey(text);
    if (isNumeric(text)) {
        p.form = ValuePlan::Number;
        p.number = Value(text);
        p.number.number();
        return p;
    }
    const QString t = trimBlanks(text);
    p.trimmed = t;
    if (t.isEmpty())
        return p;
    // Each bracket level is one more evaluation on the C++ stack, each over
    // the whole rest of the text: refuse absurd depths before starting.
    qsizetype leading = 0;
    while (leading < t.size() && leading <= kMaxNesting && openingKind(t[leading]) && t[leading] != u'「')
        ++leading;
    if (leading > kMaxNesting) {
        p.form = ValuePlan::TooDeep;
        return p;
    }
    switch (bracketKind(t)) {
    case 7:
        p.form = ValuePlan::Quoted;
        p.insertions = t.contains(u'［');
        p.first = p.insertions ? t : t.mid(1, t.size() - 2);
        return p;
    case 5:
        p.form = ValuePlan::List;
        p.first = t.mid(1, t.size() - 2);
        return p;
    case 1:
    case 3:
        p.form = ValuePlan::Inner;
        p.first = t.mid(1, t.size() - 2);
        return p;
    default:
        break;
    }
    int amp = findOutsideBrackets(t, u"＆");
    if (amp >= 0) {
        // All parts at once: a long chain must not nest one evaluation per "＆".
        p.form = ValuePlan::Concat;
        int start = 0;
        while (amp >= 0) {
            p.parts << t.mid(start, amp - start);
            start = amp + 1;
            amp = findOutsideBrackets(t, u"＆", start);
        }
        p.parts << t.mid(start);
        return p;
    }
    if (isArithmetic(t)) {
        p.form = ValuePlan::Arithmetic;
        p.postfix = std::make_shared<Postfix>(parseExpression(t));
        return p;
    }
    p.form = ValuePlan::Name;
    p.first = t;
    if (t.endsWith(u'）') || t.endsWith(u')')) {
        qsizetype open = t.indexOf(u'（', 1);
        if (open < 0)
            open = t.indexOf(u'(', 1);
        if (open > 0) {
            p.argumentForm = true;
            p.first = t.left(open);
            p.second = t.mid(open + 1, t.size() - open - 2);
        }
    }
    p.folded = foldKey(p.first);
    p.plainName = !p.first.contains(u'の');
    p.bareName = p.plainName && !p.argumentForm && t == text && !t.contains(u'（') && !t.contains(u'(');
    return p;
}

} // namespace

bool textFits(qsizetype size)
{
    if (size <= kMaxTextLength)
        return true;
    Runtime &r = rt();
    if (!r.stopping()) {
        reportError(Err::TooLarge, Icon::Critical, r.currentStatement.text);
        r.stopFlag = true;
    }
    return false;
}

namespace {

// The cached plan of [text], or nullptr for texts not worth keeping.
const ValuePlan *cachedPlan(const QString &text)
{
    // Node-based, and never emptied: a plan stays where it is while nested
    // evaluations add others, and the memo may point at it.
    static std::unordered_map<QString, ValuePlan, QStringHasher> cache;
    static BufferMemo<const ValuePlan *> memo;
    if (const ValuePlan *const *known = memo.find(text))
        return *known;
    auto it = cache.find(text);
    if (it == cache.end()) {
        if (text.size() > 512 || cache.size() > 200000)
            return nullptr;
        it = cache.emplace(text, makePlan(text)).first;
    }
    memo.keep(text, &it->second);
    return &it->second;
}

// variableOf when the quick answers do not hold.
Entry *lookUpVariable(const ValuePlan &p)
{
    if (p.folded.isEmpty())
        return nullptr;
    Runtime &r = rt();
    KeyedTable *frame = r.locals;
    const quint64 frameVersion = frame ? frame->version() : 0;
    const bool sameTables = p.variableGlobal == TableChanges::global && p.variableFile == r.currentFile;
    if (sameTables && p.variableLocals == frame && p.variableLocalsVersion == frameVersion)
        return p.variable;
    Entry *own = frame ? frame->findFolded(p.folded) : nullptr;
    // Found outside the frames under the same tables: only an entry of the
    // current frame could stand before it.
    if (!own && !(sameTables && !p.variableInFrame))
        p.variable = findOutsideFrame(p.folded);
    else if (own)
        p.variable = own;
    p.variableInFrame = own != nullptr;
    p.localRow = own ? frame->rowOf(own) : -1;
    p.variableGlobal = TableChanges::global;
    p.variableLocals = frame;
    p.variableLocalsVersion = frameVersion;
    p.variableFile = r.currentFile;
    return p.variable;
}

// The variable that the name of [p] names, as found last time while no table
// it was looked up in has changed since.
inline Entry *variableOf(const ValuePlan &p)
{
    Runtime &r = rt();
    if (KeyedTable *frame = r.locals) {
        // A frame's entry stands before every other, so a name found in a
        // row of the frame is found there again while that row holds the
        // same key: each call's new frame needs no search for its parameters.
        if (p.localRow >= 0 && p.localRow < frame->size() && sameKey(frame->foldedAt(p.localRow), p.folded))
            return frame->at(p.localRow);
    } else if (!p.variableLocals && p.variableGlobal == TableChanges::global &&
               p.variableFile == r.currentFile && !p.folded.isEmpty()) {
        return p.variable;
    }
    return lookUpVariable(p);
}

// True when [p] is the plan of a bare variable name written as it stands
// (only name plans are bare).
bool isBareName(const ValuePlan *p)
{
    return p && p->bareName;
}

Value nameValue(const ValuePlan &p)
{
    Runtime &r = rt();
    const QString &name = p.first;
    const QString &argument = p.second;
    if (Entry *e = variableOf(p)) {
        if (!p.argumentForm)
            return e->value;
        const Value base = e->value; // the item read may change the variable
        return readIndexed(name, base, argument, e);
    }
    if (!p.plainName)
        if (auto v = p.argumentForm ? getVariable(name, argument) : getVariable(name))
            return *v;
    if (!p.argumentForm && r.namedConstants) {
        auto it = r.namedConstants->constFind(name);
        if (it != r.namedConstants->constEnd())
            return *it;
    }
    // A plain name found to call a procedure calls it again while no table
    // and no object changed: nothing could have come to stand before it.
    const bool keepable = p.plainName && !r.namedConstants;
    const quint64 tables = TableChanges::global;
    const quint64 objects = r.objectsVersion;
    if (keepable && p.procedure && p.procedureGlobal == tables && p.procedureObjects == objects) {
        callProcedure(*p.procedure, name, argument, CallForm::Function, nullptr);
        return r.sore;
    }
    if (auto v = callFunction(name, argument))
        return *v;
    if (r.objects)
        if (auto v = r.objects->readProperty(name, argument))
            return *v;
    if (Entry *procedure = r.procedures.find(name)) {
        if (keepable && tables == TableChanges::global && objects == r.objectsVersion) {
            p.procedure = procedure;
            p.procedureGlobal = tables;
            p.procedureObjects = objects;
        }
        callProcedure(*procedure, name, argument, CallForm::Function, nullptr);
        return r.sore;
    }
    if (!argument.isEmpty())
        reportError(Err::NotFunctionOrArray, Icon::Information, p.trimmed);
    else if (r.error.mode == ErrorMode::Report)
        reportAs(Err::EmptyVariable, 0, Icon::Question, p.trimmed);
    return p.trimmed;
}

} // namespace

namespace {

// The plans of the parts of a Concat plan (nullptr for parts not kept).
const std::vector<const ValuePlan *> &partPlans(const ValuePlan &p)
{
    if (p.partPlans.size() != size_t(p.parts.size())) {
        p.partPlans.clear();
        for (const QString &part : p.parts)
            p.partPlans.push_back(cachedPlan(part));
    }
    return p.partPlans;
}

// The plan of a text: the cached one, or one made for this use only.
class PlanOf {
public:
    explicit PlanOf(const QString &text) : m_plan(cachedPlan(text))
    {
        if (!m_plan)
            m_plan = &m_local.emplace(makePlan(text));
    }
    const ValuePlan &operator*() const { return *m_plan; }
    const ValuePlan *operator->() const { return m_plan; }

private:
    std::optional<ValuePlan> m_local;
    const ValuePlan *m_plan;
};

QString valueOf(const QString &text, const ValuePlan *p)
{
    StackDepthGuard guard;
    if (guard.exceeded())
        return QString();
    switch (p->form) {
    case ValuePlan::Number:
        return text;
    case ValuePlan::Empty:
        return QString();
    case ValuePlan::Quoted:
        return p->insertions ? evaluateQuoted(p->first) : p->first;
    case ValuePlan::List:
        return splitArguments(p->first, true).join(u',');
    case ValuePlan::Inner:
        return evaluate(p->first);
    case ValuePlan::Concat: {
        QString joined;
        const std::vector<const ValuePlan *> &plans = partPlans(*p);
        for (qsizetype i = 0; i < p->parts.size(); ++i) {
            const QString &part = p->parts[i];
            const QString v = plans[size_t(i)] ? valueOf(part, plans[size_t(i)]) : evaluate(part);
            if (!textFits(joined.size() + v.size()))
                return joined;
            joined += v;
        }
        return joined;
    }
    case ValuePlan::TooDeep:
        reportError(Err::NestingTooDeep, Icon::Critical, p->trimmed.left(40));
        return QString();
    case ValuePlan::Arithmetic:
        return numberToText(computePostfix(*p->postfix));
    case ValuePlan::Name:
        return nameValue(*p);
    }
    return QString();
}

// valueOf as a cell: numbers computed stay numbers, variables keep theirs.
Value cellValueOf(const QString &text, const ValuePlan *p)
{
    switch (p->form) {
    case ValuePlan::Number:
        return p->number;
    case ValuePlan::Arithmetic:
    case ValuePlan::Name:
    case ValuePlan::Inner: {
        StackDepthGuard guard;
        if (guard.exceeded())
            return QString();
        if (p->form == ValuePlan::Arithmetic)
            return Value::fromNumber(computePostfix(*p->postfix));
        if (p->form == ValuePlan::Name)
            return nameValue(*p);
        if (!p->innerKnown) {
            p->inner = cachedPlan(p->first);
            p->innerKnown = true;
        }
        return p->inner ? cellValueOf(p->first, p->inner) : Value(evaluate(p->first));
    }
    default:
        return valueOf(text, p);
    }
}

// TARGET は、TARGET＆VALUE grows the variable where it is, instead of copying
// it each time; false (nothing done) when [p] is not of that form.
bool appendInPlace(const QString &target, const ValuePlan &p)
{
    if (p.form != ValuePlan::Concat || p.parts.size() != 2)
        return false;
    const ValuePlan *left = partPlans(p)[0];
    const ValuePlan *right = partPlans(p)[1];
    if (!left || !right || left->form != ValuePlan::Name || left->argumentForm || left->trimmed != target)
        return false;
    // Only a right side without side effects: it must not change the target.
    const bool plainRight =
        right->form == ValuePlan::Number || (right->form == ValuePlan::Quoted && !right->insertions) ||
        (right->form == ValuePlan::Name && !right->argumentForm && findVariableFolded(right->folded));
    if (!plainRight || target.contains(u'の') || target.contains(u'（') || target.contains(u'('))
        return false;
    Entry *e = findVariableFolded(left->folded);
    if (!e)
        return false;
    const QString tail = valueOf(p.parts[1], right);
    if (textFits(e->value.size() + tail.size()))
        e->value.append(tail);
    return true;
}

} // namespace

QString evaluate(const QString &text)
{
    const PlanOf plan(text);
    return valueOf(text, &*plan);
}

void assign(const QString &target, const Value &value, const ValuePlan *p)
{
    if (isBareName(p)) {
        if (value.holdsText() && !textFits(value.size()))
            return;
        if (Entry *found = variableOf(*p)) {
            found->value = value;
        } else {
            Entry e;
            e.name = target;
            e.value = value;
            rt().globals.add(target, std::move(e));
        }
        return;
    }
    assign(target, value.text());
}

const ValuePlan *planOf(const QString &text)
{
    return cachedPlan(text);
}

void assignStatement(StatementRecord &r)
{
    if (!r.valuePlan)
        r.valuePlan = cachedPlan(r.object);
    if (!r.targetPlan)
        r.targetPlan = cachedPlan(r.verb);
    if (!r.valuePlan) {
        assignFromText(r.verb, r.object);
        return;
    }
    if (!appendInPlace(r.verb, *r.valuePlan))
        assign(r.verb, cellValueOf(r.object, r.valuePlan), r.targetPlan);
}

void assignFromText(const QString &target, const QString &valueText)
{
    const PlanOf plan(valueText);
    if (!appendInPlace(target, *plan))
        assign(target, cellValueOf(valueText, &*plan));
}

Value evaluateCell(const QString &text)
{
    const PlanOf plan(text);
    return cellValueOf(text, &*plan);
}

double operandNumber(const Token &t)
{
    if (!t.plan)
        t.plan = cachedPlan(t.operand);
    if (!t.plan)
        return parseNumber(evaluate(t.operand)).value_or(0);
    if (t.plan->form == ValuePlan::Name && !t.plan->argumentForm)
        if (Entry *e = variableOf(*t.plan))
            return e->value.number().value_or(0);
    return cellValueOf(t.operand, t.plan).number().value_or(0);
}

Entry *findVariableWritten(const QString &name, const ValuePlan *plan)
{
    // A text that is not a name (a number, a sum) names a variable only in
    // odd programs, but it may: its plan keeps the answer like a name's.
    if (isBareName(plan) || (plan && plan->form != ValuePlan::Name && !plan->folded.isEmpty()))
        return variableOf(*plan);
    return findVariable(name);
}

Entry *findVariableWritten(const QString &name)
{
    return findVariableWritten(name, cachedPlan(name));
}

Value evaluateCell(const QString &text, const ValuePlan *plan)
{
    if (!plan)
        return evaluateCell(text);
    return cellValueOf(text, plan);
}

double variableNumber(const QString &target, const ValuePlan *plan)
{
    if (isBareName(plan)) {
        Entry *e = variableOf(*plan);
        return e ? e->value.toNumber() : 0;
    }
    return toNumber(getVariableWithIndex(target).value_or(QString()));
}

double variableNumber(const QString &target)
{
    return variableNumber(target, cachedPlan(target));
}

void assign(const QString &target, const Value &value)
{
    assign(target, value, cachedPlan(target));
}

double evaluateNumber(const QString &text)
{
    return toNumber(evaluate(text));
}

QString evaluateWithTable(int table, const QString &text)
{
    QHash<QString, QString> constants;
    for (const auto &row : resourceTable(table))
        if (!constants.contains(row.first))
            constants.insert(row.first, row.second);
    Runtime &r = rt();
    const QHash<QString, QString> *saved = r.namedConstants;
    r.namedConstants = &constants;
    const QString v = evaluate(text);
    r.namedConstants = saved;
    return v;
}

void assign(const QString &target, const QString &value)
{
    qsizetype open = target.indexOf(u'（');
    if (open < 0)
        open = target.indexOf(u'(');
    if (open >= 0) {
        qsizetype close = target.lastIndexOf(u'）');
        if (close < 0)
            close = target.lastIndexOf(u')');
        if (close < 0 || close < open) {
            reportError(Err::NoClosingParen, Icon::Information, target);
            return;
        }
        const QString name = target.left(open);
        const QString index = target.mid(open + 1, close - open - 1);
        Entry *home = findVariable(name);
        Value current = home ? home->value : Value(getVariable(name).value_or(QString()));
        const quint64 before = TableChanges::serial;
        const QStringList pieces = bindArguments(index, true);
        const QString first = pieces.value(0);
        QString result;
        if (!isNumeric(first)) {
            storeDictionaryItem(name, home, before, std::move(current), first, value);
            return;
        } else {
            qint64 row = -1, col;
            if (pieces.size() < 2) {
                col = indexNumber(first) - 1;
            } else {
                row = indexNumber(first) - 1;
                col = indexNumber(pieces[1]) - 1;
                if (row < -1) {
                    reportError(Err::NegativeIndex, Icon::Information, target);
                    return;
                }
                if (row == -1) // index 0 names no row
                    return;
            }
            if (row < 0 && storeListItem(name, home, before, current, col, value))
                return;
            bool ok = true;
            result = setCell(target, current, row, col, value, ok);
            if (!ok)
                return;
        }
        storeVariable(name, result.isEmpty() ? value : result);
        return;
    }
    QString name = target;
    QString current;
    if (target.contains(u'の')) {
        int at = findLastOutsideBrackets(target, u"の");
        while (at > 0) {
            const QString left = target.left(at);
            const QString after = target.mid(at + 1);
            const bool quotedKey =
                after.size() >= 2 && isInsideBrackets(after, 1, QStringView(u"「［"), QStringView(u"」］"));
            Entry *home = findVariable(left);
            if (quotedKey || home) {
                Value base = home ? home->value : Value(getVariable(left).value_or(QString()));
                const quint64 before = TableChanges::serial;
                const QString key = evaluate(after);
                storeDictionaryItem(left, home, before, std::move(base), key, value);
                return;
            }
            at = findLastOutsideBrackets(target, u"の", at - 1);
        }
    }
    storeVariable(name, current.isEmpty() ? value : current);
}

} // namespace zem
