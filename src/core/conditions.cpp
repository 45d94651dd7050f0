#include "conditions.h"

#include <unordered_map>

#include "buffermemo.h"
#include "errors.h"
#include "runtime.h"
#include "services/brackets.h"
#include "services/numbers.h"
#include "services/paths.h"
#include "services/regex.h"
#include "services/width.h"
#include "ui.h"
#include "values.h"

#include <cmath>

#include <QFileInfo>

#include <optional>

namespace zem {
namespace {

// The kind tests, chosen by a kind word in double quotes as the object.
enum Kind : int {
    KindExists = 10,
    KindUpperCase = 11,
    KindLowerCase = 12,
    KindHiragana = 13,
    KindKatakana = 14,
    KindHalfWidth = 15,
    KindFullWidth = 16,
    KindNumber = 17,
    KindText = 18,
    KindPattern = 19,
    KindObject = 20,
    KindEmpty = 21,
    KindFile = 101,
    KindFolder = 102,
};

struct Word {
    QStringView word;
    int code;
};

// Tried in this order: the first word the condition ends with wins.
constexpr Word kPredicateWords[] = {
    {u"より上", CmpGreater},   {u"より大きい", CmpGreater}, {u"より下", CmpLess},
    {u"より小さい", CmpLess},  {u"未満", CmpLess},          {u"以上", CmpGreaterOrEqual},
    {u"以下", CmpLessOrEqual}, {u"でない", CmpNotEqual},
};

// Tried in this order: the two-character signs before the one-character signs
// they begin with.
constexpr Word kSigns[] = {
    {u"＞＝", CmpGreaterOrEqual},
    {u"≧", CmpGreaterOrEqual},
    {u"＜＝", CmpLessOrEqual},
    {u"≦", CmpLessOrEqual},
    {u"＜＞", CmpNotEqual},
    {u"！＝", CmpNotEqual},
    {u"≠", CmpNotEqual},
    {u"＞", CmpGreater},
    {u"＜", CmpLess},
    {u"＝", CmpEqual},
    {u">=", CmpGreaterOrEqual},
    {u"<=", CmpLessOrEqual},
    {u"<>", CmpNotEqual},
    {u"!=", CmpNotEqual},
    {u">", CmpGreater},
    {u"<", CmpLess},
    {u"=", CmpEqual},
};

// Searched in a copy whose full-width spaces are blanks.
constexpr QStringView kTopicParticles[] = {u"は、", u"は ", u"が ", u"が、"};

constexpr Word kKindWords[] = {
    {u"存在する", KindExists},     {u"ファイル", KindFile},    {u"フォルダ", KindFolder},
    {u"大文字", KindUpperCase},    {u"小文字", KindLowerCase}, {u"ひらがな", KindHiragana},
    {u"カタカナ", KindKatakana},   {u"半角", KindHalfWidth},   {u"全角", KindFullWidth},
    {u"数字", KindNumber},         {u"数値", KindNumber},      {u"文字", KindText},
    {u"オブジェクト", KindObject}, {u"空", KindEmpty},
};

QString withBlanks(QString text)
{
    return text.replace(QChar(0x3000), u' ');
}

bool isDoubleQuote(QChar c)
{
    return c == u'"' || c == u'”';
}

// The text between the double quotes of [object], or nullopt when it is not
// written in double quotes.
std::optional<QString> quotedWord(const QString &object)
{
    const QString t = trimBlanks(object);
    if (t.size() >= 2 && isDoubleQuote(t.front()) && isDoubleQuote(t.back()))
        return t.mid(1, t.size() - 2);
    return std::nullopt;
}

int kindCode(const QString &word)
{
    for (const Word &k : kKindWords)
        if (word == k.word)
            return k.code;
    return KindPattern;
}

// The program's path [path] as this system's file-system entry.
QFileInfo fileSystemEntry(const QString &path)
{
    return QFileInfo(paths::toNative(path));
}

bool isFolder(QString path)
{
    if (path.endsWith(u'\\'))
        path.chop(1);
    return !path.isEmpty() && fileSystemEntry(path).isDir();
}

bool namesObject(const QString &name)
{
    ObjectHooks *objects = rt().objects;
    return objects && objects->isObject(name);
}

// A character that takes one byte in the ANSI code page: ASCII or half-width katakana.
bool hasHalfWidthCharacter(QStringView v)
{
    for (QChar c : v)
        if (c.unicode() < 0x80 || (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F))
            return true;
    return false;
}

bool onlyCharactersIn(QStringView v, char16_t first, char16_t last)
{
    for (QChar c : v)
        if (c.unicode() < first || c.unicode() > last)
            return false;
    return true;
}

// The pattern test: [pattern] as a regular expression, ignoring case; when it
// does not match, as a wildcard pattern. A pattern the engine refuses reports
// error 38.
bool matchesPattern(const QString &v, QString pattern)
{
    if (auto value = getVariableWithIndex(pattern))
        pattern = *value;
    int failure = kRegexOk;
    if (regexTest(v, pattern, RegexOption::IgnoreCase, failure))
        return true;
    if (failure != kRegexOk) {
        reportError(Err::BadPattern, Icon::Warning, QString::number(failure));
        return false;
    }
    // NOTE: a wildcard pattern that is malformed (an unclosed "[") only means no
    // match: the regular expression was valid and has already answered.
    return wildcardMatch(v, pattern).value_or(false);
}

bool kindTest(const QString &v, const QString &word, int kind)
{
    switch (kind) {
    case KindExists:
        return !v.isEmpty() && fileSystemEntry(v).exists();
    case KindFile:
        return !v.isEmpty() && fileSystemEntry(v).isFile();
    case KindFolder:
        return isFolder(v);
    case KindUpperCase:
        return hasHalfWidthCharacter(v) && v == v.toUpper() && !isNumeric(v);
    case KindLowerCase:
        return hasHalfWidthCharacter(v) && v == v.toLower() && !isNumeric(v);
    case KindHiragana:
        return onlyCharactersIn(v, u'ぁ', u'ん');
    case KindKatakana:
        return onlyCharactersIn(v, u'ァ', u'ヶ');
    case KindHalfWidth:
        return !v.isEmpty() && v == toHalfWidth(v);
    case KindFullWidth:
        return !v.isEmpty() && v == toFullWidth(v);
    case KindNumber:
        return isNumeric(v);
    case KindText:
        return !isNumeric(v);
    case KindObject:
        return namesObject(v);
    case KindEmpty:
        return v.isEmpty();
    default:
        return matchesPattern(v, word);
    }
}

QString numericText(const QString &text)
{
    return numberToText(parseNumber(text).value_or(0));
}

bool isEmptyOrNumber(const QString &text)
{
    return text.isEmpty() || isNumeric(text);
}

// Texts that differ but are both numbers compare by value ("５", "5.0" and
// "5" are equal); an empty subject counts as 0 against a number.
void normaliseNumbers(QString &v, QString &o)
{
    if (v == o || !isNumeric(o) || !isEmptyOrNumber(v))
        return;
    v = numericText(v);
    o = numericText(o);
}

// [x] against [y] by an order code (より上, より下, 以上, 以下).
bool inOrder(double x, double y, int code)
{
    switch (code) {
    case CmpGreater:
        return x > y;
    case CmpLess:
        return x < y;
    case CmpGreaterOrEqual:
        return x >= y;
    default:
        return x <= y;
    }
}

bool compareNumbers(const QString &v, const QString &o, int code)
{
    const auto x = parseNumber(v);
    const auto y = parseNumber(o);
    if (!x || !y)
        return true; /* nothing to compare */
    return inOrder(*x, *y, code);
}

// A bound that is no number does not restrict; a subject that is none lies in
// no restricted range.
bool inRange(const QString &v, const QString &low, const QString &high)
{
    const auto lo = parseNumber(low);
    const auto hi = parseNumber(high);
    if (!lo && !hi)
        return true;
    const auto x = parseNumber(v);
    return x && (!lo || *lo <= *x) && (!hi || *x <= *hi);
}

bool isEither(QString v, QString first, QString second)
{
    if (isEmptyOrNumber(first) && isEmptyOrNumber(second)) {
        if (isEmptyOrNumber(v))
            v = numericText(v);
        first = numericText(first);
        second = numericText(second);
    }
    return v == first || v == second;
}

struct Found {
    int at = -1;
    const Word *word = nullptr;
};

// The first of [words], in their order, that stands in [text] outside brackets.
Found findFirstSign(const QString &text)
{
    for (const Word &w : kSigns)
        if (const int at = findOutsideBrackets(text, w.word); at >= 0)
            return {at, &w};
    return {};
}

// Full-width spaces count as blanks after a particle.
int findTopicParticle(const QString &text)
{
    const QString blanked = withBlanks(text);
    for (QStringView particle : kTopicParticles)
        if (const int at = findOutsideBrackets(blanked, particle); at >= 0)
            return at;
    return -1;
}

struct Group {
    int open = -1;
    int close = -1;
};

// The first ［ outside 「」, （） and () from [from], and the first ］ after it
// outside those; open is -1 when there is no such pair.
Group findGroup(QStringView text, int from)
{
    int quote = 0, wide = 0, narrow = 0, open = -1;
    for (int i = from; i < int(text.size()); ++i) {
        switch (text[i].unicode()) {
        case u'「':
            ++quote;
            break;
        case u'」':
            --quote;
            break;
        case u'（':
            ++wide;
            break;
        case u'）':
            --wide;
            break;
        case u'(':
            ++narrow;
            break;
        case u')':
            --narrow;
            break;
        case u'［':
            if (open < 0 && quote <= 0 && wide <= 0 && narrow <= 0)
                open = i;
            break;
        case u'］':
            if (open >= 0 && quote <= 0 && wide <= 0 && narrow <= 0)
                return {open, i};
            break;
        default:
            break;
        }
    }
    return {};
}

} // namespace

int takePredicateWord(QString &text)
{
    for (const Word &p : kPredicateWords) {
        if (text.endsWith(p.word)) {
            text.chop(p.word.size());
            while (text.endsWith(u' ') || text.endsWith(QChar(0x3000)))
                text.chop(1);
            return p.code;
        }
    }
    return CmpEqual;
}

bool evaluateCondition(const QString &text, bool anyOf)
{
    // Most conditions have no groups: known so, they skip the search.
    static BufferMemo<bool> groupless;
    if (groupless.find(text))
        return evaluateSimpleCondition(text);
    Group group = findGroup(text, 0);
    if (group.open < 0) {
        if (text.size() <= 1024) // a kept text stays alive: only short ones
            groupless.keep(text, true);
        return evaluateSimpleCondition(text);
    }
    // NOTE: one group around the whole condition is the condition inside it;
    // taken as it stands, its topic particle would sit inside the brackets and
    // the condition could not be read.
    if (group.open == 0 && group.close == int(text.size()) - 1)
        return evaluateSimpleCondition(text.mid(1, group.close - 1));
    bool anyTrue = false;
    while (group.open >= 0) {
        const bool holds = evaluateSimpleCondition(text.mid(group.open + 1, group.close - group.open - 1));
        if (holds == anyOf) /* the first true one decides any-of, the first false one all-of */
            return holds;
        anyTrue = anyTrue || holds;
        group = findGroup(text, group.close + 1);
    }
    return anyTrue;
}

namespace {

// How a simple condition text splits; found once per distinct text and code.
struct ConditionSplit {
    bool readable = false;
    QString subject;
    QString object;
    int code = CmpEqual;
    // Found on first use: a plain comparison (no kind word, range or
    // either-or) and the value plans of its two sides.
    mutable bool shapeKnown = false;
    mutable bool plain = false;
    mutable const ValuePlan *subjectPlan = nullptr;
    mutable const ValuePlan *objectPlan = nullptr;
};

ConditionSplit splitCondition(const QString &text, int code)
{
    ConditionSplit split;
    QString c = text;
    if (const int predicate = takePredicateWord(c); predicate != CmpEqual)
        code = predicate;
    if (const int at = findTopicParticle(c); at >= 0) {
        split = {true, c.left(at), c.mid(at + 2), code};
    } else if (code == CmpEqual || code == CmpNotEqual) {
        if (const Found sign = findFirstSign(c); sign.word)
            split = {true, c.left(sign.at), c.mid(sign.at + sign.word->word.size()), sign.word->code};
    }
    return split;
}

struct SplitKey {
    QString text;
    int code;
    bool operator==(const SplitKey &o) const { return code == o.code && text == o.text; }
};

struct SplitKeyHash {
    size_t operator()(const SplitKey &k) const noexcept { return qHash(k.text) ^ size_t(k.code); }
};

// The kept split of [text], or nullptr for texts not worth keeping.
const ConditionSplit *cachedSplit(const QString &text, int code)
{
    // Node-based: a split stays where it is while nested conditions add others.
    // Never emptied: the memo points into it.
    static std::unordered_map<SplitKey, ConditionSplit, SplitKeyHash> cache;
    using Node = std::pair<const SplitKey, ConditionSplit>;
    static BufferMemo<const Node *> memo;
    if (const Node *const *known = memo.find(text); known && (*known)->first.code == code)
        return &(*known)->second;
    const SplitKey key{text, code};
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (text.size() > 512 || cache.size() > 100000)
            return nullptr;
        it = cache.emplace(key, splitCondition(text, code)).first;
    }
    memo.keep(text, &*it);
    return &it->second;
}

} // namespace

