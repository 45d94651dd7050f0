// Whole programs in console mode, with a budget of statements.
#include "fuzz_common.h"

#include "core/run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zem::fuzz::prepare();
    zem::runProgram(zem::fuzz::textOf(data, size), QStringLiteral("/fuzz/program.zem"), false);
    return 0;
}
