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

// A silent console that keeps what a run shows (messages and error reports),
// so that two runs can be compared.
class RecordingUi : public SilentUi {
public:
    int messageBox(const QString &text, const QString &title, int style) override;
    int errorBox(const QString &text, const QString &title, int style) override;
    // What was shown since the last clear(): its first kKeep characters, and
    // the length of all of it.
    QString shown;
    qsizetype shownLength = 0;
    void clear();

private:
    static constexpr qsizetype kKeep = qsizetype(1) << 20;
    void keep(const QString &text);
};

// Prepares the process once; returns the run time ready for a fresh run.
Runtime &prepare();
// Bytes from the fuzzer as program text (UTF-8 when valid, else CP932).
QString textOf(const uint8_t *data, size_t size);

} // namespace zem::fuzz
