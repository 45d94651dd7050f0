#pragma once
// Bracket-aware scanning over program text.
//
// Positions are 0-based; "not found" is -1 (the language's own routines count
// from 1 with 0 for none; callers that show positions convert).
//
// Bracket set: （ ( ［ ｛ { 「 with their closers ） ) ］ ｝ } 」. Kind 1 is a
// parenthesis, 3 a square bracket, 5 a brace, 7 a quote. Inside a quote only
// ［ and 「 nest; inside parentheses and square brackets only parentheses nest;
// inside braces everything nests. Half-width [ ] are not brackets.
#include <QString>
#include <QStringList>
#include <QStringView>

namespace zem {

constexpr QChar kMark = QChar(3); // particle separator and line-break placeholder

// Returns the bracket kind (1, 3, 5, 7) that [c] opens, or 0.
int openingKind(QChar c);
// Returns true if [c] closes a group of [kind].
bool closesKind(QChar c, int kind);

// Returns the position of the character that closes the group of [kind] opened
// at [pos]; nested groups are skipped whole. When unclosed: the last position if
// the last character closes [kind], else text.size().
int skipBracket(int kind, QStringView text, int pos);

// First position from [start] where [word] begins, or (anyOf) where a character
// of [word] stands, jumping over bracketed groups; -1 when none.
int findOutsideBrackets(QStringView text, QStringView word, int start = 0, bool anyOf = false);
// First separator (",", "、", "，") outside brackets from [start]; -1 when none.
int findSeparator(QStringView text, int start = 0);
// Last occurrence of [word] that begins at or before [start] (-1: the end) and
// that is not inside brackets by the counting rule of isInsideBrackets.
int findLastOutsideBrackets(QStringView text, QStringView word, int start = -1);
// True when, for some bracket pair that is balanced over the whole text, the
// counts of opener and closer differ in text[0..pos].
bool isInsideBrackets(QStringView text, int pos);
// First occurrence of [word] for which isInsideBrackets does not hold.
int findFirstNotInsideBrackets(QStringView text, QStringView word);
// Like isInsideBrackets but only for the given pairs ([openings][i] closes with
// [closings][i]).
bool isInsideBrackets(QStringView text, int pos, QStringView openings, QStringView closings);
// Removes one enclosing pair of the kind of [opening] when the group opened by
// the first character closes at the last one.
QString stripOuterBrackets(const QString &text, QChar opening);
// The kind of the group opened at the first character (which must be [opening]
// when given) if that group closes at the last character; else 0.
int bracketKind(QStringView text, QChar opening = QChar());
// Next occurrence of [word] at or after [start] preceded by an even number of
// each character of [quotes].
int findOutsideQuotes(QStringView text, QStringView word, QStringView quotes, int start = 0);

// [text] cut at every separator outside brackets (pieces not trimmed).
QStringList splitAtSeparators(const QString &text);

// Non-overlapping occurrences of [word], scanning left to right.
int countOccurrences(QStringView text, QStringView word);

// Trims half-width blanks only; a full-width space is never trimmed.
QString trimBlanks(const QString &text);
QStringView trimBlanks(QStringView text);

} // namespace zem
