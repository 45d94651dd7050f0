// The last mouse, key and drop event, where new controls go and the drawing
// state.
#include "handlers.h"

#include "core/arguments.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "services/colors.h"
#include "services/numbers.h"

namespace zem::functions {

QString mouseX(const QString &, const Entry &)
{
    return QString::number(rt().event.mouseX);
}

QString mouseY(const QString &, const Entry &)
{
    return QString::number(rt().event.mouseY);
}

QString pressedButton(const QString &, const Entry &)
{
    return QString::number(rt().event.button);
}

QString pressedKey(const QString &, const Entry &)
{
    return rt().event.keyText;
}

QString pressedKeyCode(const QString &, const Entry &)
{
    return QString::number(rt().event.keyCode) + u',' + QString::number(rt().event.shift);
}

QString drawingTarget(const QString &, const Entry &)
{
    return rt().objects ? rt().objects->containerName() : QString();
}

namespace {
// The current point is single precision, as the platform kept it: a turtle
// that walked 100 along a heading of 90 degrees stands at 150, not at
// 150.000066339745.
QString singleText(double v)
{
    return numberToText(QString::number(v, 'g', 7).toDouble());
}
} // namespace

QString drawingX(const QString &, const Entry &)
{
    return rt().objects ? singleText(rt().objects->drawingPoint().x()) : QStringLiteral("0");
}

QString drawingY(const QString &, const Entry &)
{
    return rt().objects ? singleText(rt().objects->drawingPoint().y()) : QStringLiteral("0");
}

QString drawingColor(const QString &, const Entry &)
{
    return colorToText(rt().drawing.color);
}

// The colour drawn at x,y (else at the current point); -1 outside the target.
QString pointColor(const QString &args, const Entry &)
{
    if (!rt().objects)
        return QStringLiteral("-1");
    std::optional<QPointF> at;
    if (!args.trimmed().isEmpty()) {
        int32_t x = 0, y = 0;
        bindArguments(args, Binding::Evaluated, {x, y});
        at = QPointF(x, y);
    }
    const std::optional<qint32> c = rt().objects->pointColor(at);
    return c ? colorToText(*c) : QStringLiteral("-1");
}

QString droppedFiles(const QString &, const Entry &)
{
    return rt().event.droppedFiles;
}

} // namespace zem::functions
