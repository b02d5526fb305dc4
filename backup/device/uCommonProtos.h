#pragma once
// The base of the device protocols: it holds the channel (not owned) and the passwords, hands packets
// with its completion test to the channel, and turns result codes into their texts.

#include "uBackupRecords.h"
#include "uCommonCanal.h"
#include "uzrlTypes.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

// An ID number where an overload would otherwise take a line address.
struct TDevID
{
    uint64_t ID = 0;
};

class TProto
{
public:
    explicit TProto(TCanal *ACanal = nullptr);
    virtual ~TProto();
    TProto(const TProto &) = delete;
    TProto &operator=(const TProto &) = delete;

    virtual bool IsReplyComplete(const QByteArray &rxBuf, ICommonLogger *Log) = 0;
    [[nodiscard]] virtual bool SetupPort() = 0;

    // LogBuf, when given, is what the log shows in place of txBuf.
    [[nodiscard]] virtual TErrCode WriteRead(const QByteArray &txBuf, QByteArray &rxBuf, const QString &Desc,
                                             const QByteArray &LogBuf = {});
    // True for a complete reply that answers another request than this one (it names another code):
    // the reply is dropped, logged, and the wait for this request's answer goes on.
    using TForeignTest = std::function<bool(const QByteArray &rxBuf)>;
    [[nodiscard]] TErrCode WriteRead(const QByteArray &txBuf, QByteArray &rxBuf, const QString &Desc,
                                     const QByteArray &LogBuf, const TForeignTest &Foreign);
    [[nodiscard]] virtual TErrCode WriteNoWait(const QByteArray &txBuf, const QString &Desc,
                                               const QByteArray &LogBuf = {});
    virtual void SetupCanal();

    [[nodiscard]] virtual TErrCode ReadID(uint64_t &ID, const TProgressEvent &OnProgress);
    [[nodiscard]] virtual TErrCode ReadParam(const TzrlAddress &Addr, const TValueEx &Reg, TValueEx &Value,
                                             const TProgressEvent &OnProgress) = 0;
    [[nodiscard]] virtual TErrCode ReadParam(TDevID ID, int32_t Code, QString &Value,
                                             const TProgressEvent &OnProgress = {}) = 0;
    [[nodiscard]] virtual TErrCode ReadParam(int32_t Addr, int32_t Code, QString &Value,
                                             const TProgressEvent &OnProgress = {}) = 0;
    [[nodiscard]] virtual TErrCode WriteParam(const TzrlAddress &Addr, const TValueEx &Reg, const TValueEx &AValue,
                                              const TProgressEvent &OnProgress) = 0;
    [[nodiscard]] virtual TErrCode WriteParam(TDevID ID, int32_t Code, const QString &Value,
                                              const TProgressEvent &OnProgress = {}) = 0;
    [[nodiscard]] virtual TErrCode WriteParam(int32_t Addr, int32_t Code, const QString &Value,
                                              const TProgressEvent &OnProgress = {}) = 0;

    static QString ClassName() { return QStringLiteral("Неизвестный протокол"); }
    virtual QString Name() const { return ClassName(); }
    // The protocol's row in the type table ("2.0", "2.0bd", "2-H"); empty for none.
    virtual QString Code() const { return {}; }
    // The text of a device code (fData of a refusal).
    virtual QString ErrToStr(int32_t DevCode) const = 0;
    // The text of any result.
    QString ErrToStrEx(const TErrCode &Err) const;

    TCanal *Canal() const { return fCanal; }
    // Attaching a channel puts a serial port into the protocol's line settings.
    void SetCanal(TCanal *ACanal);
    TComCanal *ComCanal() const { return dynamic_cast<TComCanal *>(fCanal); }
    TPassRec &GetPass() { return fPass; }
    const TPassRec &GetPass() const { return fPass; }

protected:
    static void Report(const TProgressEvent &OnProgress, const QString &Text, int32_t Progress = 0);

    TCanal *fCanal = nullptr;
    TPassRec fPass;
};
