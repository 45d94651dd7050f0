// Text functions: cutting, editing, converting, counting and searching.
#include "handlers.h"

#include "core/values.h"

namespace zem::functions {

QString characterCount(const QString &args, const Entry &)
{
    // One value: a "、" inside it is part of the text, not a separator.
    return QString::number(evaluate(args).size());
}

} // namespace zem::functions
