#pragma once
// Running a program text: reset, normalise, register, run the main part.
#include <QString>

#include "services/textfile.h"

namespace zem {

// Runs [program] as the program of [fileName]. With [preserve] the text runs
// inside the current state (variables, objects and procedures stay).
void runProgram(const QString &program, const QString &fileName, bool preserve);

// Reads and runs a program file ("name" in double quotes allowed). Returns
// how reading went; nothing runs unless it is Ok.
ReadStatus runProgramFile(const QString &fileName, bool preserve);

} // namespace zem
