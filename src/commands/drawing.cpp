// Drawing commands, the turtle and the drawing setting items. The state they
// share (colour, heading, pen) is rt().drawing; the target draws through
// DrawingHooks.
#include "drawing.h"
#include "handlers.h"

#include "core/arguments.h"
#include "core/errors.h"
#include "core/eventpump.h"
#include "core/executor.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/colors.h"
#include "services/numbers.h"

#include <cmath>

namespace zem::commands {

namespace {

// Degrees to radians with π taken as 3.14159, so that drawings land on the
// same pixels as they always did.
constexpr double kRadiansPerDegree = 0.017453277777777776;
// 枝 draws 2^(depth+1) - 1 strokes; deeper than this is refused as too deep.
constexpr int kMaxBranchDepth = 16;

// Returns the hooks of the current target, or a function-local default ObjectHooks when
// rt().objects is null, so every command below can call hooks() without checking for a target
// first.
ObjectHooks &hooks()
{
    static ObjectHooks none;
    return rt().objects ? *rt().objects : none;
}

// Evaluates [raw] as a value of the language and reads it as a colour; a value that is not a
// colour gives 0.
qint32 colorOf(const QString &raw)
{
    return colorFromValue(evaluate(raw)).value_or(0);
}

void showFrame()
{
    if (rt().drawing.turtleMode)
        hooks().setTurtleFrame(turtleFrame(rt().drawing.heading));
}

void turn(double degrees)
{
    if (!std::isfinite(degrees))
        return;
    double &h = rt().drawing.heading;
    h = normaliseHeading(h + degrees);
    showFrame();
}

void walk(double distance)
{
    if (!std::isfinite(distance))
        return;
    const auto &d = rt().drawing;
    const double a = d.heading * kRadiansPerDegree;
    const QPointF from = hooks().drawingPoint();
    // Headings count counterclockwise from the right while screen y grows downwards, hence the
    // minus on the sine: heading 90 and distance 10 from (0,0) give (0,-10), straight up.
    const QPointF to(from.x() + distance * std::cos(a), from.y() - distance * std::sin(a));
    if (d.penDown)
        hooks().drawLine(to, d.color);
    hooks().setDrawingPoint(to, true);
    pumpEvents();
}

// Draws a tree: a trunk of two thirds of [length], then, above depth 0, two branches under the
// same rule turned angle/2 either side. Each call walks once, so depth d makes 2^(d+1)-1 strokes;
// depth 1, length 90, angle 60 draws a 60-pixel trunk and two 40-pixel branches at +30 and -30
// degrees.
void branch(double length, int depth, double angle)
{
    const QPointF start = hooks().drawingPoint();
    const double heading = rt().drawing.heading;
    walk(length * 2 / 3);
    if (depth > 0 && !rt().stopping()) {
        turn(angle / 2);
        branch(length * 2 / 3, depth - 1, angle);
        turn(-angle);
        branch(length * 2 / 3, depth - 1, angle);
    }
    // Heading and point are put back exactly rather than turned or walked back, so no rounding
    // builds up across levels; this direct assignment skips normaliseHeading and the frame update.
    rt().drawing.heading = heading;
    hooks().setDrawingPoint(start, false);
}

// The number a turtle command needs: after the verb or as its を-argument.
std::optional<double> turtleNumber(StatementRecord &r)
{
    // An empty object is reported and gives nullopt, which the turtle commands treat as no move; a
    // non-finite number passes through, and walk or turn then drop it.
    const QString raw = r.object.trimmed();
    if (raw.isEmpty()) {
        reportError(Err::NumberMissing, Icon::Information);
        return std::nullopt;
    }
    return evaluateNumber(raw);
}

bool isFill(const QString &raw)
{
    return raw.trimmed() == u"塗りつぶ";
}

// Two numbers of a size or scale text.
std::pair<double, double> readPair(const QString &raw)
{
    QStringList pieces = argumentPieces(raw);
    std::pair<double, double> v{0, 0};
    // A single piece, such as a variable name, is evaluated as a whole and its value split; with
    // two or more pieces each is evaluated on its own and any beyond the second are ignored.
    if (pieces.size() < 2)
        pieces = argumentPieces(evaluate(raw));
    else
        pieces = {evaluate(pieces[0]), evaluate(pieces[1])};
    v.first = toNumber(pieces.value(0));
    v.second = toNumber(pieces.value(1));
    return v;
}

} // namespace

double normaliseHeading(double heading)
{
    // Non-negative headings and NaN come back unchanged, so 450 stays 450; a negative one is
    // rounded and wrapped: -30 gives 330, -400 gives 320 (fmod -40, plus 360), and -360 gives 360,
    // not 0.
    if (!(heading < 0))
        return heading;
    return std::abs(std::fmod(std::nearbyint(heading), 360.0) + 360.0);
}

int turtleFrame(double heading)
{
    // Frames count clockwise from heading 90 (up) in 15-degree steps, 24 to a full turn: heading
    // 90 gives 0, heading 0 gives 6, and heading 180 gives 18 (-90/15 = -6, wrapped to 18).
    const double degrees = std::nearbyint(90.0 - heading);
    if (!std::isfinite(degrees))
        return 0;
    const long long step = static_cast<long long>(std::fmod(degrees, 360.0)) / 15;
    return int(((step % 24) + 24) % 24);
}

std::optional<QPointF> readPosition(const QString &raw)
{
    const QString text = hooks().takeDrawingTarget(raw).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (text == u"中央") {
        const QSizeF size = hooks().drawingSize();
        return QPointF(size.width() / 2, size.height() / 2);
    }
    const auto [x, y] = readPair(text);
    return QPointF(x, y);
}

void turtleForward(StatementRecord &r, RunContext &, int, int)
{
    if (const auto n = turtleNumber(r))
        walk(*n);
}

void turtleBackward(StatementRecord &r, RunContext &, int, int)
{
    if (const auto n = turtleNumber(r))
        walk(-*n);
}

void turtleRight(StatementRecord &r, RunContext &, int, int)
{
    if (const auto n = turtleNumber(r))
        turn(-*n);
}

void turtleLeft(StatementRecord &r, RunContext &, int, int)
{
    if (const auto n = turtleNumber(r))
        turn(*n);
}

void turtleBranch(StatementRecord &r, RunContext &, int, int)
{
    QString raw = lookUpParticles(r, {QStringLiteral("で")}).value(0);
    if (raw.trimmed().isEmpty())
        raw = r.object;
    if (raw.trimmed().isEmpty()) {
        reportError(Err::NumberMissing, Icon::Information);
        return;
    }
    double length = 0, depth = 0, angle = 0;
    // The three values are bound evaluated, in the order length, depth, angle; only depth is
    // checked here, because walk and turn already drop a non-finite length or angle.
    bindArguments(raw, Binding::Evaluated, {length, depth, angle});
    // A negative depth would never end; a large one is refused before it
    // takes hours.
    if (!std::isfinite(depth) || depth > kMaxBranchDepth) {
        reportError(Err::BadTarget, Icon::Information,
                    QStringLiteral("枝の深さ（%1以下）").arg(kMaxBranchDepth));
        return;
    }
    // Depth is rounded and a negative one clamped to 0, so -3 draws only the trunk; 15.6 rounds to
    // 16, the largest allowed, which makes 131071 strokes.
    branch(length, std::max(0, int(std::nearbyint(depth))), angle);
}

void penUp(StatementRecord &, RunContext &, int, int)
{
    rt().drawing.penDown = false;
}

void penDown(StatementRecord &, RunContext &, int, int)
{
    rt().drawing.penDown = true;
}

void turtleAppear(StatementRecord &, RunContext &, int, int)
{
    showFrame();
    hooks().showTurtle(true);
    pumpEvents();
}

// Moves the object named by the を-text, not the drawing point. 右 and 左 first turn the shared
// heading by 90 degrees, and that turn stays for later commands; 後ろ reverses the move, and any
// direction other than 前 does nothing.
void goCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("だけ")});
    const QString direction = r.target.trimmed();
    double amount = evaluateNumber(args.value(0));
    if (direction == u"右")
        turn(-90);
    else if (direction == u"左")
        turn(90);
    else if (direction == u"後ろ")
        amount = -amount;
    else if (direction != u"前")
        return;
    const double a = rt().drawing.heading * kRadiansPerDegree;
    hooks().moveObjectBy(r.object, amount * std::cos(a), -amount * std::sin(a));
}

