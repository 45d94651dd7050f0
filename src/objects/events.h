#pragma once
// Window and control events turned into calls of the program's procedures.
#include "objecttypes.h"

#include <QString>

namespace zem::objects {

class ZemWindow;
struct ObjectRecord;

struct EventRecord {
    int button = 0;   // 1 left, 2 right, 4 middle
    int keyCode = 0;
    int shift = 0;    // 1 shift, 2 ctrl, 4 alt
    QString keyText;
    int mouseX = 0;
    int mouseY = 0;
    QString droppedFiles;
};

EventRecord &eventRecord();

// Event procedures nest inside whatever statement pumps events; past this
// depth further events are dropped instead of exhausting the stack.
constexpr int kMaxEventNesting = 64;

bool procedureExists(const QString &name);
// Runs procedure [name] for the event of [object], saving and restoring the
// executor's state around it. False when there is no such procedure.
bool runEventProcedure(const QString &name, quint64 object);
// A control event: the window-qualified names first, then the bare name.
bool runEvent(ZemWindow *window, const ObjectRecord &object, const QString &suffix, bool run = true);
bool runWindowEvent(ZemWindow *window, const QString &suffix);

// Connects the signals of a new object and watches its input events.
void attachEvents(ObjectRecord &object);

} // namespace zem::objects
