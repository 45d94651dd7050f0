#pragma once
// Values and variables: every value is a text.
#include "program.h"

#include <optional>

namespace zem {

// Turns a value text (quoted text, number, list, concatenation, arithmetic,
// array cell, dictionary item, variable, function, property, procedure) into
// its value. A word that names nothing is its own value.
QString evaluate(const QString &text);
// evaluate, as a cell: an arithmetic result stays a number, a variable's
// value comes with the number it was read as.
Value evaluateCell(const QString &text);
// evaluate, then read as a number (numeric text, else the leading number).
double evaluateNumber(const QString &text);
// evaluate with the lines of resource [table] as named constants.
QString evaluateWithTable(int table, const QString &text);

// The variable [name] in the local, file and global scopes; with "の", a
// dictionary item of a variable. nullopt when not found.
std::optional<QString> getVariable(const QString &name);
// The same with an index text ("2", "2,1" or a dictionary key).
std::optional<QString> getVariable(const QString &name, const QString &index);
// A name with its index written in it, such as Ｘ（２）.
std::optional<QString> getVariableWithIndex(const QString &text);
// The entry of a variable in the three scopes, or nullptr.
Entry *findVariable(const QString &name);
Entry *findVariableFolded(const QString &foldedName);
// assign(target, evaluate(valueText)), with TARGET は、TARGET＆VALUE appending
// to the variable where it is.
void assignFromText(const QString &target, const QString &valueText);

// The variable written as [name] (a bare name), as findVariable.
Entry *findVariableWritten(const QString &name);
// The number the variable or item [target] holds (toNumber of its text).
double variableNumber(const QString &target);
// assign of a cell: a bare variable name keeps the cell as it is.
void assign(const QString &target, const Value &value);
// The value plan of [text], kept for the run (nullptr for texts too long to
// keep): a caller that repeats a text finds its plan once.
const ValuePlan *planOf(const QString &text);
// findVariableWritten and evaluateCell with the plan of the text already
// found (planOf; nullptr when not kept).
Entry *findVariableWritten(const QString &name, const ValuePlan *plan);
Value evaluateCell(const QString &text, const ValuePlan *plan);
// variableNumber and assign with the target's plan already found.
double variableNumber(const QString &target, const ValuePlan *plan);
void assign(const QString &target, const Value &value, const ValuePlan *plan);
// Executes an assignment statement (TARGET は、VALUE) with the plans it keeps.
void assignStatement(StatementRecord &r);

// Stores [value] in [target]: a variable, an array cell Ｘ（ｉ）/Ｘ（ｒ、ｃ), or a
// dictionary item through "の". New names become global variables.
void assign(const QString &target, const QString &value);

// True when a text of [size] characters may be held; otherwise reports that
// the value is too large and stops the run.
bool textFits(qsizetype size);

// Calls function [name] with [argument]; a name that is no function may be a
// constant (table 205). nullopt when it is neither.
std::optional<QString> callFunction(const QString &name, const QString &argument);

// Splits [argument] (outer parentheses removed) at top-level separators; each
// piece evaluated when asked.
QStringList bindArguments(const QString &argument, bool evaluatePieces);
// Split at top-level separators, pieces evaluated and escaped; a single item is
// unescaped again.
QStringList splitArguments(const QString &text, bool evaluatePieces);

} // namespace zem
