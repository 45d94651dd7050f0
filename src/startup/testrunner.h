#pragma once
// zemrun --test: runs .zem programs in console mode and checks what they
// print against the expectations written in them as comments:
//   // expect: TEXT            the next line of standard output
//   // expect error N          error N reported at this line ("expect error: N"
//                              too; errors are compared in line order)
//   // expect error N line M   error N reported at line M
//   // expect stderr: TEXT     standard error contains TEXT
//   // exit: N                 the exit status (default 0, or 1 with errors)
//   // args: ...               options for zemrun before the program
//   // stdin: TEXT             a line of standard input (NAME.in is read too)
// Prints a TAP report on standard output.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zem {

struct ExpectedError {
    int number;
    int line;
};

struct Expectations {
    bool any = false; // the program carries at least one directive
    QStringList stdoutLines;
    QList<ExpectedError> errors;
    QStringList stderrParts;
    QStringList args;
    QByteArray stdinText;
    int exitStatus = -1;
};

Expectations parseExpectations(const QString &programText);

// What a finished run got wrong against [e]: one line per difference, empty
// when it passed.
QStringList compareRun(const Expectations &e, const QString &out, const QString &err, int exitCode);

// Runs every program named in [paths] (files, or folders searched for .zem
// files outside "include" folders) with [zemrun]; returns the exit status.
int runTests(const QString &zemrun, const QStringList &paths);

} // namespace zem
