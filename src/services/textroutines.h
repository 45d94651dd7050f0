#pragma once
// Shared text routines: bracket- and quote-aware splitting, name checks, table
// items and small texts that many functions, commands and properties share.
// Routines that evaluate values or report errors wrap these in core/routines.h.
//
// Positions passed to and returned by routines whose results programs see
// count from 1 (0 for none); the others count from 0, like brackets.h.
#include "argumentslots.h"

#include <QString>
#include <QStringList>

namespace zem {

// Splitting and names ------------------------------------------------------

// [text] cut at every occurrence of [word] outside brackets (findOutsideBrackets).
QStringList splitOutsideBrackets(const QString &text, QStringView word);
// Cuts [text] at every [delimiter] outside double quotes; each piece loses one
// enclosing pair of double quotes and goes into the next of [targets].
void splitOutsideQuotes(const QString &text, QStringView delimiter, ArgumentSlots targets);
// The text between the first [startMarker] at or after [start] (from 0) and the
// next [endMarker] after it, skipping markers inside a balanced 「」 or
// parenthesis pair; the whole [text] when either marker is missing.
QString textBetween(const QString &text, QStringView startMarker, QStringView endMarker, int start = 0);

// The character sets that names may not hold.
enum class NameCharacters {
    Punctuation = 0,      // 、,。（）［］ (procedure names)
    Brackets = 1,         // （）［］
    PunctuationAndNo = 2, // の、,。（）［］ (object names)
};
enum class NumericNames { Refused, Allowed };
// True when [text] holds a character of [set], or is a number unless [numbers]
// allows that.
bool hasForbiddenNameCharacters(QStringView text, NameCharacters set,
                                NumericNames numbers = NumericNames::Refused);

// Lists and tables ---------------------------------------------------------

// Every item of every row of [table] in reading order, unescaped.
QStringList allItems(const QString &table);
// Item [column] (from 1) of every row, unescaped; a shorter row gives an empty
// item. Column 0 gives allItems; a negative column gives no items (columnItems
// of core/routines.h reports it).
QStringList itemsOfColumn(const QString &table, int column);
// [text] without its tabs and its CR LF pairs (a lone CR or LF stays).
QString removeTabsAndBreaks(QString text);

// Small texts --------------------------------------------------------------

// [text] without its last [n] characters: empty when [n] exceeds the length,
// the whole text when [n] is negative.
QString dropRight(const QString &text, qsizetype n);
// [text] up to its first NUL character.
QString trimNull(const QString &text);
// "1" or "0".
QString truthText(bool flag);
// [text] without one pair of double quotes when it both begins and ends with one.
QString stripQuotes(const QString &text);
// The text strictly between the first [opening] at or after [start] (from 1; 0
// and below count as 1) and the first [closing] after that opening; empty when
// either is missing.
QString textBetweenDelimiters(const QString &text, int start, QStringView opening, QStringView closing,
                              Qt::CaseSensitivity cs);
// Position (from 1) of the [n]-th occurrence of [word], each search starting one
// character after the previous hit; 0 when there are fewer or [n] < 1.
int nthOccurrence(QStringView text, QStringView word, int n, Qt::CaseSensitivity cs);

// The kana kinds of isAllKana, numbered as programs name them.
enum class Kana { Katakana = 16, Hiragana = 32 };
// True when every character of [text] is of [kind] (the kana rows of the ANSI
// code page: ぁ…ん, ァ…ヶ); an empty text is true.
bool isAllKana(QStringView text, Kana kind);

// The index (from 0) of the first of [names] equal to [text]; otherwise [text]
// read by toNumber and rounded half to even.
double optionIndex(const QString &text, const QStringList &names);
// The name at [index]; an index outside the list is returned as its own text.
QString optionName(int index, const QStringList &names);

} // namespace zem
