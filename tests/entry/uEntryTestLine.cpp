#include "uEntryTestLine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QUdpSocket>

TEntryTestLine::TEntryTestLine(const QStringList &args) : sim(std::make_unique<TDevsim>(args, TDevsim::Trace))
{
    if (!sim->ok())
        return;
    (void)port.SetParams(QString::fromLatin1(kStartParams), false);
    port.SetTimeouts(1, 1000, 0, 0, 200);
    (void)port.Open(sim->path(), true);
    prog.SetComPort(&port);
}

QStringList TEntryTestLine::trace(const QStringList &kinds, int count, int waitMs)
{
    QElapsedTimer clock;
    clock.start();
    QStringList got;
    for (;;) {
        got.clear();
        for (const QString &line : sim->traceLines())
            if (kinds.contains(line.section(' ', 0, 0)))
                got << line;
        if (got.size() >= count || clock.elapsed() > waitMs)
            return got;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
}

uint16_t FreeUdpPort()
{
    QUdpSocket s;
    return s.bind(QHostAddress(QHostAddress::LocalHost), 0) ? s.localPort() : 0;
}
