#include "uCommonActionQueue.h"

#include "uSyncCall.h"

#include <QDebug>

TActionQueue::TActionQueue() { start(); }

TActionQueue::~TActionQueue()
{
    fStopping = true;
    requestInterruption();
    wait();
    std::lock_guard<std::mutex> g(fLock);
    fQueue.clear();
}

void TActionQueue::Push(std::unique_ptr<TAction> Action)
{
    if (!Action)
        return;
    std::lock_guard<std::mutex> g(fLock);
    if (dynamic_cast<TActionPing *>(Action.get()) && !fQueue.empty())
        return; // the line is busy anyway
    fQueue.push_back(std::move(Action));
}

int TActionQueue::WaitingCount() const
{
    std::lock_guard<std::mutex> g(fLock);
    return int(fQueue.size());
}

void TActionQueue::Relay(const TProgressInfo &Info, bool &Abort)
{
    fPrInfo = Info;
    fPrAbort = Abort;
    // A queue that is shutting down serves no more reports: the action stops at this one.
    if (!SyncCall(this, [this] { fAcProgress(fPrInfo, fPrAbort); }, &fStopping) || fStopping)
        fPrAbort = true;
    Abort = fPrAbort;
}

void TActionQueue::DoActionComplete(const TCompleteEvent &Complete)
{
    try {
        Complete(fAc.get(), fErr);
    } catch (const std::exception &e) {
        const QString text = QStringLiteral("<TActionQueue.DoActionComplete> ") + QString::fromUtf8(e.what());
        if (fDialogs)
            fDialogs->ShowWarning(QStringLiteral("Предупреждение"), text);
        else
            qWarning().noquote() << text;
    }
}

void TActionQueue::run()
{
    while (!fStopping) {
        fAc.reset();
        {
            std::lock_guard<std::mutex> g(fLock);
            if (!fQueue.empty()) {
                fAc = std::move(fQueue.front());
                fQueue.pop_front();
            }
        }
        if (!fAc) {
            msleep(10);
            continue;
        }
        fAcComlete = fAc->TakeOnComplete();
        fAcProgress = fAc->OnProgress();
        if (fAcProgress)
            fAc->SetOnProgress([this](const TProgressInfo &Info, bool &Abort) { Relay(Info, Abort); });
        fAc->SetSyncTarget(this, &fStopping);
        if (!fAc->Dialogs())
            fAc->SetDialogs(fDialogs);
        fErr = fAc->Execute();
        if (fAcComlete && !fStopping) {
            const TCompleteEvent complete = fAcComlete;
            (void)SyncCall(this, [this, &complete] { DoActionComplete(complete); }, &fStopping);
        }
        fAc.reset();
        fAcComlete = {};
        fAcProgress = {};
    }
    fAc.reset();
}
