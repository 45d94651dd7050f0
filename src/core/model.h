#pragma once
// Building the program model: table registration, procedures, block depths.
#include "program.h"

namespace zem {

// The registration step of the command, function and setting tables: one
// entry per name of [names] ("a,b"; a leading "^" marks whole-phrase match),
// all sharing the handler, [flags] and the particle list [particles] ("で,から").
void addTableEntries(KeyedTable &table, CommandHandler handler, const QString &names, int flags,
                     const QString &particles);
// [number] tells apart the lines that share one handler (Entry::num).
void addFunctionEntries(KeyedTable &table, FunctionHandler handler, const QString &names, int flags,
                        const QString &particles = QString(), int number = 0);

// Registers the procedures of [file] under file number [fileNumber]; an invalid
// name reports error 91 and ends registration for the file.
void registerProcedures(FileRecord &file, int fileNumber);

// Fills BlockDepth and InBlock; a missing "もし終わり" reports error 24.
void computeBlockStructure(FileRecord &file);

// Appends a file record holding [statements]; returns its file number.
int appendFileRecord(Statements statements, const QString &sourceName, const QString &folder);

} // namespace zem
