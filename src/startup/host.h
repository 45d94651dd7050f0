#pragma once
// The host object: creates the tables once and runs programs; an editor uses
// the same calls.
#include "core/program.h"
#include "services/textfile.h"

#include <QString>

namespace zem {

class Host {
public:
    Host();
    // Reads and runs [fileName]; ".zmx" files are reported as not yet supported.
    ReadStatus runFile(const QString &fileName);
    void run(const QString &program, const QString &fileName, bool preserve);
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
