/*
 * Sets the application pointer for the length of a transfer and puts back the old one, builds the
 * per-transfer progress callback, and turns a transfer's result into an error report. The
 * callback's timers sit in a shared state, so every copy of the callback sees the same clocks. The
 * file-wide flag records an unfinished console line, which endTransfer closes; call it after the
 * transfer so the next one starts clean.
 */
#include "transfers.h"

#include "errors.h"
#include "eventpump.h"
#include "routines.h"
#include "runtime.h"
#include "ui.h"

#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace zem {
namespace {

// True while a "\r" progress line sits on stderr without its closing newline.
bool g_lineShown = false;

} // namespace

TransferCursor::TransferCursor()
{
    if (ObjectHooks *hooks = rt().objects) {
        // Saved so the destructor can restore this pointer number.
        m_old = hooks->applicationCursor();
        hooks->setApplicationCursor(QStringLiteral("11"));
    }
}

TransferCursor::~TransferCursor()
{
    if (ObjectHooks *hooks = rt().objects)
        hooks->setApplicationCursor(QString::number(m_old));
}

transfer::Progress transferProgress(const QString &label)
{
    struct State {
        QElapsedTimer started;
        QElapsedTimer pumped;
        QElapsedTimer printed;
    };
    auto state = std::make_shared<State>();
    state->started.start();
    state->pumped.start();
    // Clears a leftover 中止 ダウンロード so it cannot cancel this new transfer.
    rt().downloadAbort = false;
    return [state, label](qint64 done, qint64 total) {
        Runtime &rtm = rt();
        notifyProgress(done, total);
        if (state->pumped.elapsed() >= 50) {
            state->pumped.restart();
            pumpEvents();
        }
        // The first line prints after one second; later lines at most every 200 ms. The printed
        // timer is started only on that first print, which the flag test guards.
        if (rtm.consoleMode && state->started.elapsed() >= 1000 &&
            (!g_lineShown || state->printed.elapsed() >= 200)) {
            state->printed.start();
            g_lineShown = true;
            // E.g. done 512, total 2048 gives "\rlabel 25% (512/2048)"; an unknown total (0 or
            // less) prints the count alone.
            const QString line = total > 0 ? QStringLiteral("\r%1 %2% (%3/%4)")
                                                 .arg(label)
                                                 .arg(done * 100 / total)
                                                 .arg(done)
                                                 .arg(total)
                                           : QStringLiteral("\r%1 %2").arg(label).arg(done);
            std::fputs(line.toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
        }
        // Returning true asks the transfer to cancel.
        return rtm.stopping() || rtm.downloadAbort;
    };
}

void endTransfer()
{
    if (g_lineShown) {
        std::fputs("\n", stderr);
        g_lineShown = false;
    }
    rt().downloadAbort = false;
}

void reportTransfer(const transfer::Result &result, const QString &address)
{
    const QString shown = transfer::addressForMessages(address);
    switch (result.status) {
    case transfer::Status::Ok:
    case transfer::Status::Cancelled:
        return;
    case transfer::Status::NotFound:
        reportError(Err::ContentNotFound, Icon::Critical, shown);
        return;
    case transfer::Status::HttpError:
        reportError(Err::RequestFailed, Icon::Warning, QString::number(result.httpCode));
        return;
    case transfer::Status::InsecureRedirect:
        // Reported as InsecureRedirect under ConnectFailed's error number.
        reportAs(Err::InsecureRedirect, int(Err::ConnectFailed), Icon::Critical, shown);
        return;
    case transfer::Status::ConnectFailed:
    case transfer::Status::BadAddress:
        reportError(Err::ConnectFailed, Icon::Critical, shown + u'\n' + result.detail);
        return;
    default:
        reportError(Err::Unknown, Icon::Warning, result.detail);
    }
}

} // namespace zem
