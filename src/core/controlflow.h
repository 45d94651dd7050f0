#pragma once
// Condition blocks, loops, branches, jumps and exits: statements that walk the
// following lines of their file themselves.
#include "program.h"

namespace zem {

// The condition statement of a "もし" line.
void conditionStatement(StatementRecord &r, RunContext &ctx, int, int);
void loopCommand(StatementRecord &r, RunContext &ctx, int, int);   // 繰り返
void branchCommand(StatementRecord &r, RunContext &ctx, int, int); // 分岐
void jumpCommand(StatementRecord &r, RunContext &ctx, int, int);   // 飛
void exitCommand(StatementRecord &r, RunContext &ctx, int, int);   // 抜

// The result of the last evaluated "もし" condition.
bool lastConditionResult();

} // namespace zem
