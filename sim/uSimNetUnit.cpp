#include "uSimNetUnit.h"

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

TSimNetUnit::TSimNetUnit(uint32_t unit, uint16_t announcePort, uint16_t commandPort, int announceMs, QObject *parent)
    : QObject(parent), fUnit(unit), fAnnouncePort(announcePort), fCommandPort(commandPort), fAnnounceMs(announceMs)
{
}

TSimNetUnit::~TSimNetUnit() = default;

QByteArray TSimNetUnit::Announcement(uint32_t unit)
{
    // Header length 8, kind 1 (announcement), the number, then a byte the programmer does not read.
    QByteArray a(8, '\0');
    a[0] = 8;
    a[1] = 1;
    for (int i = 0; i < 4; ++i)
        a[2 + i] = char((unit >> (8 * i)) & 0xFF);
    a[6] = 1;
    a[7] = 0;
    return a;
}

QString TSimNetUnit::Start()
{
    fOut = new QUdpSocket(this);
    fIn = new QUdpSocket(this);
    if (!fIn->bind(QHostAddress(QHostAddress::LocalHost), fCommandPort))
        return QString("UDP %1: %2").arg(fCommandPort).arg(fIn->errorString());
    connect(fIn, &QUdpSocket::readyRead, this, &TSimNetUnit::OnCommand);
    fTimer = new QTimer(this);
    connect(fTimer, &QTimer::timeout, this, &TSimNetUnit::Announce);
    fTimer->start(fAnnounceMs);
    Announce();
    return {};
}

void TSimNetUnit::Announce()
{
    fOut->writeDatagram(Announcement(fUnit), QHostAddress(QHostAddress::LocalHost), fAnnouncePort);
}

void TSimNetUnit::OnCommand()
{
    while (fIn->hasPendingDatagrams()) {
        const QByteArray d = fIn->receiveDatagram().data();
        QByteArray want(9, '\0');
        want[0] = 7;
        want[1] = 0;
        for (int i = 0; i < 4; ++i)
            want[2 + i] = char((fUnit >> (8 * i)) & 0xFF);
        want[6] = 1;
        want[7] = 0x10;
        want[8] = 0x0D;
        if (d == want)
            emit Switch();
        else
            emit Ignored();
    }
}
