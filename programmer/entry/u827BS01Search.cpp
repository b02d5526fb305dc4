#include "u827BS01Search.h"

#include "uEntryTiming.h"

#include <QEventLoop>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace {

constexpr int kMaxDatagram = 8192;
constexpr int kMinAnnouncement = 8;
constexpr uint8_t kKindAnnouncement = 1;

const QString kNoUnits = QStringLiteral("Устройства не обнаружены");
const QString kCancelled = QStringLiteral("Отменено пользователем");

} // namespace

T827BS01Search::T827BS01Search(QObject *parent) : QObject(parent)
{
    fTimer = new QTimer(this);
    fTimer->setSingleShot(true);
    connect(fTimer, &QTimer::timeout, this, &T827BS01Search::Timer1Timer);
}

T827BS01Search::~T827BS01Search() = default;

QString T827BS01Search::StartListening()
{
    StopListening();
    fSocket = new QUdpSocket(this);
    // Not shared: a port another program holds must show as taken, as it does for the units' own software.
    if (!fSocket->bind(QHostAddress(QStringLiteral("0.0.0.0")), fSettings.ListenPort, QUdpSocket::DontShareAddress)) {
        StopListening();
        return QStringLiteral("Не удалось открыть UDP-порт %1. Возможно он занят другой программой").arg(fSettings.ListenPort);
    }
    connect(fSocket, &QUdpSocket::readyRead, this, &T827BS01Search::DataAvailable);
    return QString();
}

void T827BS01Search::StopListening()
{
    if (!fSocket)
        return;
    fSocket->close();
    fSocket->deleteLater();
    fSocket = nullptr;
}

QString T827BS01Search::Execute(const TShowModal &AShowModal)
{
    fUnits.clear();
    fSelected = -1;
    emit UnitsChanged();
    const QString e = StartListening();
    if (!e.isEmpty())
        return e;
    fTimer->setInterval(fSettings.SearchMs);
    fTimer->start();
    bool ok = false;
    try {
        ok = AShowModal && AShowModal();
    } catch (...) {
        fTimer->stop();
        StopListening();
        throw;
    }
    fTimer->stop();
    StopListening();
    if (!ok)
        return kCancelled;
    if (fSelected < 0)
        return kNoUnits;
    return SendCommand(fUnits[fSelected].toULongLong());
}

QString T827BS01Search::ExecuteUnattended()
{
    return Execute([this] {
        QEventLoop loop;
        bool ok = false;
        connect(this, &T827BS01Search::CloseRequested, &loop, [&] {
            ok = true;
            loop.quit();
        });
        connect(this, &T827BS01Search::Undecided, &loop, &QEventLoop::quit);
        loop.exec();
        disconnect(this, nullptr, &loop, nullptr);
        return ok;
    });
}

void T827BS01Search::DataAvailable()
{
    while (fSocket && fSocket->hasPendingDatagrams()) {
        const QByteArray d = fSocket->receiveDatagram(kMaxDatagram).data();
        if (d.size() < kMinAnnouncement)
            continue;
        if (uint8_t(d[1]) != kKindAnnouncement || d.size() < uint8_t(d[0]))
            continue;
        uint32_t unit = 0;
        for (int i = 0; i < 4; ++i)
            unit |= uint32_t(uint8_t(d[2 + i])) << (8 * i);
        const QString line = QString::number(unit);
        if (!fUnits.contains(line)) {
            fUnits << line;
            emit UnitsChanged();
        }
    }
}

void T827BS01Search::Timer1Timer()
{
    fTimer->stop();
    if (fUnits.isEmpty()) {
        emit CloseRequested();
    } else if (fUnits.size() == 1) {
        fSelected = 0;
        emit CloseRequested();
    } else {
        emit Undecided();
    }
}

QByteArray T827BS01Search::CommandDatagram(uint64_t AUnit)
{
    QByteArray d(9, '\0');
    d[0] = 7;
    d[1] = 0;
    for (int i = 0; i < 4; ++i)
        d[2 + i] = char((AUnit >> (8 * i)) & 0xFF);
    d[6] = 1;
    d[7] = 0x10; // command 100 as an information-only device packet
    d[8] = 0x0D;
    return d;
}

QString T827BS01Search::SendCommand(uint64_t AUnit)
{
    // Qt's datagram sockets are broadcast-capable and never block on a send, so no send time-out is due.
    QUdpSocket sock;
    const QByteArray d = CommandDatagram(AUnit);
    for (int round = 0; round < 2; ++round) {
        if (round > 0)
            WaitMs(fSettings.RepeatMs);
        if (sock.writeDatagram(d, fSettings.CommandAddress, fSettings.CommandPort) != d.size())
            return sock.errorString();
    }
    return QString();
}
