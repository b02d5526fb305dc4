#include "uEntryTiming.h"

#include "uLoaderFrames.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

void ProcessMessages()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void WaitMs(int Ms)
{
    QElapsedTimer clock;
    clock.start();
    const qint64 until = qint64(Ms) * 1000000;
    if (!QCoreApplication::instance()) {
        while (clock.nsecsElapsed() < until)
            QThread::usleep(500);
        return;
    }
    // A nested loop with a precise timer sleeps until the deadline yet handles every event meanwhile.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (qint64 left = until - clock.nsecsElapsed(); left > 0; left = until - clock.nsecsElapsed()) {
        timer.start(int((left + 999999) / 1000000));
        loop.exec();
    }
}

void SendEnterCommand(TMyComPort &Port, const QByteArray &Bytes, const QByteArray &Secret)
{
    ProcessMessages();
    QElapsedTimer clock;
    clock.start();
    (void)SendFrame(Port, Bytes, true, Secret);
    if (clock.nsecsElapsed() < qint64(kSendTopUpBelowMs) * 1000000)
        WaitMs(kSendTopUpMs);
}
