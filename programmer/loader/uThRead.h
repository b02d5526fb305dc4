#pragma once
// Worker threads of the long loader jobs. A thread starts when it is created, marks the port busy
// while its job runs, hands every progress report synchronously to the user-interface thread, runs
// its end handler there and then frees itself. A worker never touches a widget.

#include "uJournalRec.h"
#include "uProtocol.h"

#include <QThread>

#include <functional>
#include <mutex>

class TBaseTh;
using TThEndEvent = std::function<void(TBaseTh *Sender)>;

class TBaseTh : public QThread
{
public:
    ~TBaseTh() override;

    QString Result() const;
    void SetResult(const QString &Value);
    int32_t Size() const { return FSize; }
    int32_t Done() const { return FDone; }

    // The progress window's handler for the running job, or none (reports are then dropped). Set and
    // called on the user-interface thread only.
    static void SetProgressHandler(TProg::TProgressEvent Handler);

    // Runs F on the user-interface thread and waits for it; on that thread itself F simply runs.
    static void Synchronize(const std::function<void()> &F);

    // Called on the user-interface thread once the thread has handed the loader connection back, just
    // before it frees itself. Set it on that thread right after creating the thread; unlike a second
    // connection to `finished`, it cannot be dropped by the thread's own deferred deletion.
    void SetOnReleased(std::function<void()> F) { FOnReleased = std::move(F); }

protected:
    // Hooks the progress of Prog; the concrete class starts the thread at the end of its constructor.
    TBaseTh(TProg &Prog, TThEndEvent AOnTerminate);
    virtual void Job() = 0;

    TProg &fProg;

private:
    void run() final;
    void progress(int32_t Size, int32_t Done);
    void ended();

    std::atomic<int32_t> FSize{0};
    std::atomic<int32_t> FDone{0};
    QString FResult;
    mutable std::mutex FCS;
    TProg::TProgressEvent FBkpProgressEvent;
    TThEndEvent FOnTerminate;
    std::function<void()> FOnReleased;
};

class TReadTh final : public TBaseTh
{
public:
    TReadTh(TProg &Prog, const QString &FN, uint32_t ID, int32_t GLen, TThEndEvent OnTermin);

private:
    void Job() override;
    QString fFN;
    uint32_t fID;
    int32_t fGLen;
};

class TWriteTh final : public TBaseTh
{
public:
    TWriteTh(TProg &Prog, const TJournalRec &JRec, int32_t GLen, TThEndEvent OnTermin);
    const TJournalRec &JRec() const { return fJRec; }

private:
    void Job() override;
    TJournalRec fJRec;
    int32_t fGLen;
};

class TMultiWriteTh final : public TBaseTh
{
public:
    TMultiWriteTh(TProg &Prog, const TJournalRec &AJRec, const TIDs &IDs, int32_t GLen, TThEndEvent OnTermin);

private:
    void Job() override;
    TJournalRec fJRec;
    TIDs fIDs;
    int32_t fGLen;
};

// Programming-mode entry in the background: FFunc's text is the result, and FOnEnd runs on the
// user-interface thread when FFunc has returned or raised.
class TEnterPMTh final : public TBaseTh
{
public:
    using TFunc = std::function<QString()>;
    TEnterPMTh(TProg &Prog, TFunc AFunc, TThEndEvent AOnEnd);

private:
    void Job() override;
    TFunc FFunc;
    TThEndEvent FOnEnd;
};
