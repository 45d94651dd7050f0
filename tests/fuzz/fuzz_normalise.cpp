// Normalisation and classification of a whole program text.
#include "fuzz_common.h"

#include "core/normalise.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zem::fuzz::prepare();
    const zem::Statements lines = zem::normaliseProgram(zem::fuzz::textOf(data, size));
    for (const zem::StatementRecord &r : lines) {
        zem::StatementRecord copy = r;
        // Splits a copy of each record, so whatever particleSplit changes never reaches lines,
        // which the loop is still reading.
        zem::particleSplit(copy, {QStringLiteral("で"), QStringLiteral("から"), QStringLiteral("として")});
    }
    return 0;
}
