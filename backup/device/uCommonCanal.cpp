#include "uCommonCanal.h"

#include <QElapsedTimer>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace {

const QString kDelim = QStringLiteral("**");
constexpr int kAttempts = 3;
constexpr uint32_t kReadChunk = 100;
// The guard follows the reply time-out: a device that missed it once is late by about as much again,
// so a reply that starts within one more time-out is caught; bounded so that a long time-out set for
// a slow link does not make every silent ID of the nozzle scan cost twice as long.
constexpr int32_t kGuardMinMs = 100;
constexpr int32_t kGuardMaxMs = 1000;
// A line that keeps talking (another device's traffic on a shared RS-485 line) ends the drain here.
constexpr int32_t kDrainMaxMs = 2000;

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

int32_t TCanal::GuardMs() const { return std::clamp(fTimeout, kGuardMinMs, kGuardMaxMs); }

uint32_t TCanal::ioDrain(int32_t GuardMs)
{
    QElapsedTimer spent;
    spent.start();
    uint32_t dropped = 0;
    while (spent.elapsed() < std::max(kDrainMaxMs, GuardMs)) {
        QByteArray piece;
        if (!ioRead(piece, GuardMs) || piece.isEmpty())
            break;
        dropped += uint32_t(piece.size());
    }
    return dropped;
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
        if (accepted)
            break;
        // Whatever is still on its way belongs to this request: it must not be read as the answer to
        // the next one (the nozzle scan's replies carry nothing to tell them apart).
        const uint32_t dropped = ioError().IsOk() ? ioDrain(GuardMs()) : 0;
        if (dropped)
            fLog->AddStr(QStringLiteral("Отброшено запоздавших байт: %1").arg(dropped), false, kDelim);
        const bool late = dropped > 0;
        if (attempt == kAttempts)
            break;
        // Silence costs one time-out; bytes that never formed a reply in time (damaged, or only late),
        // or a port error, earn a retry.
        if (rxBuf.isEmpty() && !late && ioError().IsOk())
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

uint32_t TComCanal::ioDrain(int32_t GuardMs)
{
    return fPort->DrainLateBytes(uint32_t(GuardMs), uint32_t(std::max(kDrainMaxMs, GuardMs)));
}

TErrCode TComCanal::ioError() const { return TErrCode::Code(fPort->LastErrorCode()); }

void TComCanal::ioClearError() { fPort->ClearError(); }
