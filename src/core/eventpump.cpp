#include "eventpump.h"

#include "runtime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace zem {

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
        const qint64 left = deadline.remainingTime();
        QThread::msleep(ulong(std::clamp<qint64>(left, 0, 10)));
    }
}

} // namespace zem
