#include "uPortWatch.h"

#include "uComPlatform.h"

#include <QFileInfo>
#include <QSerialPortInfo>
#include <QTimer>

QString PortPath(const QString &APort)
{
    return APort.contains(QLatin1Char('/')) ? APort : QStringLiteral("/dev/") + APort;
}

TPortWatcher::TPortWatcher(int AIntervalMs, QObject *parent) : QObject(parent), fTimer(new QTimer(this))
{
    fPresent = Look();
    fTimer->setInterval(AIntervalMs);
    connect(fTimer, &QTimer::timeout, this, &TPortWatcher::Poll);
    fTimer->start();
}

bool TPortWatcher::IsWatchable(const QString &APort)
{
    if (zplat::ExtraPortNames().contains(APort))
        return true;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        if (info.portName() == APort || info.systemLocation() == APort)
            return info.hasVendorIdentifier() || info.portName().startsWith(QStringLiteral("rfcomm"));
    return false;
}

void TPortWatcher::Poll()
{
    QSet<QString> now = Look();
    if (now == fPresent)
        return;
    fPresent = std::move(now);
    emit Changed();
}

QSet<QString> TPortWatcher::Look()
{
    QSet<QString> r;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        r.insert(info.portName());
    for (const QString &p : zplat::ExtraPortNames())
        if (QFileInfo::exists(PortPath(p)))
            r.insert(p);
    return r;
}
