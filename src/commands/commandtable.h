#pragma once
#include "core/program.h"

namespace zem {

// Fills [table] with the built-in verbs in the language's registration order
// (the order decides which verb wins a partial match).
void registerCommands(KeyedTable &table);

} // namespace zem
