// Condition texts (もし, 分岐, 判別).
#include "fuzz_common.h"

#include "core/conditions.h"
#include "core/values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zem::fuzz::prepare();
    // Gives the variable Ａ the value 5, so conditions that name it have a value to compare.
    zem::assign(QStringLiteral("Ａ"), QStringLiteral("5"));
    const QString text = zem::fuzz::textOf(data, size);
    zem::evaluateCondition(text, false);
    // The same text is evaluated again with the second argument true.
    zem::evaluateCondition(text, true);
    return 0;
}
