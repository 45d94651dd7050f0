/*
 * Starts a run from program text or from a file: unless preserving, it resets run state and
 * objects, then normalises the text into file 0, works out its block structure and procedures,
 * runs the main part and settles the status afterwards.
 */
#include "run.h"

#include "errors.h"
#include "eventpump.h"
#include "executor.h"
#include "model.h"
#include "normalise.h"
#include "runtime.h"
#include "ui.h"

#include <QDir>
#include <QFileInfo>

namespace zem {

void runProgram(const QString &program, const QString &fileName, bool preserve)
{
    Runtime &r = rt();
    const bool bypass = r.safetyBypass; // set only by a trusted caller
    readProtectionSettings();
    // The flag read before readProtectionSettings is written back, so rereading the settings
    // cannot change it.
    r.safetyBypass = bypass;
    if (!preserve) {
        r.programFileName = fileName;
        if (!fileName.isEmpty()) {
            const QString folder = QFileInfo(fileName).absolutePath();
            QDir::setCurrent(folder);
        }
        resetRunState();
        if (r.objects)
            r.objects->reset();
    }
    r.stopFlag = false;
    r.currentFile = 0;
    r.currentLine = 0;
    FileRecord &main = r.file(0);
    // A new shared list replaces the old one, so anything still holding the previous statements
    // keeps them alive.
    main.statements = std::make_shared<Statements>(normaliseProgram(program));
    computeBlockStructure(main);
    registerProcedures(main, 0);
    pumpEvents();
    runMainPart(0);
    if (preserve)
        r.stopFlag = false;
    if (!preserve && r.objects)
        r.objects->runEnded();
    // Only a run still marked running becomes idle; a paused or cancelled status is left for the
    // caller to see.
    if (r.runStatus == StatusRunning)
        r.runStatus = StatusIdle;
    r.commandLine.clear();
}

ReadStatus runProgramFile(const QString &fileName, bool preserve)
{
    QString name = fileName;
    // Strips one pair of surrounding quotes: "a.txt" becomes a.txt, while a lone quote character
    // is left as it is.
    if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
        name = name.mid(1, name.size() - 2);
    QString text;
    const ReadStatus status = readProgramFile(name, text);
    if (status != ReadStatus::Ok)
        return status;
    runProgram(text, QFileInfo(name).absoluteFilePath(), preserve);
    return status;
}

} // namespace zem
