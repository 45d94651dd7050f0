// Comma- and tab-separated text to tables and back: every line of the text
// stays one row, whatever its quotes.
#include "services/delimited.h"
#include "services/textfile.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zem;
    const QString text = decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    const qsizetype lines = text.count(u'\n');
    for (const Delimiter d : {Delimiter::Comma, Delimiter::Tab}) {
        const QString table = delimitedToTable(text, d);
        if (table.count(QStringLiteral("\r\n")) != lines)
            std::abort();
        tableToDelimited(table, d);
        tableToDelimited(text, d);
    }
    return 0;
}
