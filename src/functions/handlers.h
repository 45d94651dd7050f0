#pragma once
// Function handlers of every family, gathered for the ordered registration in
// functiontable.cpp. A handler gets the argument text (particles already
// sorted) and its table entry, and returns the function's value.
#include "core/program.h"

namespace zem::functions {

// dialogfunctions.cpp
QString answer(const QString &args, const Entry &entry);
QString question(const QString &args, const Entry &entry);
QString input(const QString &args, const Entry &entry);
QString lineBreak(const QString &args, const Entry &entry);
QString tab(const QString &args, const Entry &entry);

// textfunctions.cpp
QString characterCount(const QString &args, const Entry &entry);

// systemfunctions.cpp
QString choose(const QString &args, const Entry &entry);
QString errorMessage(const QString &args, const Entry &entry);
QString errorNumber(const QString &args, const Entry &entry);
QString errorFile(const QString &args, const Entry &entry);
QString errorLine(const QString &args, const Entry &entry);

// eventfunctions.cpp
QString mouseX(const QString &args, const Entry &entry);
QString mouseY(const QString &args, const Entry &entry);
QString pressedButton(const QString &args, const Entry &entry);
QString pressedKey(const QString &args, const Entry &entry);
QString pressedKeyCode(const QString &args, const Entry &entry);
QString drawingTarget(const QString &args, const Entry &entry);
QString droppedFiles(const QString &args, const Entry &entry);

} // namespace zem::functions
