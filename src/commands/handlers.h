#pragma once
// Command handlers of every family, gathered for the ordered registration in
// commandtable.cpp.
#include "core/program.h"

namespace zem::commands {

// messages.cpp
void show(StatementRecord &r, RunContext &ctx, int, int);

} // namespace zem::commands
