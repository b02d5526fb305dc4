#pragma once
// Ethernet channels: the same exchange rule as the serial channel over a UDP peer or a TCP connection.
// The socket belongs to the thread that uses it: a call from another thread (the action queue after
// the window opened the channel) gets a fresh socket of its own, the old one is released to its thread.

#include "uCommonCanal.h"

#include <QHostAddress>

#include <vector>

class QAbstractSocket;
class QTcpSocket;
class QUdpSocket;

class TNetCanal : public TCanal
{
public:
    TNetCanal(const QString &AIP, int APort);
    ~TNetCanal() override;

    [[nodiscard]] TErrCode Open() override;
    void Close() override;
    bool IsOpened() const override { return fOpened; }
    // Line settings mean nothing on a network: accepted and kept for the caller to read back.
    [[nodiscard]] bool SetParams(const QString &Str, bool AutoApply) override;
    const QString &Params() const { return fParams; }

    const QString &IP() const { return fIP; }
    int PeerPort() const { return fPort; }

protected:
    // Makes the socket in the calling thread; false with fError set when that fails.
    virtual bool makeSocket() = 0;
    virtual QString kindName() const = 0;
    bool ensureSocket();
    void dropSocket();
    void reap();
    bool fail(const QString &text);

    bool ioClear() override;
    TErrCode ioError() const override;
    void ioClearError() override { fError.clear(); }

    QString fIP;
    int fPort = 0;
    QHostAddress fPeer;
    QAbstractSocket *fSocket = nullptr;
    std::vector<QAbstractSocket *> fRetired; // sockets of other threads, freed where that is safe
    bool fOpened = false;
    QString fError;
    QString fParams;
};

class TUdpCanal : public TNetCanal
{
public:
    TUdpCanal(const QString &AIP, int APort);

protected:
    bool makeSocket() override;
    QString kindName() const override { return QStringLiteral("udp"); }
    bool ioClear() override;
    bool ioSend(const QByteArray &txBuf) override;
    bool ioRead(QByteArray &piece, int32_t waitMs) override;

private:
    QUdpSocket *udp() const;
};

class TTcpCanal : public TNetCanal
{
public:
    TTcpCanal(const QString &AIP, int APort);

protected:
    bool makeSocket() override;
    QString kindName() const override { return QStringLiteral("tcp"); }
    bool ioClear() override;
    bool ioSend(const QByteArray &txBuf) override;
    bool ioRead(QByteArray &piece, int32_t waitMs) override;

private:
    QTcpSocket *tcp() const;
};
