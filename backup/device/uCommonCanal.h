#pragma once
// Channels: the transport under the device protocols. A channel sends one request and collects the
// reply until the protocol's completion test accepts it or the reply time-out runs out.

#include "uBackupRecords.h"
#include "uCommonLogger.h"
#include "uMyComPort.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

// True when the bytes received so far form a complete, valid reply. A test that finds a complete reply
// to another request (a late answer to an earlier one) empties rxBuf and returns false: the channel
// then goes on waiting for this request's answer within the same time-out.
using TProtoCallback = std::function<bool(QByteArray &rxBuf, ICommonLogger *Log)>;

class TCanal
{
public:
    TCanal();
    virtual ~TCanal();
    TCanal(const TCanal &) = delete;
    TCanal &operator=(const TCanal &) = delete;

    // Sends txBuf and collects the reply into rxBuf: up to three attempts, see RunExchange.
    // LogBuf, when not empty, stands for txBuf in the log (a request that carries a password).
    // Raises std::runtime_error "Задан нулевой таймаут" when the time-out is 0.
    [[nodiscard]] virtual TErrCode WriteRead(const QByteArray &txBuf, QByteArray &rxBuf, const TProtoCallback &callback,
                                             const QString &Desc, const QByteArray &LogBuf = {});
    // Sends without waiting for a reply, then sleeps Wait ms when Wait > 0.
    [[nodiscard]] virtual TErrCode Write(const QByteArray &txBuf, int32_t Wait, const QString &Desc,
                                         const QByteArray &LogBuf = {});
    [[nodiscard]] virtual TErrCode Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpened() const = 0;
    [[nodiscard]] virtual bool SetParams(const QString &Str, bool AutoApply) = 0;

    int32_t Timeout() const { return fTimeout; }
    void SetTimeout(int32_t ms) { fTimeout = ms; }
    TCommonLogger &Log() { return *fLog; }

protected:
    // The transport under the exchange rule, one set per kind of channel.
    virtual bool ioClear() = 0;                                // drop whatever is queued both ways
    virtual bool ioSend(const QByteArray &txBuf) = 0;          // false when nothing went out
    virtual bool ioRead(QByteArray &piece, int32_t waitMs) = 0; // waits for the first byte; false on error
    virtual TErrCode ioError() const = 0;                      // 0 when the transport reported nothing
    virtual void ioClearError() = 0;
    // Reads and drops whatever arrives until the line has been quiet for GuardMs; the bytes dropped.
    virtual uint32_t ioDrain(int32_t GuardMs);
    // How long the line must stay quiet after an unanswered request before the next one goes out.
    int32_t GuardMs() const;

    TErrCode RunExchange(const QByteArray &txBuf, QByteArray &rxBuf, const TProtoCallback &callback,
                         const QString &Desc, const QByteArray &LogBuf);

    int32_t fTimeout = 400;
    std::unique_ptr<TCommonLogger> fLog;
};

// The serial port channel; a Bluetooth device is reached through its virtual serial port the same way.
class TComCanal : public TCanal
{
public:
    TComCanal();
    explicit TComCanal(const QString &APort);
    ~TComCanal() override;

    [[nodiscard]] TErrCode Write(const QByteArray &txBuf, int32_t Wait, const QString &Desc,
                                 const QByteArray &LogBuf = {}) override;
    [[nodiscard]] TErrCode Open() override;
    void Close() override;
    bool IsOpened() const override;
    [[nodiscard]] bool SetParams(const QString &Str, bool AutoApply) override;

    TMyComPort &Port() { return *fPort; }
    const TMyComPort &Port() const { return *fPort; }
    const QString &PortName() const { return fPortName; }
    void SetPortName(const QString &name) { fPortName = name; }

protected:
    bool ioClear() override;
    bool ioSend(const QByteArray &txBuf) override;
    bool ioRead(QByteArray &piece, int32_t waitMs) override;
    TErrCode ioError() const override;
    void ioClearError() override;
    uint32_t ioDrain(int32_t GuardMs) override;

private:
    std::unique_ptr<TMyComPort> fPort;
    QString fPortName;
};
