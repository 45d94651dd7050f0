// Whole programs in console mode, with a budget of statements. Each program
// runs twice in one process, and the second run must show exactly what the
// first showed: whatever the first run left in the run time's caches may
// make the second faster, never different.
#include "fuzz_common.h"

#include "core/run.h"
#include "services/keys.h"
#include "services/textfile.h"

#include <QDir>

#include <array>
#include <cstdio>
#include <cstdlib>

namespace {

// Words whose results differ between two runs by design: the clock, the
// random generator (seeded from the clock at the start of every run) and the
// per-user settings store, which keeps what a run wrote. A program that
// builds one of them out of pieces at run time escapes this test; the fuzzer
// rarely writes one.
// NOTE: 宣言 is here only because the verbs a run declares outlive it (the
// next run in the process finds them taken, message 605); it leaves the list
// once a fresh run forgets them.
bool repeatable(const QString &program)
{
    static const std::array<QString, 13> kWords = {
        QStringLiteral("乱数"), QStringLiteral("ランダム"), QStringLiteral("適当"),
        QStringLiteral("今"),   QStringLiteral("年"),       QStringLiteral("月"),
        QStringLiteral("日"),   QStringLiteral("時"),       QStringLiteral("分"),
        QStringLiteral("秒"),   QStringLiteral("タイマー"), QStringLiteral("設定"),
        QStringLiteral("宣言"),
    };
    const QString folded = zem::foldKey(program);
    for (const QString &word : kWords)
        if (folded.contains(word))
            return false;
    return true;
}

struct Shown {
    QString text;
    qsizetype length = 0;
    bool operator==(const Shown &) const = default;
};

Shown run(const QString &program)
{
    static zem::fuzz::RecordingUi ui;
    zem::Runtime &r = zem::fuzz::prepare();
    r.ui = &ui;
    ui.clear();
    // Both runs start in the same folder, whatever folder the last run went
    // to, and apart from the run time's own files in the home folder.
    const QString folder = QDir::homePath() + QStringLiteral("/program");
    QDir().mkpath(folder);
    QDir::setCurrent(folder);
    zem::runProgram(program, QStringLiteral("/fuzz/program.zem"), false);
    return {ui.shown, ui.shownLength};
}

void print(const char *what, const Shown &shown)
{
    std::fprintf(stderr, "--- %s (%lld characters) ---\n%s\n", what, static_cast<long long>(shown.length),
                 shown.text.toUtf8().constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As a program file read from disk, so that seeds written on Linux (LF
    // alone) stay programs of many lines.
    const QString program = zem::programText(zem::fuzz::textOf(data, size));
    const Shown first = run(program);
    if (!repeatable(program))
        return 0;
    const Shown second = run(program);
    if (first == second)
        return 0;
    std::fprintf(stderr, "The second run of the program showed something else than the first.\n");
    print("first run", first);
    print("second run", second);
    std::abort();
}
