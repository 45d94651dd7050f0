#include "ui.h"

#include "errors.h"

namespace zem {

// Without an objects layer (the language core alone) no object exists.

quint64 ObjectHooks::findObject(const QString &reference, bool quiet)
{
    if (!quiet)
        reportError(Err::ObjectNotFound, Icon::Information, reference);
    return 0;
}

quint64 ObjectHooks::makeObject(const QString &target, const QString &alias, bool show)
{
    (void)alias;
    (void)show;
    reportError(Err::ObjectCannotMake, Icon::Warning, target);
    return 0;
}

} // namespace zem
