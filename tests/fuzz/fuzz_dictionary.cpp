// Dictionary texts: reading, writing, removing and listing with keys and
// values taken from the input itself. What is written reads back.
#include "services/dictionary.h"
#include "services/textfile.h"

#include <QByteArray>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zem;
    const QString text = decodeText(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    // The input is a dictionary; its lines also serve as keys and values.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    QString dictionary = text;
    for (qsizetype i = 0; i < lines.size() && i < 16; ++i) {
        const QString key = lines[i].section(u'=', 0, 0);
        const QString value = lines[(i + 1) % lines.size()];
        if (dictionaryUnescape(dictionaryEscape(value)) != value)
            std::abort();
        dictionaryRead(dictionary, key);
        dictionaryKeys(dictionary);
        const auto written = dictionaryWrite(dictionary, key, value);
        if (!written) {
            if (!key.isEmpty())
                std::abort();
            continue;
        }
        if (!key.contains(u'\r') && !key.contains(u'\n') && dictionaryRead(*written, key) != value)
            std::abort();
        dictionary = dictionaryRemove(*written, lines[i]);
    }
    return 0;
}
