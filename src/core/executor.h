#pragma once
// The statement executor.
#include "program.h"

namespace zem {

enum class CallForm { Command, Function };

// Runs the main part of file [fileNumber]: every statement outside procedure
// bodies, until the end or the stop flag.
void runMainPart(int fileNumber);
// Runs the lines of [statements] as a main part in the current file (日本語処理).
void runStatements(const std::shared_ptr<Statements> &statements);
// Runs procedure [entry] with [parameters] as its local variables (may be null).
void runProcedure(const Entry &entry, KeyedTable *parameters);
// Executes one record by its kind.
void executeStatement(StatementRecord &r);
// Counts one step against the run's budget; false (and the run stops) when
// it is spent.
bool spendStep();
// Classifies [text] as one line and executes it.
void runCommandText(const QString &text);
// Calls the program's procedure [name]; false when [name] is no procedure.
bool callUserProcedure(const QString &name, const QString &arguments, CallForm form, StatementRecord *r);
// Calls the program's procedure [entry], written as [name] (as callUserProcedure).
void callProcedure(Entry &entry, const QString &name, const QString &arguments, CallForm form,
                   StatementRecord *r);
// The argument texts before each of [particles] in [r] ("に" counts as "へ").
QStringList lookUpParticles(StatementRecord &r, const QStringList &particles);
// The function-form split of the argument text [a]: the trimmed text before
// each of [particles], in their order ("に" counts as "へ"); when fewer than
// [flags] particle marks could be placed, the pieces between top-level
// separators in order instead.
QStringList functionFormSplit(const QString &a, const QStringList &particles, int flags);
// The built-in verb that the verb phrase [verb] names: the entry under the
// whole phrase, else the one found earliest in it (as the executor matches
// after the program's procedures); nullptr when none.
const Entry *findCommand(const QString &verb);
// True when the verb [name] found at [pos] of [verb] is followed only by
// hiragana (or the stretch up to the last non-hiragana is the name itself).
bool restCheck(QStringView verb, QStringView name, int pos);

// Guards the C++ stack against programs that nest without end (recursive
// procedures, thousands of brackets).
class StackDepthGuard {
public:
    StackDepthGuard();
    ~StackDepthGuard();
    StackDepthGuard(const StackDepthGuard &) = delete;
    StackDepthGuard &operator=(const StackDepthGuard &) = delete;
    // True (after reporting once and stopping the run) when the stack is nearly used up.
    bool exceeded() const { return m_exceeded; }
    // Records the stack's base; called once from main().
    static void setBase(const void *base);

private:
    bool m_exceeded = false;
};

} // namespace zem
