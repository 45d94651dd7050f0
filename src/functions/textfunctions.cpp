// Text functions: cutting, editing, converting, counting and searching.
#include "handlers.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/values.h"
#include "services/ansicodec.h"
#include "services/brackets.h"
#include "services/items.h"
#include "services/numbers.h"
#include "services/readings.h"
#include "services/regex.h"
#include "services/textconversion.h"
#include "services/textroutines.h"

#include <algorithm>
#include <cmath>

namespace zem::functions {
namespace {

// Lines are separated by CR-LF pairs only; a lone LF does not start a line in oneLine or
// lineCount.
const QString kCrLf = QStringLiteral("\r\n");

Qt::CaseSensitivity caseOption(const QString &word)
{
    // Only the exact word "区別しない" ignores case. Any other word, an empty one included, matches
    // case-sensitively.
    return word == u"区別しない" ? Qt::CaseInsensitive : Qt::CaseSensitive;
}

void reportNegative(const QString &argument)
{
    reportError(Err::NegativeNumber, Icon::Information, argument);
}

// A whole number of characters from a number read by evaluateNumber; nullopt
// after the overflow report when it does not fit.
std::optional<qsizetype> wholeCount(double value)
{
    // The overflow has already been reported when nullopt comes back, so callers return an empty
    // text without a further report.
    const std::optional<int32_t> n = checkedInt32(value);
    if (!n)
        return std::nullopt;
    return qsizetype(*n);
}

// An option word written as it is, also when it is quoted.
QString optionWord(const QString &raw)
{
    const QString word = trimBlanks(raw);
    // Only one enclosing pair of 「」 is removed: 「左」 reads as 左.
    if (word.size() >= 2 && word.startsWith(u'「') && word.endsWith(u'」'))
        return word.mid(1, word.size() - 2);
    return word;
}

RegexOptions regexOptions(const QString &caseWord, const QString &firstOnlyWord)
{
    RegexOptions options;
    // The pattern functions read their case word the other way round from
    // every other search: "区別する" matches letters in either case, and
    // anything else, "区別しない" included, keeps them apart. The word reads
    // backwards, but programs written for these two functions rely on it.
    if (caseWord == u"区別する")
        options |= RegexOption::IgnoreCase;
    // All matches are taken unless the word is exactly "先頭のみ".
    if (firstOnlyWord != u"先頭のみ")
        options |= RegexOption::Global;
    return options;
}

// The failure codes other than these two give an empty text, which patternExtract appends after
// the code and a colon.
QString regexFailureText(int failure)
{
    switch (failure) {
    case kRegexBadPattern:
        return ownText(Err::RegexSyntax);
    case kRegexTooComplex:
        return ownText(Err::RegexTooComplex);
    default:
        return QString();
    }
}

// One value read as a number; nullopt for a text that is no number.
std::optional<double> numberValue(const QString &args)
{
    return parseNumber(evaluate(args));
}

} // namespace

// Cutting --------------------------------------------------------------------

QString textLeft(const QString &args, const Entry &)
{
    QString text;
    int32_t count = 0;
    // Evaluated binding evaluates each piece and fills the variables in the order listed. A zero
    // count gives an empty text without a report.
    bindArguments(args, Binding::Evaluated, {text, count});
    if (count < 0) {
        reportNegative(QString::number(count));
        return QString();
    }
    return text.left(count);
}

QString textRight(const QString &args, const Entry &)
{
    QString text;
    int32_t count = 0;
    bindArguments(args, Binding::Evaluated, {text, count});
    if (count < 0) {
        reportNegative(QString::number(count));
        return QString();
    }
    return text.right(count);
}

QString textMiddle(const QString &args, const Entry &)
{
    QString text;
    int32_t start = 0, length = 0;
    // The number of pieces decides whether a length is bound. With fewer than two pieces, the
    // result is empty without a report.
    const qsizetype pieces = argumentPieces(args).size();
    if (pieces >= 3)
        bindArguments(args, Binding::Evaluated, {text, start, length});
    else if (pieces == 2)
        bindArguments(args, Binding::Evaluated, {text, start});
    else
        return QString();
    // The start is 1-based. Start 0 or less, or a negative length, is out of range; a start past
    // the end just gives an empty text. "abcde" with start 2 and length 3 gives mid(1, 3) = "bcd".
    if (start <= 0 || length < 0) {
        reportError(Err::OutOfRange, Icon::Information);
        return QString();
    }
    if (start > text.size())
        return QString();
    return pieces >= 3 ? text.mid(start - 1, length) : text.mid(start - 1);
}

QString dropFromRight(const QString &args, const Entry &)
{
    QString text;
    int32_t count = 0;
    bindArguments(args, Binding::Evaluated, {text, count});
    return dropRight(text, count);
}

QString oneLine(const QString &args, const Entry &)
{
    QString text;
    int16_t line = 0;
    bindArguments(args, Binding::Evaluated, {text, line});
    if (line < 1)
        return QString();
    qsizetype start = 0;
    for (int i = 1; i < line; ++i) {
        start = text.indexOf(kCrLf, start);
        if (start < 0)
            return QString();
        start += 2;
    }
    const qsizetype end = text.indexOf(kCrLf, start);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

QString cutOut(const QString &args, const Entry &)
{
    // The pieces stay raw: the first must name a variable, the second is a side word or a start,
    // and the third is the count.
    const QStringList pieces = argumentPieces(args);
    const QString name = trimBlanks(pieces.value(0));
    const std::optional<QString> value = name.isEmpty() ? std::nullopt : getVariableWithIndex(name);
    if (!value) {
        reportError(Err::NotVariable, Icon::Information, name);
        return QString();
    }
    const std::optional<qsizetype> count = wholeCount(evaluateNumber(pieces.value(2)));
    if (!count)
        return QString();
    if (*count < 0) {
        reportNegative(QString());
        return QString();
    }
    const QString &text = *value;
    const QString where = trimBlanks(pieces.value(1));
    const QString side = optionWord(where);
    QString result, rest;
    // The words 左 and 右 cut from an end. Any other second piece is evaluated as a 1-based start.
    if (side == u"左") {
        result = text.left(*count);
        rest = text.mid(*count);
    } else if (side == u"右") {
        result = text.right(*count);
        // The max keeps the rest empty, rather than asking for a negative length, when the count
        // exceeds the text.
        rest = text.left(std::max<qsizetype>(text.size() - *count, 0));
    } else {
        const std::optional<qsizetype> start = wholeCount(evaluateNumber(where));
        if (!start)
            return QString();
        if (*start < 0) {
            reportNegative(where);
            return QString();
        }
        if (*start == 0) // no first character to cut at: nothing changes
            return QString();
        // "abcdef" with start 2 and count 3 gives "bcd", and the variable keeps "aef".
        result = text.mid(*start - 1, *count);
        rest = text.left(*start - 1) + text.mid(*start - 1 + *count);
    }
    // The variable is written back only when a piece has been cut. Every error path above leaves
    // it unchanged.
    assign(name, rest);
    return result;
}

QString takeOut(const QString &args, const Entry &)
{
    int32_t number = 0;
    QString text, opening, closing, caseWord;
    bindArguments(args, Binding::Evaluated, {number, text, opening, closing, caseWord});
    // number is the 1-based occurrence of the opening text. nthOccurrence gives 0 when there is no
    // such occurrence.
    if (number <= 0)
        return QString();
    const Qt::CaseSensitivity cs = caseOption(caseWord);
    const int at = nthOccurrence(text, opening, number, cs);
    if (at == 0)
        return QString();
    return textBetweenDelimiters(text, at, opening, closing, cs);
}

// Replacing and trimming -------------------------------------------------------

QString replaceText(const QString &args, const Entry &)
{
    QString text, find, replacement;
    bindArguments(args, Binding::Evaluated, {text, find, replacement});
    // An empty search text leaves the text unchanged instead of matching between every character.
    if (find.isEmpty())
        return text;
    const qsizetype hits = countOccurrences(text, find);
    // The result length is checked before replacing. "aaa" with "a" replaced by "bb" needs 3 + 3 *
    // 1 = 6 characters, and a length that does not fit gives an empty text.
    if (!textFits(text.size() + hits * (replacement.size() - find.size())))
        return QString();
    return text.replace(find, replacement, Qt::CaseSensitive);
}

QString removeText(const QString &args, const Entry &)
{
    QString text, find;
    bindArguments(args, Binding::Evaluated, {text, find});
    if (find.isEmpty())
        return text;
    return text.remove(find, Qt::CaseSensitive);
}

QString trimSpaces(const QString &args, const Entry &)
{
    return trimBlanks(evaluate(args));
}

QString trimLeftSpaces(const QString &args, const Entry &)
{
    const QString text = evaluate(args);
    qsizetype i = 0;
    // Only U+0020 spaces are removed here and in trimRightSpaces.
    while (i < text.size() && text[i] == u' ')
        ++i;
    return text.mid(i);
}

QString trimRightSpaces(const QString &args, const Entry &)
{
    const QString text = evaluate(args);
    qsizetype n = text.size();
    while (n > 0 && text[n - 1] == u' ')
        --n;
    return text.left(n);
}

QString repeatText(const QString &args, const Entry &)
{
    int32_t count = 0;
    QString text;
    bindArguments(args, Binding::Evaluated, {count, text});
    // The product is taken in qsizetype, so a large count times the text length is checked by
    // textFits without an int overflow.
    if (count <= 0 || !textFits(qsizetype(count) * text.size()))
        return QString();
    return text.repeated(count);
}

QString spaces(const QString &args, const Entry &)
{
    const std::optional<qsizetype> count = wholeCount(evaluateNumber(args));
    // An overflowing, zero or negative count gives an empty text; only an overflow is reported.
    if (!count || *count <= 0 || !textFits(*count))
        return QString();
    return QString(*count, u' ');
}

// Conversion -------------------------------------------------------------------

QString asciiCode(const QString &args, const Entry &)
{
    const std::optional<int> code = ansiCode(evaluate(args));
    return code ? QString::number(*code) : QString();
}

QString asciiCharacter(const QString &args, const Entry &)
{
    const std::optional<double> code = numberValue(args);
    if (!code)
        return QString();
    // Clamping keeps the qint64 conversion in range. Halves round to even: 65.5 gives 66, and 66.5
    // also gives 66.
    return ansiCharacter(qint64(roundHalfEven(std::clamp(*code, -1e12, 1e12)))).value_or(QString());
}

QString unicodeNumber(const QString &args, const Entry &)
{
    const QString text = evaluate(args);
    if (text.isEmpty())
        return QString();
    // The first UTF-16 unit is read as a signed 16-bit number: U+3042 gives 12354, U+FF21 gives
    // -223.
    return QString::number(int16_t(text[0].unicode()));
}

QString unicodeCharacter(const QString &args, const Entry &)
{
    const std::optional<double> code = numberValue(args);
    if (!code)
        return QString();
    const double n = roundHalfEven(*code);
    // Both the signed and the unsigned form of a code are accepted. -223 and 65313 both give
    // U+FF21, so the output of unicodeNumber turns back into its character.
    if (n < -32768 || n > 65535)
        return QString();
    return QString(QChar(char16_t(int(n) & 0xFFFF)));
}

QString upperCase(const QString &args, const Entry &)
{
    return toUpperCase(evaluate(args));
}

QString lowerCase(const QString &args, const Entry &)
{
    return toLowerCase(evaluate(args));
}

QString fullWidth(const QString &args, const Entry &)
{
    return toWide(evaluate(args));
}

QString halfWidth(const QString &args, const Entry &)
{
    return toNarrow(evaluate(args));
}

QString hiragana(const QString &args, const Entry &)
{
    return toHiragana(evaluate(args));
}

QString katakana(const QString &args, const Entry &)
{
    return toKatakana(evaluate(args));
}

QString furigana(const QString &args, const Entry &)
{
    // A missing reading is reported with the critical icon.
    const std::optional<QString> reading = readingOf(evaluate(args));
    if (!reading) {
        reportError(Err::ReadingUnavailable, Icon::Critical);
        return QString();
    }
    return *reading;
}

QString compareText(const QString &args, const Entry &)
{
    QString first, second;
    bindArguments(args, Binding::Raw, {first, second});
    // Both pieces are evaluated and compared exactly, with letter case counting.
    return truthText(evaluate(first) == evaluate(second));
}

// Counting ---------------------------------------------------------------------

QString characterCount(const QString &args, const Entry &)
{
    // One value: a "、" inside it is part of the text, not a separator.
    return QString::number(evaluate(args).size());
}

QString byteCount(const QString &args, const Entry &)
{
    // The count is the length of the text once encoded by toAnsi, so the result depends on that
    // encoding.
    return QString::number(toAnsi(evaluate(args)).size());
}

QString lineCount(const QString &args, const Entry &)
{
    // The count is CR-LF pairs plus one, so an empty text counts as one line.
    return QString::number(evaluate(args).count(kCrLf) + 1);
}

QString occurrences(const QString &args, const Entry &)
{
    QString text, find;
    bindArguments(args, Binding::Evaluated, {text, find});
    return QString::number(countOccurrences(text, find));
}

// Searching --------------------------------------------------------------------

QString findText(const QString &args, const Entry &)
{
    int32_t start = 0;
    QString text, word, caseWord;
    bindArguments(args, Binding::Evaluated, {start, text, word, caseWord});
    // An empty text gives "0" without a report. A start below 1 is reported and gives an empty
    // text; a start past the end is reported and gives "0".
    if (text.isEmpty())
        return QStringLiteral("0");
    if (start < 1 || start > text.size()) {
        reportNegative(text);
        return start < 1 ? QString() : QStringLiteral("0");
    }
    // indexOf gives -1 for no match, which becomes "0"; a found match becomes its 1-based
    // position.
    return QString::number(text.indexOf(word, start - 1, caseOption(caseWord)) + 1);
}

QString findFromRight(const QString &args, const Entry &)
{
    QString text, word, caseWord;
    int32_t start = 0;
    bindArguments(args, Binding::Evaluated, {text, word, start, caseWord});
    if (text.isEmpty())
        return QStringLiteral("0");
    // A start of 0 or less searches from the last character, and a start past the end is clamped.
    // A match beginning at the start position counts: "abcabc" with "bc" and start 0 gives 5.
    const qsizetype from = start <= 0 ? text.size() - 1 : std::min<qsizetype>(start, text.size()) - 1;
    return QString::number(text.lastIndexOf(word, from, caseOption(caseWord)) + 1);
}

QString findAll(const QString &args, const Entry &)
{
    QString text, word, caseWord;
    int32_t start = 0;
    bindArguments(args, Binding::Evaluated, {text, word, start, caseWord});
    if (text.isEmpty() || word.isEmpty())
        return QString();
    const Qt::CaseSensitivity cs = caseOption(caseWord);
    QStringList positions;
    // A start below 1 counts as 1. Each search resumes one character after the last match, so
    // overlapping matches are listed: "aaa" with "aa" gives "1,2".
    for (qsizetype at = text.indexOf(word, std::max(start, 1) - 1, cs); at >= 0;
         at = text.indexOf(word, at + 1, cs))
        positions << QString::number(at + 1);
    return positions.join(u',');
}

QString patternReplace(const QString &args, const Entry &)
{
    QString text, pattern, replacement, caseWord, firstOnlyWord;
    bindArguments(args, Binding::Evaluated, {text, pattern, replacement, caseWord, firstOnlyWord});
    int failure = kRegexOk;
    const QString result =
        regexReplace(text, pattern, replacement, regexOptions(caseWord, firstOnlyWord), failure);
    if (failure != kRegexOk) {
        // The report carries only the failure code, without the text that patternExtract appends.
        reportError(Err::BadPattern, Icon::Warning, QString::number(failure));
        return QString();
    }
    return result;
}

QString patternExtract(const QString &args, const Entry &)
{
    const QStringList pieces = argumentPieces(args);
    const QString text = evaluate(pieces.value(0));
    const QString pattern = evaluate(pieces.value(1));
    // Option words are read unevaluated through optionWord; only the text and the pattern are
    // evaluated.
    const bool subMatches = optionWord(pieces.value(2)) == u"サブマッチ";
    const QString firstOnlyWord = optionWord(pieces.value(4));
    int failure = kRegexOk;
    const QList<RegexMatch> matches =
        regexExecute(text, pattern, regexOptions(optionWord(pieces.value(3)), firstOnlyWord), failure);
    if (failure != kRegexOk) {
        reportError(Err::BadPattern, Icon::Warning,
                    QString::number(failure) + u':' + regexFailureText(failure));
        return QString();
    }
    if (matches.isEmpty())
        return QString();
    QStringList elements;
    QString joiner = QStringLiteral(",");
    // Each match gives one element. A match with one submatch gives that submatch alone. A match
    // with several gives a comma row, and then every element is joined by CR-LF. A match without
    // submatches ends the call with a report.
    for (const RegexMatch &m : matches) {
        if (!subMatches) {
            elements << escapeItem(m.value);
        } else if (m.subMatches.isEmpty()) {
            reportAs(Err::NoSubmatch, 0, Icon::Information);
            return QString();
        } else if (m.subMatches.size() == 1) {
            elements << escapeItem(m.subMatches[0]);
        } else {
            QStringList row;
            for (const QString &s : m.subMatches)
                row << escapeItem(s);
            elements << row.join(u',');
            joiner = kCrLf;
        }
    }
    // With "先頭のみ" the first element alone is returned, without the item escaping.
    if (firstOnlyWord == u"先頭のみ")
        return unescapeItem(elements[0]);
    return elements.join(joiner);
}

} // namespace zem::functions
