#include "eventpump.h"

#include "runtime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace zem {

namespace {
void (*g_waitHook)() = nullptr;
bool g_inHook = false;
} // namespace

void setWaitHook(void (*hook)())
{
    g_waitHook = hook;
}

void callWaitHook()
{
    // A procedure the hook runs may wait in turn; it polls no deeper.
    if (!g_waitHook || g_inHook)
        return;
    g_inHook = true;
    g_waitHook();
    g_inHook = false;
}

void pumpEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void waitMilliseconds(double milliseconds)
{
    if (!(milliseconds > 0))
        return;
    if (rt().maxWaitMilliseconds >= 0)
        milliseconds = std::min(milliseconds, rt().maxWaitMilliseconds);
    const qint64 ms = milliseconds > 9.0e15 ? qint64(9.0e15) : qint64(milliseconds);
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired() && !rt().stopping()) {
        pumpEvents();
        callWaitHook();
        const qint64 left = deadline.remainingTime();
        QThread::msleep(ulong(std::clamp<qint64>(left, 0, 10)));
    }
}

void waitForEventsUntil(const std::function<bool()> &done)
{
    Runtime &r = rt();
    if (r.stopping() || done())
        return;
    if (!QCoreApplication::instance())
        return;
    // A loop of its own, so that events wake it at once; nested waits (an
    // event procedure that waits) each run theirs.
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(20);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        callWaitHook();
        if (r.stopping() || done())
            loop.quit();
    });
    tick.start();
    loop.exec();
}

} // namespace zem