namespace {

// The shape of a comparison's object text, found once per distinct text.
struct ObjectShape {
    std::optional<QString> word; // a quoted kind word
    int from = -1;               // " から "
    int either = -1;             // " または "
};

ObjectShape shapeOf(const QString &object)
{
    ObjectShape shape;
    shape.word = quotedWord(object);
    const QString blanked = withBlanks(object);
    // NOTE: " から " and " または " count outside brackets only, so that a
    // quoted text holding them is still one value.
    shape.from = findOutsideBrackets(blanked, u" から ");
    if (shape.from < 0)
        shape.either = findOutsideBrackets(blanked, u" または ");
    return shape;
}

ObjectShape cachedShape(const QString &object)
{
    static QHash<QString, ObjectShape> cache;
    auto it = cache.constFind(object);
    if (it != cache.constEnd())
        return *it;
    ObjectShape shape = shapeOf(object);
    if (object.size() <= 512 && cache.size() < 100000)
        cache.insert(object, shape);
    return shape;
}

} // namespace

namespace {

// The comparison of two values once the object is evaluated (or is a kind word).
bool compareTexts(QString v, QString o, int code, const std::optional<QString> &word = std::nullopt)
{
    normaliseNumbers(v, o);
    switch (code) {
    case CmpEqual:
        return v == o;
    case CmpNotEqual:
        return v != o;
    case CmpGreater:
    case CmpLess:
    case CmpGreaterOrEqual:
    case CmpLessOrEqual:
        return compareNumbers(v, o, code);
    default:
        break;
    }
    if (word)
        return kindTest(v, *word, code);
    return false;
}

// A whole number whose text is its digits: numbers that compare as their
// texts would.
bool isPlainWhole(double x)
{
    return std::fabs(x) < 1e15 && x == double(qint64(x)); // the cast is exact below 10^15
}

} // namespace

