#pragma once
// The run time's own command-line options and the program's command line.
#include <QString>
#include <QStringList>

namespace zem {

struct Options {
    bool console = false;
    bool trusted = false; // --trusted: commands run without the protection flags
    double timeout = 0;   // seconds; 0 = none
    bool help = false;
    bool version = false;
    bool test = false; // --test: [rest] names programs or folders to check
    QString error;     // a malformed option
    QStringList rest;  // what follows the options
};

Options parseOptions(const QStringList &arguments);

// The program file and the program's own command line, from what follows the
// options: "/run FILE" in any case, a file name in double quotes, a file name
// with blanks given as several words, or a file followed by its arguments.
struct ProgramChoice {
    QString file; // empty: ask with the open dialog
    QString commandLine;
};
ProgramChoice chooseProgram(const QStringList &rest);

} // namespace zem
