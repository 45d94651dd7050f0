#pragma once
// The host object: creates the tables once and runs programs; an editor uses
// the same calls.
#include "core/program.h"
#include "services/textfile.h"

#include <QString>

namespace zem {

// The number the start-up code computes from today's date before each run.
int guardNumber();

class Host {
public:
    Host();
    // Reads and runs [fileName] with the start-up code's [guard] (see
    // guardNumber()); it is passed on, not checked: in an open build it proves
    // nothing.
    ReadStatus runFile(const QString &fileName, int guard);
    void run(const QString &program, int guard, const QString &fileName, bool preserve);
    // Classifies and executes one line in the current state.
    void runCommand(const QString &line);
    // Evaluates a value text in the current state.
    QString evaluateText(const QString &text);
    void stop();
    int status() const;
    int errorLine() const;
    QString errorWord() const;
};

} // namespace zem