namespace {

// A から-point, when given, is where the shape starts.
void startAt(const QString &from)
{
    if (from.trimmed().isEmpty())
        return;
    if (const auto point = readPosition(from))
        hooks().setDrawingPoint(*point, false);
}

} // namespace

void drawEllipse(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args =
        lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("から"), QStringLiteral("して")});
    const auto [w, h] = readPair(args[0]);
    startAt(args[1]);
    const QPointF at = hooks().drawingPoint();
    // The current point is rounded to whole pixels before it becomes the top-left corner: a point
    // at (10.6, 3.2) with size 40, 20 gives a 40 by 20 rectangle from (11, 3).
    const QPointF corner(std::nearbyint(at.x()), std::nearbyint(at.y()));
    hooks().drawEllipse(QRectF(corner, QSizeF(w, h)), rt().drawing.color, isFill(args[2]));
}

void drawLineCommand(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args = lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("から")});
    QString endText = args[0];
    if (endText.trimmed().isEmpty())
        endText = r.target.trimmed().isEmpty() ? r.object : r.target;
    startAt(args[1]);
    if (const auto to = readPosition(endText))
        hooks().drawLine(*to, rt().drawing.color);
}

void drawBox(StatementRecord &r, RunContext &, int, int)
{
    const QStringList args =
        lookUpParticles(r, {QStringLiteral("で"), QStringLiteral("から"), QStringLiteral("して")});
    const auto [w, h] = readPair(args[0]);
    startAt(args[1]);
    const QPointF at = hooks().drawingPoint();
    // Without a target the box spans the size from the current point, so from (10, 10) with size
    // 30, 20 the far corner is (40, 30); a readable target position replaces that corner.
    QPointF corner = at + QPointF(w, h);
    if (!r.target.trimmed().isEmpty())
        if (const auto to = readPosition(r.target))
            corner = *to;
    hooks().drawBox(corner, rt().drawing.color, isFill(args[2]));
}

