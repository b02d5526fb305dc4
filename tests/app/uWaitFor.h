#pragma once
// Keeps the event loop running until the condition holds or the time is up, and says which. (QTest's
// QTRY macros report to QTest's own log, which a GoogleTest run never reads.)
#include <QElapsedTimer>
#include <QTest>

template <class TCond> bool WaitFor(TCond ACond, int ATimeoutMs = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!ACond()) {
        if (t.elapsed() > ATimeoutMs)
            return false;
        QTest::qWait(10);
    }
    return true;
}
