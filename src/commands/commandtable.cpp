#include "commandtable.h"

#include "handlers.h"
#include "core/model.h"

namespace zem {
namespace {

struct CommandLine {
    const char16_t *names;
    const char16_t *particles;
    CommandHandler handler;
};

using namespace commands;

// The main list, in registration order; verbs arrive here with their handlers.
const CommandLine kMainList[] = {
    {u"表示", u"", show},
};

// The hiragana lines, registered after the main list in this order.
const CommandLine kHiraganaList[] = {
    {u"ひょうじ", u"", show},
};

void addLines(KeyedTable &table, const CommandLine *lines, size_t n)
{
    for (size_t i = 0; i < n; ++i)
        addTableEntries(table, lines[i].handler, QString::fromUtf16(lines[i].names), 0,
                        QString::fromUtf16(lines[i].particles));
}

} // namespace

void registerCommands(KeyedTable &table)
{
    addLines(table, kMainList, std::size(kMainList));
    addLines(table, kHiraganaList, std::size(kHiraganaList));
}

} // namespace zem
