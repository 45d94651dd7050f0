#pragma once
// Shared set-up of the fuzz targets: a run-time state with a console that
// prints nothing, protection flags that refuse every command acting on the
// system, and per-user folders in a temporary place.
#include "core/runtime.h"
#include "core/ui.h"

#include <QString>

namespace zem::fuzz {

class SilentUi : public Ui {
public:
    int messageBox(const QString &, const QString &, int) override { return AnswerOk; }
    int errorBox(const QString &, const QString &, int) override { return AnswerOk; }
    std::optional<QString> inputBox(const QString &, const QString &, const QString &) override { return {}; }
    std::optional<QString> openFileName(const QString &, const QString &) override { return {}; }
};

// Prepares the process once; returns the run time ready for a fresh run.
Runtime &prepare();
// Bytes from the fuzzer as program text (UTF-8 when valid, else CP932).
QString textOf(const uint8_t *data, size_t size);

} // namespace zem::fuzz
