// Evaluate of a value text, with a few variables set.
#include "fuzz_common.h"

#include "core/values.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    zem::fuzz::prepare();
    zem::assign(QStringLiteral("Ａ"), QStringLiteral("1,2,3\r\n4,5,6"));
    zem::assign(QStringLiteral("Ｄ"), QStringLiteral("色=赤\r\n大きさ=3"));
    const QString text = zem::fuzz::textOf(data, size);
    zem::evaluate(text);
    zem::assign(text, QStringLiteral("x"));
    return 0;
}
