#pragma once
// The shared text routines that evaluate values or report errors; their pure
// text work is in services/textroutines.h and services/colors.h.
#include "services/textroutines.h"

#include <QStringList>

#include <cstdint>

namespace zem {

// True when [text] holds a character of [set] (or is a number, unless
// [numbers] allows that). When true and [name] is not empty, reports error 91
// (warning): [name] + "には、指定できない文字が含まれています。" and [text] on the
// next line.
bool checkNameCharacters(const QString &text, NameCharacters set, const QString &name,
                         NumericNames numbers = NumericNames::Refused);

// Item [column] (from 1) of every row of [table], 0 for every item; a negative
// column reports error 10 (information) and gives no items.
QStringList columnItems(const QString &table, int column);
// "すべて": every item of [table]; otherwise columnItems with [columnText] read
// by toNumber (overflow signalled, giving no items).
QStringList selectItems(const QString &table, const QString &columnText);

// Calls the progress procedure (setting item 処理状況) in command form with
// "percent,done,total" when the whole percentage differs from the last one
// sent, by any caller; nothing when [total] is 0 or no procedure is set.
void notifyProgress(qint64 done, qint64 total);

// The colour [text] names after evaluation (services/colors.h); a "#" number
// beyond 32 bits signals overflow and gives 0.
int32_t colorFromText(const QString &text);

} // namespace zem
