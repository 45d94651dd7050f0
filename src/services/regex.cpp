#include "regex.h"

#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace zem {
namespace {

// PCRE2 gives up after this many backtracking steps, so that a pattern such as
// ^(a+)+$ against a long non-matching text fails at once instead of freezing
// the program; ordinary patterns stay far below it.
const QString kMatchLimit = QStringLiteral("(*LIMIT_MATCH=1000000)");
constexpr qsizetype kCacheSize = 32;

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

bool isAsciiLetter(char16_t u)
{
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool hexDigitsAt(QStringView p, qsizetype at, qsizetype count)
{
    if (at + count > p.size())
        return false;
    for (qsizetype k = 0; k < count; ++k)
        if (!isHexDigit(p[at + k]))
            return false;
    return true;
}

// Appends the escape that starts at [i] (a backslash) in PCRE2's spelling and
// returns the position of its last character. Letters the pattern language
// does not know are themselves there, while PCRE2 gives them meanings (\A,
// \h, \Q ...) or rejects them (\u, \i ...).
qsizetype translateEscape(QStringView p, qsizetype i, QString &out)
{
    const char16_t c = p[i + 1].unicode();
    if (c == u'u') {
        if (hexDigitsAt(p, i + 2, 4)) {
            out += QStringLiteral("\\x{");
            out += p.mid(i + 2, 4);
            out += u'}';
            return i + 5;
        }
        out += u'u';
        return i + 1;
    }
    if (c == u'x') {
        if (hexDigitsAt(p, i + 2, 2)) {
            out += p.mid(i, 4);
            return i + 3;
        }
        out += u'x';
        return i + 1;
    }
    if (c == u'v') { /* vertical tab, not PCRE2's class of vertical blanks */
        out += QStringLiteral("\\x0B");
        return i + 1;
    }
    static const QString kKnown = QStringLiteral("bBcdDfnrsStwW");
    if (isAsciiLetter(c) && !kKnown.contains(QChar(c)))
        out += QChar(c);
    else
        out += p.mid(i, 2);
    return i + 1;
}

// The pattern in PCRE2's dialect. Besides escapes: "$" ends the text only (in
// PCRE2 it would also match before a final line feed), "[]" matches nothing and
// "[^]" any character, and "[" inside a list is plain (no POSIX classes).
QString translatePattern(QStringView p)
{
    QString out;
    out.reserve(p.size() + 8);
    bool inList = false;
    const qsizetype n = p.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = p[i];
        if (c == u'\\' && i + 1 < n) {
            i = translateEscape(p, i, out);
        } else if (inList) {
            if (c == u']')
                inList = false;
            out += c == u'[' ? QStringLiteral("\\[") : QString(c);
        } else if (c == u'[') {
            if (p.mid(i).startsWith(u"[]")) {
                out += QStringLiteral("(?!)");
                i += 1;
            } else if (p.mid(i).startsWith(u"[^]")) {
                out += QStringLiteral("[\\s\\S]");
                i += 2;
            } else {
                inList = true;
                out += c;
            }
        } else if (c == u'$') {
            out += QStringLiteral("\\z");
        } else {
            out += c;
        }
    }
    return out;
}

struct CachedPattern {
    QString pattern;
    bool ignoreCase = false;
    QRegularExpression compiled;
};

// The compiled form of [pattern], from a small cache of the most recently used
// ones (a loop tests the same few patterns again and again).
QRegularExpression compiledPattern(const QString &pattern, bool ignoreCase)
{
    thread_local std::vector<CachedPattern> cache;
    for (size_t k = 0; k < cache.size(); ++k) {
        if (cache[k].ignoreCase == ignoreCase && cache[k].pattern == pattern) {
            std::rotate(cache.begin(), cache.begin() + qsizetype(k), cache.begin() + qsizetype(k) + 1);
            return cache.front().compiled;
        }
    }
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (ignoreCase)
        options |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression compiled(kMatchLimit + translatePattern(pattern), options);
    compiled.optimize();
    if (qsizetype(cache.size()) == kCacheSize)
        cache.pop_back();
    cache.insert(cache.begin(), CachedPattern{pattern, ignoreCase, std::move(compiled)});
    return cache.front().compiled;
}

// [text] with unpaired surrogates replaced by U+FFFD, which PCRE2 would
// refuse; the length and so every position stay the same.
QString matchableText(const QString &text)
{
    if (text.isValidUtf16())
        return text;
    QString out = text;
    const qsizetype n = out.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = out[i];
        if (c.isHighSurrogate() && i + 1 < n && out[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return out;
}

// 2 for a surrogate pair at [at], else 1 (PCRE2 cannot start inside a pair).
qsizetype characterSize(const QString &text, qsizetype at)
{
    return at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate() ? 2 : 1;
}

struct Span {
    qsizetype start = 0;
    qsizetype length = 0;
};

// The match and group spans of the first match (every match with Global) of
// [pattern] in [text]; each inner list holds the whole match first.
std::vector<std::vector<Span>> findMatches(const QString &text, const QString &pattern, RegexOptions options,
                                           int &failure)
{
    failure = kRegexOk;
    const QRegularExpression re = compiledPattern(pattern, options.testFlag(RegexOption::IgnoreCase));
    if (!re.isValid()) {
        failure = kRegexBadPattern;
        return {};
    }
    const QString subject = matchableText(text);
    std::vector<std::vector<Span>> found;
    auto take = [&](const QRegularExpressionMatch &m) {
        if (!m.isValid()) { /* gave up at the limit */
            failure = kRegexTooComplex;
            return false;
        }
        if (!m.hasMatch())
            return false;
        std::vector<Span> spans;
        for (int g = 0; g <= re.captureCount(); ++g)
            spans.push_back({m.capturedStart(g), m.capturedLength(g)});
        found.push_back(std::move(spans));
        return true;
    };
    // Qt's global iterator hides a match that gave up, so the search goes on
    // by hand: after an empty match, from the next character.
    qsizetype offset = 0;
    while (offset <= subject.size()) {
        const QRegularExpressionMatch m = re.match(subject, offset);
        if (!take(m) || !options.testFlag(RegexOption::Global))
            break;
        const qsizetype end = m.capturedEnd(0);
        offset = end > m.capturedStart(0) ? end : end + characterSize(subject, end);
    }
    if (failure != kRegexOk)
        return {};
    return found;
}

QString spanText(const QString &text, Span s)
{
    return s.start < 0 ? QString() : text.mid(s.start, s.length);
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// [replacement] with its "$" forms filled in from one match; a "$" that forms
// none of them is itself. "$12" names group 12 when there are that many groups,
// else group 1 followed by "2".
void appendExpanded(QString &out, const QString &replacement, const QString &text,
                    const std::vector<Span> &spans)
{
    const qsizetype n = replacement.size();
    const int groups = int(spans.size()) - 1;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = replacement[i];
        if (c != u'$' || i + 1 == n) {
            out += c;
            continue;
        }
        const QChar next = replacement[i + 1];
        if (next == u'$') {
            out += u'$';
            ++i;
        } else if (next == u'&') {
            out += spanText(text, spans[0]);
            ++i;
        } else if (next == u'`') {
            out += text.left(spans[0].start);
            ++i;
        } else if (next == u'\'') {
            out += text.mid(spans[0].start + spans[0].length);
            ++i;
        } else if (isAsciiDigit(next)) {
            const int one = next.unicode() - u'0';
            const int two = i + 2 < n && isAsciiDigit(replacement[i + 2])
                                ? one * 10 + (replacement[i + 2].unicode() - u'0')
                                : 0;
            if (two >= 1 && two <= groups) {
                out += spanText(text, spans[size_t(two)]);
                i += 2;
            } else if (one >= 1 && one <= groups) {
                out += spanText(text, spans[size_t(one)]);
                i += 1;
            } else {
                out += c;
            }
        } else {
            out += c;
        }
    }
}

// One element of a wildcard pattern; a list holds inclusive ranges.
struct WildcardToken {
    enum Kind { AnyRun, AnyOne, Digit, Literal, List } kind = Literal;
    char16_t literal = 0;
    bool negated = false;
    std::vector<std::pair<char16_t, char16_t>> ranges = {};
};

bool tokenMatches(const WildcardToken &t, char16_t c)
{
    switch (t.kind) {
    case WildcardToken::AnyOne:
        return true;
    case WildcardToken::Digit:
        return c >= u'0' && c <= u'9';
    case WildcardToken::Literal:
        return c == t.literal;
    case WildcardToken::List: {
        bool in = false;
        for (const auto &[low, high] : t.ranges)
            in = in || (c >= low && c <= high);
        return in != t.negated;
    }
    case WildcardToken::AnyRun:
        break;
    }
    return false;
}

// Reads the list that opens at [i]; returns the position of its "]", or -1
// when the list is malformed.
qsizetype parseList(QStringView p, qsizetype i, std::vector<WildcardToken> &tokens)
{
    WildcardToken t{WildcardToken::List};
    qsizetype k = i + 1;
    if (k < p.size() && p[k] == u'!') {
        t.negated = true;
        ++k;
    }
    for (; k < p.size() && p[k] != u']'; ++k) {
        const char16_t low = p[k].unicode();
        if (k + 2 < p.size() && p[k + 1] == u'-' && p[k + 2] != u']') {
            const char16_t high = p[k + 2].unicode();
            if (high < low)
                return -1; /* descending range */
            t.ranges.emplace_back(low, high);
            k += 2;
        } else {
            t.ranges.emplace_back(low, low);
        }
    }
    if (k == p.size())
        return -1;                      /* unclosed */
    if (t.negated || !t.ranges.empty()) // "[]" stands for nothing at all
        tokens.push_back(std::move(t));
    return k;
}

} // namespace

bool regexTest(const QString &text, const QString &pattern, RegexOptions options, int &failure)
{
    options.setFlag(RegexOption::Global, false);
    return !findMatches(text, pattern, options, failure).empty();
}

QString regexReplace(const QString &text, const QString &pattern, const QString &replacement,
                     RegexOptions options, int &failure)
{
    const auto found = findMatches(text, pattern, options, failure);
    if (found.empty())
        return text;
    QString out;
    qsizetype done = 0;
    for (const auto &spans : found) {
        out += QStringView(text).mid(done, spans[0].start - done);
        appendExpanded(out, replacement, text, spans);
        done = spans[0].start + spans[0].length;
    }
    out += QStringView(text).mid(done);
    return out;
}

QList<RegexMatch> regexExecute(const QString &text, const QString &pattern, RegexOptions options,
                               int &failure)
{
    QList<RegexMatch> matches;
    for (const auto &spans : findMatches(text, pattern, options, failure)) {
        RegexMatch m;
        m.value = spanText(text, spans[0]);
        m.position = spans[0].start;
        for (size_t g = 1; g < spans.size(); ++g)
            m.subMatches << spanText(text, spans[g]);
        matches << m;
    }
    return matches;
}

std::optional<bool> wildcardMatch(QStringView text, QStringView pattern)
{
    std::vector<WildcardToken> tokens;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'[') {
            i = parseList(pattern, i, tokens);
            if (i < 0)
                return std::nullopt;
        } else if (c == u'*') {
            if (tokens.empty() || tokens.back().kind != WildcardToken::AnyRun)
                tokens.push_back({WildcardToken::AnyRun});
        } else if (c == u'?') {
            tokens.push_back({WildcardToken::AnyOne});
        } else if (c == u'#') {
            tokens.push_back({WildcardToken::Digit});
        } else {
            tokens.push_back({WildcardToken::Literal, c.unicode()});
        }
    }
    // Every token but "*" takes exactly one character, so on a mismatch it is
    // enough to let the last "*" take one character more and go on from there.
    const size_t count = tokens.size();
    size_t t = 0, star = count;
    qsizetype s = 0, starText = 0;
    while (s < text.size()) {
        if (t < count && tokens[t].kind == WildcardToken::AnyRun) {
            star = t++;
            starText = s;
        } else if (t < count && tokenMatches(tokens[t], text[s].unicode())) {
            ++t;
            ++s;
        } else if (star < count) {
            t = star + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    while (t < count && tokens[t].kind == WildcardToken::AnyRun)
        ++t;
    return t == count;
}

} // namespace zem
