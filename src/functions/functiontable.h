#pragma once
#include "core/program.h"

namespace zem {

// Fills [table] with the built-in functions in the language's registration order.
void registerFunctions(KeyedTable &table);

} // namespace zem
