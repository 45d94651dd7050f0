// Any bytes as RTF: the reader never fails, sizes stay bounded, and what it
// read, written and read again, is the same document.
#include "services/rtf.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace zem;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    RtfDocument once = readRtf(bytes);
    for (const RtfParagraph &p : once.paragraphs)
        for (const RtfRun &r : p.runs)
            if (r.size < 0 || r.size > kRtfMaxPoints)
                std::abort();
    // Font names are read trimmed, and a ";" in one is written as a full-width one.
    for (RtfParagraph &p : once.paragraphs)
        for (RtfRun &r : p.runs)
            r.font.replace(u';', QChar(0xFF1B));
    mergeRuns(once);
    const RtfDocument twice = readRtf(writeRtf(once));
    if (!(twice == once))
        std::abort();
    return 0;
}
