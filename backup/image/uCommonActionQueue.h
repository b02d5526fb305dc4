#pragma once
// The action queue: one worker thread per device object runs its actions one after another, and
// carries their progress reports and completions into the thread that created the queue.

#include "uCommonActions.h"

#include <QThread>

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>

class TActionQueue : public QThread
{
public:
    // Starts the worker. Reports and completions go to the creating thread, which must run an event loop.
    TActionQueue();
    // Stops the worker (a running action is aborted at its next report) and frees what still waits.
    ~TActionQueue() override;

    // A ping is queued only when nothing waits; otherwise it is dropped.
    void Push(std::unique_ptr<TAction> Action);
    int WaitingCount() const;
    void SetDialogs(IActionDialogs *ADialogs) { fDialogs = ADialogs; }

protected:
    void run() override;

private:
    void Relay(const TProgressInfo &Info, bool &Abort);
    void DoActionComplete(const TCompleteEvent &Complete);

    mutable std::mutex fLock; // guards fQueue only
    std::deque<std::unique_ptr<TAction>> fQueue;
    std::unique_ptr<TAction> fAc;
    TErrCode fErr;
    TProgressInfo fPrInfo;
    bool fPrAbort = false;
    TProgressEvent fAcProgress;
    TCompleteEvent fAcComlete;

    std::atomic<bool> fStopping{false};
    IActionDialogs *fDialogs = nullptr;
};
