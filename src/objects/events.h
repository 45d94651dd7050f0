#pragma once
// Window and control events turned into calls of the program's procedures.
#include "objecttypes.h"

#include "core/runtime.h"

#include <QString>

namespace zem::objects {

class ZemWindow;
struct ObjectRecord;

using zem::EventRecord;
EventRecord &eventRecord();

// Event procedures nest inside whatever statement pumps events; past this
// depth further events are dropped instead of exhausting the stack.
constexpr int kMaxEventNesting = 64;

// How many event procedures run now, one inside the other.
int eventNesting();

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
