#pragma once
// The process-wide state of a run, in one object with named parts.
#include "errors.h"
#include "program.h"

#include <QHash>
#include <QString>

#include <atomic>
#include <memory>

namespace zem {

class Ui;
class ObjectHooks;
struct Postfix;

struct ErrorRecord {
    QString message;
    int number = 0;
    ErrorMode mode = ErrorMode::Show;
    QString procedure;
    QString word;
    int line = 0;
    QString file;
};

// The last mouse, key and drop event, read by functions and settings during
// and after an event procedure.
struct EventRecord {
    int button = 0; // 1 left, 2 right, 4 middle
    int keyCode = 0;
    int shift = 0; // 1 shift, 2 ctrl, 4 alt
    QString keyText;
    int mouseX = 0;
    int mouseY = 0;
    QString droppedFiles;
};

enum RunStatus : int { StatusRunning = 0, StatusIdle = 1, StatusPaused = 2, StatusCancelled = 3 };
enum StartMode : int { StartComponent = 0, StartEditor = 1, StartFile = 2, StartPackaged = 3 };

// The longest text a value may hold (64 Mi characters); beyond it the run
// stops with a message instead of exhausting memory.
constexpr qsizetype kMaxTextLength = qsizetype(64) << 20;

struct Runtime {
    // Tables filled once at host creation.
    KeyedTable commands;
    KeyedTable functions;
    KeyedTable settings;
    // Tables of a run.
    KeyedTable procedures;
    KeyedTable globals;
    KeyedTable *locals = nullptr;
    RunContext context;

    // Execution state.
    int currentLine = 0;
    int currentFile = 0;
    int callerLine = -1;
    std::atomic<bool> stopFlag{false};
    bool jumpFlag = false;
    bool leaveFlag = false;
    bool loopExit = false;
    bool blockExit = false;
    Value sore;             // それ
    quint64 thisObject = 0; // これ: the object whose event procedure runs
    quint64 keptThis = 0;   // これ before the last ついて
    // The statement being executed, as error reports quote it.
    struct {
        QString text;
    } currentStatement;
    int callDepth = 0;
    // Statements left before the run stops (-1: no limit); fuzzing sets it.
    qint64 stepBudget = -1;
    // The longest wait of 待 and the like (negative: no limit).
    double maxWaitMilliseconds = -1;

    // Start-up and host.
    int runStatus = StatusIdle;
    int startMode = StartFile;
    QString programFileName;
    QString commandLine;
    bool safetyBypass = false;
    QString title = QStringLiteral("Kanvo");
    // Where a packaged program's files were unpacked (with a trailing
    // separator); empty otherwise.
    QString materialFolder;
    // Set by a host that wants 起動中 to answer "1".
    bool runningFlag = false;
    bool consoleMode = false;
    bool allowPower = false;     // run-time option: power commands act
    bool downloadAbort = false;  // 中止 ダウンロード
    QString interProgramMessage; // the last message from another program

    // Run-time settings (setting items).
    QString progressProcedure;
    bool progressOn = false;
    QString settingsFilePath;
    int instrument = 1;
    int tempo = 0;
    // JPEG writing: progressive scan, quality 0…100 (0 writes as 50).
    bool jpegProgressive = false;
    int jpegQuality = 0;

    EventRecord event;

    // The drawing state shared by the drawing commands and the turtle.
    struct {
        qint32 color = 0;    // the drawing colour (0x00BBGGRR)
        double heading = 90; // degrees, 0 right, counter-clockwise
        bool penDown = true;
        bool turtleMode = true; // the turtle's picture follows its heading
    } drawing;

    // Errors and protection.
    ErrorRecord error;
    // Indexed by Safety; the last flag asks before every command of any category.
    bool protection[5] = {};
    bool anyErrorReported = false; // the console mode's exit status

    // Caches and evaluation state.
    QHash<QString, std::shared_ptr<Postfix>> expressionCache;
    const QHash<QString, QString> *namedConstants = nullptr;
    // The overflow flag of the innermost running function call, or nullptr
    // (see signalOverflow).
    bool *functionOverflow = nullptr;

    // The condition statement (もし lines), filled in by the control-flow commands.
    CommandHandler conditionStatement = nullptr;

    // Moves on whenever objects are made, named or dropped, or the current
    // window changes: what a name means may have changed.
    quint64 objectsVersion = 0;

    // The platform side, filled in at start-up.
    Ui *ui = nullptr;
    ObjectHooks *objects = nullptr;

    FileRecord &file(int index) { return *context.files[size_t(index)]; }
    FileRecord &currentFileRecord() { return file(currentFile); }
    bool stopping() const { return stopFlag.load(std::memory_order_relaxed); }
};

extern Runtime g_runtime;
inline Runtime &rt()
{
    return g_runtime;
}

// foldKey of [name], from a cache (the reference stays valid until the next call
// for a name that is not cached).
const QString &foldedKey(const QString &name);

// Resets the state of a run before its program starts: variables, procedures,
// files, flags, それ/これ and the error record; the tables of commands and
// functions, filled once, stay.
void resetRunState();

} // namespace zem
