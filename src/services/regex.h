#pragma once
// Regular expressions in the pattern language programs are written in (the
// JScript dialect), on PCRE2, and the wildcard match of the "Like" kind.
//
// Positions are 0-based UTF-16 offsets. Nothing here reports: a failure comes
// back as a number above 5000 for the caller to report.
#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zem {

enum class RegexOption : unsigned {
    None = 0,
    IgnoreCase = 1, // letters match in either case, full-width ones included
    Global = 2,     // every match instead of the first
};
Q_DECLARE_FLAGS(RegexOptions, RegexOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(RegexOptions)

// Failure numbers handed to callers.
constexpr int kRegexOk = 0;
constexpr int kRegexBadPattern = 5017; // the pattern cannot be compiled
constexpr int kRegexTooComplex = 5018; // the match gave up at the backtracking limit

struct RegexMatch {
    QString value;
    qsizetype position = 0;
    // The texts of the parenthesised groups in order; a group that took no
    // part in the match gives the empty text.
    QStringList subMatches;
};

// Returns true if [pattern] occurs in [text]. On failure [failure] gets its
// number and the result is false; otherwise [failure] is kRegexOk.
bool regexTest(const QString &text, const QString &pattern, RegexOptions options, int &failure);

// Returns [text] with the first match of [pattern] (every match with Global)
// replaced by [replacement], in which "$1".."$99" stand for a group, "$&" for
// the match, "$`" and "$'" for the text before and after it, and "$$" for "$".
// On failure [failure] gets its number and [text] comes back unchanged.
QString regexReplace(const QString &text, const QString &pattern, const QString &replacement,
                     RegexOptions options, int &failure);

// The matches of [pattern] in [text] in text order (only the first without
// Global). On failure [failure] gets its number and the list is empty.
QList<RegexMatch> regexExecute(const QString &text, const QString &pattern, RegexOptions options,
                               int &failure);

// The wildcard match of [text] against the whole of [pattern]: "*" any run of
// characters, "?" one character, "#" one digit 0-9, "[list]" one character of
// the list, "[!list]" one character not in it (ranges such as a-z; "-" first
// or last is literal). Letter case matters. nullopt for a malformed pattern
// (an unclosed list or a descending range).
std::optional<bool> wildcardMatch(QStringView text, QStringView pattern);

} // namespace zem
