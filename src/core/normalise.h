#pragma once
// Program text -> one statement record per source line.
#include "program.h"

namespace zem {

// Removes comments, joins continued lines, checks parentheses and classifies
// every line. A missing "*/" reports error 91 and gives no statements.
Statements normaliseProgram(const QString &text);

// Classifies one line (already normalised) into a fresh record.
StatementRecord classifyLine(const QString &line);

// Marks the particles of [particles] in [r]'s MarkedText, fills Object, Target,
// Verb and Arguments, and returns the arguments, one per particle ("に" counts
// as "へ"). A particle inside the name of a built-in function is not one.
QStringList particleSplit(StatementRecord &r, const QStringList &particles);

} // namespace zem