bool compareValues(const QString &subject, const QString &object, int code)
{
    QString v = subject;
    QString o = object;
    const ObjectShape shape = cachedShape(object);
    const std::optional<QString> &word = shape.word;
    if (word)
        code = kindCode(*word);
    if (shape.from >= 0)
        return inRange(v, evaluate(object.left(shape.from)), evaluate(object.mid(shape.from + 4)));
    if (shape.either >= 0)
        return isEither(v, evaluate(object.left(shape.either)), evaluate(object.mid(shape.either + 5)));
    if (!word)
        o = evaluate(object);
    return compareTexts(v, o, code, word);
}

bool evaluateSimpleCondition(const QString &text, int code)
{
    std::optional<ConditionSplit> own;
    const ConditionSplit *kept = cachedSplit(text, code);
    const ConditionSplit &split = kept ? *kept : own.emplace(splitCondition(text, code));
    if (!split.readable) {
        reportError(Err::BadCondition, Icon::Information, text);
        return false;
    }
    if (!split.shapeKnown) {
        const ObjectShape shape = cachedShape(split.object);
        split.plain = !shape.word && shape.from < 0 && shape.either < 0 && split.code <= CmpLessOrEqual;
        split.subjectPlan = planOf(split.subject);
        split.objectPlan = planOf(split.object);
        split.shapeKnown = true;
    }
    if (!split.plain)
        return compareValues(evaluate(split.subject), split.object, split.code);
    // Two whole numbers compare as numbers without being written as texts.
    const Value v = evaluateCell(split.subject, split.subjectPlan);
    const Value o = evaluateCell(split.object, split.objectPlan);
    const auto x = v.number();
    const auto y = x ? o.number() : std::nullopt;
    if (!x || !y || !isPlainWhole(*x) || !isPlainWhole(*y))
        return compareTexts(v, o, split.code);
    if (split.code == CmpEqual)
        return *x == *y;
    if (split.code == CmpNotEqual)
        return *x != *y;
    return inOrder(*x, *y, split.code);
}

} // namespace zem
