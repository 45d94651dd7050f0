#pragma once
// Small helpers of the GUI unit tests: a program written as lines, and the
// widget behind an object's name.
#include "objects/registry.h"

#include <QStringList>
#include <QWidget>

#include <initializer_list>

inline QString programLines(std::initializer_list<const char16_t *> lines)
{
    QStringList list;
    for (const char16_t *line : lines)
        list << QString::fromUtf16(line);
    return list.join(QStringLiteral("\r\n"));
}

template <typename T = QWidget> T *widgetOf(const QString &name)
{
    using zem::objects::registry;
    zem::objects::ObjectRecord *rec = registry().record(registry().findObject(name, true));
    return rec ? qobject_cast<T *>(rec->widget()) : nullptr;
}
