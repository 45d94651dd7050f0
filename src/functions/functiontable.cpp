#include "functiontable.h"

#include "core/model.h"
#include "core/runtime.h"

namespace zem {
namespace {

QString fnAnswer(const QString &, const Entry &)
{
    return rt().sore;
}

QString fnLineBreak(const QString &, const Entry &)
{
    return QStringLiteral("\r\n");
}

QString fnTab(const QString &, const Entry &)
{
    return QStringLiteral("\t");
}

struct FunctionLine {
    const char16_t *names;
    FunctionHandler handler;
};

// In registration order; families add their lines in their place.
const FunctionLine kFunctions[] = {
    {u"応答,それ", fnAnswer},
    {u"改行,エンター", fnLineBreak},
    {u"タブ", fnTab},
};

} // namespace

void registerFunctions(KeyedTable &table)
{
    for (const FunctionLine &line : kFunctions)
        addFunctionEntries(table, line.handler, QString::fromUtf16(line.names), 0);
}

} // namespace zem
