#pragma once
// Drawing commands, the turtle and the drawing setting items.
#include "core/program.h"

#include <QPointF>

#include <optional>

namespace zem::commands {

// A heading after a change: a negative one becomes |round(h) mod 360 + 360|;
// others stay as they are (380 is not reduced).
double normaliseHeading(double heading);
// The turtle picture (0-23, one per 15 degrees of 向き) for a heading.
int turtleFrame(double heading);
// A position text ("10,20", "（X、Y）", a variable holding "10,20", "中央");
// a leading object and "の" makes that object the drawing target.
std::optional<QPointF> readPosition(const QString &raw);

void turtleForward(StatementRecord &r, RunContext &ctx, int, int);
void turtleBackward(StatementRecord &r, RunContext &ctx, int, int);
void turtleRight(StatementRecord &r, RunContext &ctx, int, int);
void turtleLeft(StatementRecord &r, RunContext &ctx, int, int);
void turtleBranch(StatementRecord &r, RunContext &ctx, int, int);
void penUp(StatementRecord &r, RunContext &ctx, int, int);
void penDown(StatementRecord &r, RunContext &ctx, int, int);
void turtleAppear(StatementRecord &r, RunContext &ctx, int, int);
void goCommand(StatementRecord &r, RunContext &ctx, int, int);
void drawEllipse(StatementRecord &r, RunContext &ctx, int, int);
void drawLineCommand(StatementRecord &r, RunContext &ctx, int, int);
void drawBox(StatementRecord &r, RunContext &ctx, int, int);
void drawPoint(StatementRecord &r, RunContext &ctx, int, int);
void fillCommand(StatementRecord &r, RunContext &ctx, int, int);
void writeText(StatementRecord &r, RunContext &ctx, int, int);
void stampCommand(StatementRecord &r, RunContext &ctx, int, int);
void bigStamp(StatementRecord &r, RunContext &ctx, int, int);
void redraw(StatementRecord &r, RunContext &ctx, int, int);

// Setting items.
void itemColor(StatementRecord &r, RunContext &ctx, int, int);
void itemBackground(StatementRecord &r, RunContext &ctx, int, int);
void itemPosition(StatementRecord &r, RunContext &ctx, int, int);
void itemDirection(StatementRecord &r, RunContext &ctx, int, int);
void itemLineWidth(StatementRecord &r, RunContext &ctx, int, int);
void itemShape(StatementRecord &r, RunContext &ctx, int, int);
void itemFontSize(StatementRecord &r, RunContext &ctx, int, int);
void itemFontName(StatementRecord &r, RunContext &ctx, int, int);

} // namespace zem::commands
