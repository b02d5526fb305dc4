#include "uCommonCanal.h"

#include <QElapsedTimer>

#include <stdexcept>
#include <thread>

namespace {

const QString kDelim = QStringLiteral("**");
constexpr int kAttempts = 3;
constexpr uint32_t kReadChunk = 100;

} // namespace

TCanal::TCanal() : fLog(std::make_unique<TCommonLogger>(QString(), QStringLiteral("log_"), false)) {}

TCanal::~TCanal() = default;

TErrCode TCanal::WriteRead(const QByteArray &txBuf, QByteArray &rxBuf, const TProtoCallback &callback,
                           const QString &Desc, const QByteArray &LogBuf)
{
    return RunExchange(txBuf, rxBuf, callback, Desc, LogBuf);
}

TErrCode TCanal::Write(const QByteArray &txBuf, int32_t Wait, const QString &Desc, const QByteArray &LogBuf)
{
    ioClearError();
    if (!Desc.isEmpty())
        fLog->AddStr(Desc, false, kDelim);
    if (ioClear()) {
        fLog->AddHexData(LogBuf.isEmpty() ? txBuf : LogBuf, true);
        (void)ioSend(txBuf);
    }
    const TErrCode err = ioError();
    if (!err.IsOk())
        return err;
    if (Wait > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(Wait));
    return TErrCode::Ok();
}

TErrCode TCanal::RunExchange(const QByteArray &txBuf, QByteArray &rxBuf, const TProtoCallback &callback,
                             const QString &Desc, const QByteArray &LogBuf)
{
    rxBuf.clear();
    if (fTimeout == 0)
        throw std::runtime_error("Задан нулевой таймаут");
    if (!Desc.isEmpty())
        fLog->AddStr(Desc, false, kDelim);
    bool accepted = false;
    for (int attempt = 1;; ++attempt) {
        rxBuf.clear();
        ioClearError();
        accepted = false;
        if (ioClear()) {
            fLog->AddHexData(LogBuf.isEmpty() ? txBuf : LogBuf, true);
            if (ioSend(txBuf)) {
                QElapsedTimer clock;
                clock.start();
                int64_t remaining = fTimeout;
                while (remaining > 0) {
                    QByteArray piece;
                    // A transport that fails keeps failing: waiting out the time-out on it helps nobody.
                    if (!ioRead(piece, int32_t(remaining)))
                        break;
                    if (!piece.isEmpty()) {
                        rxBuf += piece;
                        if (callback && callback(rxBuf, fLog.get())) {
                            accepted = true;
                            break;
                        }
                    }
                    remaining = fTimeout - clock.elapsed();
                }
            }
        }
        fLog->AddHexData(rxBuf, false);
        if (accepted || attempt == kAttempts)
            break;
        // Silence costs one time-out; only bytes that never formed a reply, or a port error, earn a retry.
        if (rxBuf.isEmpty() && ioError().IsOk())
            break;
    }
    if (accepted)
        return TErrCode::Ok();
    const TErrCode err = ioError();
    if (!err.IsOk())
        return err;
    return TErrCode::Code(rxBuf.isEmpty() ? TErrCode::errNoAnswer : TErrCode::errBadAnswer);
}

TComCanal::TComCanal() : fPort(std::make_unique<TMyComPort>()) {}

TComCanal::TComCanal(const QString &APort) : TComCanal() { fPortName = APort; }

TComCanal::~TComCanal() { Close(); }

TErrCode TComCanal::Write(const QByteArray &txBuf, int32_t Wait, const QString &Desc, const QByteArray &LogBuf)
{
    return TCanal::Write(txBuf, Wait, Desc, LogBuf);
}

TErrCode TComCanal::Open()
{
    if (fPortName.isEmpty() ? !fPort->Open(true) : !fPort->Open(fPortName, true))
        return TErrCode::Code(fPort->LastErrorCode());
    fLog->AddStr(QStringLiteral("Порт открыт (") + fPort->ParamsAsString() + QLatin1Char(')'), true, kDelim);
    return TErrCode::Ok();
}

void TComCanal::Close()
{
    if (fPort->Opened() && fPort->Close())
        fLog->AddStr(QStringLiteral("Порт закрыт"), true, kDelim);
}

bool TComCanal::IsOpened() const { return fPort->Opened(); }

bool TComCanal::SetParams(const QString &Str, bool AutoApply)
{
    const QString before = fPort->ParamsAsString();
    const bool ok = fPort->SetParams(Str, AutoApply);
    const QString after = fPort->ParamsAsString();
    if (ok && after != before && AutoApply && fPort->Opened())
        fLog->AddStr(QStringLiteral("Порт ") + after, true, kDelim);
    return ok;
}

bool TComCanal::ioClear() { return fPort->ClearBuffers(); }

bool TComCanal::ioSend(const QByteArray &txBuf) { return fPort->WriteStr(txBuf) > 0 && fPort->LastErrorCode() == 0; }

bool TComCanal::ioRead(QByteArray &piece, int32_t waitMs)
{
    fPort->SetTimeoutsSpec_ReadImmediatelyWaitForFirst(1, 1000, uint32_t(waitMs));
    if (!fPort->ApplyTimeouts())
        return false;
    fPort->ReadStr(piece, kReadChunk);
    return fPort->LastErrorCode() == 0;
}

TErrCode TComCanal::ioError() const { return TErrCode::Code(fPort->LastErrorCode()); }

void TComCanal::ioClearError() { fPort->ClearError(); }
