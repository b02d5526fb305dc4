#include "uCommonActions.h"

#include "uProto20.h"
#include "uSyncCall.h"

#include <QCoreApplication>
#include <QTime>

#include <algorithm>
#include <cmath>

TAction::TAction(TCompleteEvent AOnComplete) : fOnComplete(std::move(AOnComplete)) {}

TAction::~TAction() = default;

void TAction::SetProto(TProto *AProto)
{
    if (fOwnProto.get() == AProto)
        return;
    fProto = AProto;
    fOwnProto.reset();
    fHandledProto = false;
}

void TAction::ShareWith(TAction &sub)
{
    sub.fID = fID;
    sub.fXmlTree = fXmlTree;
    sub.fProto = fProto;
    sub.fOnProgress = fOnProgress;
    sub.fOwner = fOwner;
    sub.fFlags = fFlags;
    sub.fDialogs = fDialogs;
    sub.fSyncTarget = fSyncTarget;
    sub.fSyncCancel = fSyncCancel;
}

TErrCode TAction::Execute()
{
    TErrCode res;
    TCanal *opened = nullptr;
    try {
        if (!fProto)
            res = TErrCode::Text(QStringLiteral("Не задан протокол"));
        else if (TCanal *c = fProto->Canal(); c && !c->IsOpened()) {
            res = c->Open();
            if (res.IsOk())
                opened = c;
        }
        if (res.IsOk()) {
            fpi.Progress = 0;
            fpi.Text.clear();
            Execute(res);
        }
    } catch (const EMyAbort &) {
        res = TErrCode::Code(TErrCode::errAborted);
    } catch (const std::exception &e) {
        res = TErrCode::Text(QString::fromUtf8(e.what()));
    }
    if (opened)
        opened->Close();
    if (fOnComplete)
        fOnComplete(this, res);
    return res;
}

void TAction::DoProgress(int32_t AProgress, const QString &AText, bool IncTotal)
{
    if (!fOnProgress)
        return;
    if (IncTotal) {
        // The steps ahead are an estimate; one that fell short must not show more than all of it.
        ftp.prCurIdx += ftp.prCurStep;
        if (ftp.prMax != 0) {
            ftp.prCurIdx = std::min(ftp.prCurIdx, float(ftp.prMax));
            fpi.Total = int32_t(std::lround(double(ftp.prCurIdx) * 100.0 / ftp.prMax));
        }
    }
    fpi.Progress = AProgress;
    fpi.Text = AText;
    bool abort = false;
    fOnProgress(fpi, abort);
    if (abort)
        throw EMyAbort();
}

void TAction::ReSpreadProgress(int32_t x)
{
    if (x == 0)
        return;
    const float step = ftp.prCurStep == 0 ? 1.0f : ftp.prCurStep;
    const float next = (float(ftp.prMax) - ftp.prCurIdx) / step / float(x);
    ftp.prCurStep = next == 0 ? 1.0f : next;
}

void TAction::CompleteProgress()
{
    ftp.prCurIdx = float(ftp.prMax);
    if (ftp.prMax != 0)
        fpi.Total = 100;
}

QString TAction::ErrToStr(const TErrCode &Err, int32_t) const
{
    if (fProto)
        return fProto->ErrToStrEx(Err);
    if (Err.fCode == TErrCode::errRefused)
        return QStringLiteral("Ошибка протокола") + QLatin1Char(' ') + QString::number(Err.fData.toInt());
    return TProto20().ErrToStrEx(Err); // the base texts; nothing but a refusal depends on the protocol
}

QString TAction::NowTimeToStr()
{
    const QTime t = QTime::currentTime();
    return QString::asprintf("%.2d:%.2d:%.2d", t.hour(), t.minute(), t.second());
}

bool TAction::SyncIfNeeded(const std::function<void()> &proc)
{
    return SyncCall(fSyncTarget ? fSyncTarget : QCoreApplication::instance(), proc, fSyncCancel);
}

void TActionPing::Execute(TErrCode &Result) { Result = fProto->WriteNoWait(QByteArray(1, '\0'), QStringLiteral("Ping")); }
