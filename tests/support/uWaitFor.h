#pragma once
// Keeps the event loop running until the condition holds or the time is up, and says which. Assert
// the result: QTest's QTRY macros report to QTest's own log, which a GoogleTest run never reads.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

[[nodiscard]] inline bool WaitFor(const std::function<bool()> &ACond, int ATimeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!ACond()) {
        if (t.elapsed() > ATimeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Threads and windows free themselves with deleteLater; outside a running loop that needs a nudge.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
