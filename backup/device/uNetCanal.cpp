#include "uNetCanal.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

namespace {

const QString kDelim = QStringLiteral("**");
constexpr int kConnectMs = 3000;
constexpr int kSendMs = 1000;

} // namespace

TNetCanal::TNetCanal(const QString &AIP, int APort) : fIP(AIP), fPort(APort), fPeer(AIP) {}

TNetCanal::~TNetCanal()
{
    dropSocket();
    for (QAbstractSocket *s : fRetired)
        s->deleteLater(); // its thread still runs and frees it when it ends
}

bool TNetCanal::fail(const QString &text)
{
    fError = text;
    return false;
}

void TNetCanal::dropSocket()
{
    if (fSocket)
        fRetired.push_back(fSocket);
    fSocket = nullptr;
    reap();
}

void TNetCanal::reap()
{
    // A socket's notifiers belong to its thread's event dispatcher: it is freed on that thread, or
    // once that thread has ended and nothing can touch it any more.
    std::erase_if(fRetired, [](QAbstractSocket *s) {
        QThread *owner = s->thread();
        if (owner && owner != QThread::currentThread() && !owner->isFinished())
            return false;
        delete s;
        return true;
    });
}

bool TNetCanal::ensureSocket()
{
    if (fSocket && fSocket->thread() == QThread::currentThread())
        return true;
    dropSocket();
    if (fPeer.isNull())
        return fail(QStringLiteral("Неверный IP-адрес: ") + fIP);
    return makeSocket();
}

TErrCode TNetCanal::Open()
{
    fError.clear();
    dropSocket();
    if (!ensureSocket())
        return TErrCode::Text(fError);
    fOpened = true;
    fLog->AddStr(QStringLiteral("Порт открыт (%1:%2:%3)").arg(kindName(), fIP).arg(fPort), true, kDelim);
    return TErrCode::Ok();
}

void TNetCanal::Close()
{
    if (!fOpened)
        return;
    dropSocket();
    fOpened = false;
    fLog->AddStr(QStringLiteral("Порт закрыт"), true, kDelim);
}

bool TNetCanal::SetParams(const QString &Str, bool)
{
    fParams = Str;
    return true;
}

bool TNetCanal::ioClear()
{
    if (!fOpened)
        return fail(QStringLiteral("Канал не открыт"));
    return ensureSocket();
}

TErrCode TNetCanal::ioError() const { return fError.isEmpty() ? TErrCode::Ok() : TErrCode::Text(fError); }

TUdpCanal::TUdpCanal(const QString &AIP, int APort) : TNetCanal(AIP, APort) {}

QUdpSocket *TUdpCanal::udp() const { return static_cast<QUdpSocket *>(fSocket); }

bool TUdpCanal::makeSocket()
{
    auto *s = new QUdpSocket;
    // A peer on this machine is answered through loopback only.
    const QHostAddress local = fPeer.isLoopback() ? QHostAddress(QHostAddress::LocalHost) : QHostAddress(QHostAddress::AnyIPv4);
    if (!s->bind(local, 0)) {
        const QString text = s->errorString();
        delete s;
        return fail(text);
    }
    fSocket = s;
    return true;
}

bool TUdpCanal::ioClear()
{
    if (!TNetCanal::ioClear())
        return false;
    while (udp()->hasPendingDatagrams())
        (void)udp()->receiveDatagram();
    return true;
}

bool TUdpCanal::ioSend(const QByteArray &txBuf)
{
    if (udp()->writeDatagram(txBuf, fPeer, quint16(fPort)) != txBuf.size())
        return fail(udp()->errorString());
    return true;
}

bool TUdpCanal::ioRead(QByteArray &piece, int32_t waitMs)
{
    if (!udp()->hasPendingDatagrams() && !udp()->waitForReadyRead(waitMs)) {
        if (udp()->error() != QAbstractSocket::SocketTimeoutError && udp()->error() != QAbstractSocket::UnknownSocketError)
            return fail(udp()->errorString());
        return true;
    }
    while (udp()->hasPendingDatagrams()) {
        const QNetworkDatagram d = udp()->receiveDatagram();
        // Datagrams from anyone but the peer are not part of this exchange.
        if (d.senderAddress().isEqual(fPeer) && d.senderPort() == fPort)
            piece += d.data();
    }
    return true;
}

TTcpCanal::TTcpCanal(const QString &AIP, int APort) : TNetCanal(AIP, APort) {}

QTcpSocket *TTcpCanal::tcp() const { return static_cast<QTcpSocket *>(fSocket); }

bool TTcpCanal::makeSocket()
{
    auto *s = new QTcpSocket;
    s->connectToHost(fPeer, quint16(fPort));
    if (!s->waitForConnected(kConnectMs)) {
        const QString text = s->errorString();
        delete s;
        return fail(text);
    }
    fSocket = s;
    return true;
}

bool TTcpCanal::ioClear()
{
    if (!TNetCanal::ioClear())
        return false;
    if (tcp()->state() != QAbstractSocket::ConnectedState)
        return fail(tcp()->errorString());
    (void)tcp()->waitForReadyRead(0);
    (void)tcp()->readAll();
    return true;
}

bool TTcpCanal::ioSend(const QByteArray &txBuf)
{
    if (tcp()->write(txBuf) != txBuf.size() || !tcp()->waitForBytesWritten(kSendMs))
        return fail(tcp()->errorString());
    return true;
}

bool TTcpCanal::ioRead(QByteArray &piece, int32_t waitMs)
{
    if (tcp()->bytesAvailable() == 0 && !tcp()->waitForReadyRead(waitMs)) {
        if (tcp()->state() != QAbstractSocket::ConnectedState)
            return fail(tcp()->errorString());
        return true;
    }
    piece = tcp()->readAll();
    return true;
}
