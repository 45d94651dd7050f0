// The arithmetic tokenizer and evaluator.
#include "fuzz_common.h"

#include "core/arithmetic.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zem::fuzz::prepare();
    const QString text = zem::fuzz::textOf(data, size);
    // Tokenizes the text, then converts it to postfix; the result is discarded, and only crashes
    // count.
    zem::computePostfix(zem::parseExpression(text));
    return 0;
}