void drawPoint(StatementRecord &r, RunContext &, int, int)
{
    const QString with = lookUpParticles(r, {QStringLiteral("で")}).value(0);
    QString where = r.target;
    // With a target, the で-text is a colour and stays as the drawing colour; without one, the
    // で-text (or else the object) is the position and the colour is left untouched.
    if (!where.trimmed().isEmpty()) {
        if (!with.trimmed().isEmpty())
            rt().drawing.color = colorOf(with);
    } else {
        where = with.trimmed().isEmpty() ? r.object : with;
    }
    if (!where.trimmed().isEmpty())
        if (const auto at = readPosition(where))
            hooks().setDrawingPoint(*at, false);
    hooks().drawPoint(rt().drawing.color);
}

void fillCommand(StatementRecord &r, RunContext &, int, int)
{
    const QString with = lookUpParticles(r, {QStringLiteral("で")}).value(0);
    if (!r.target.trimmed().isEmpty())
        if (const auto at = readPosition(r.target))
            hooks().setDrawingPoint(*at, false);
    // Unlike drawPoint and writeText, a で-colour here is used for this fill only, and
    // rt().drawing.color keeps its value.
    hooks().floodFill(with.trimmed().isEmpty() ? rt().drawing.color : colorOf(with));
}

void writeText(StatementRecord &r, RunContext &, int, int)
{
    const QString with = lookUpParticles(r, {QStringLiteral("で")}).value(0);
    if (!with.trimmed().isEmpty())
        rt().drawing.color = colorOf(with);
    if (!r.target.trimmed().isEmpty())
        if (const auto at = readPosition(r.target))
            hooks().setDrawingPoint(*at, true);
    hooks().drawText(evaluate(r.object), rt().drawing.color);
    pumpEvents();
}

void stampCommand(StatementRecord &r, RunContext &, int, int)
{
    std::optional<QPointF> at;
    if (!r.target.trimmed().isEmpty())
        at = readPosition(r.target);
    hooks().stamp(at, 1, 1);
}

void bigStamp(StatementRecord &r, RunContext &, int, int)
{
    const QString scale = lookUpParticles(r, {QStringLiteral("で")}).value(0);
    const auto [sx, sy] = readPair(scale);
    std::optional<QPointF> at;
    if (!r.target.trimmed().isEmpty())
        at = readPosition(r.target);
    hooks().stamp(at, sx, sy);
}

void redraw(StatementRecord &r, RunContext &, int, int)
{
    hooks().keepDrawing(r.object.trimmed().isEmpty() ? r.target : r.object);
}

void itemColor(StatementRecord &r, RunContext &, int, int)
{
    rt().drawing.color = colorOf(r.object);
    hooks().setDrawingForeground(rt().drawing.color);
}

void itemBackground(StatementRecord &r, RunContext &, int, int)
{
    hooks().setDrawingBackground(colorOf(r.object));
    pumpEvents();
}

void itemPosition(StatementRecord &r, RunContext &, int, int)
{
    if (const auto at = readPosition(r.object)) {
        hooks().setDrawingPoint(*at, true);
        pumpEvents();
    }
}

void itemDirection(StatementRecord &r, RunContext &, int, int)
{
    const double v = evaluateNumber(r.object);
    if (!std::isfinite(v))
        return;
    // The setting counts clockwise from up while the heading counts counterclockwise from the
    // right: 0 gives heading 90, 90 gives 0, and 180 gives -90, wrapped to 270.
    rt().drawing.heading = normaliseHeading(90 - v);
    showFrame();
}

void itemLineWidth(StatementRecord &r, RunContext &, int, int)
{
    hooks().setLineWidth(evaluateNumber(r.object));
}

void itemShape(StatementRecord &r, RunContext &, int, int)
{
    // Any spelling of turtle switches to turtle mode with an empty shape. Any other value is
    // passed to the hooks as a shape, and turtle mode ends only when setTurtleShape accepts it, so
    // a refused shape changes nothing here.
    const QString raw = r.object.trimmed();
    if (raw == u"かめ" || raw == u"亀" || raw == u"カメ") {
        rt().drawing.turtleMode = true;
        hooks().setTurtleShape(QString());
        showFrame();
        return;
    }
    if (hooks().setTurtleShape(evaluate(raw)))
        rt().drawing.turtleMode = false;
}

void itemFontSize(StatementRecord &r, RunContext &, int, int)
{
    hooks().setFontSize(evaluateNumber(r.object));
}

void itemFontName(StatementRecord &r, RunContext &, int, int)
{
    hooks().setFontName(evaluate(r.object));
}

} // namespace zem::commands
