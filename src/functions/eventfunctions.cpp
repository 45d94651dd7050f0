// The last mouse, key and drop event, and where new controls go.
#include "handlers.h"

#include "core/runtime.h"
#include "core/ui.h"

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

QString droppedFiles(const QString &, const Entry &)
{
    return rt().event.droppedFiles;
}

} // namespace zem::functions
