#pragma once
// An action: one job for a device, carrying what it needs (protocol, ID number, image document,
// progress and completion events). It opens the channel when it is closed, runs its body, and reports.

#include "uActionDialogs.h"
#include "uBackupRecords.h"
#include "uCommonProtos.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

class TAction;
class TDevice;
class TXmlTree;

// The user asked to stop: raised by the next progress report, ends the action with -7.
class EMyAbort : public std::runtime_error
{
public:
    EMyAbort() : std::runtime_error("Прервано пользователем") {}
};

using TCompleteEvent = std::function<void(TAction *Action, const TErrCode &Err)>;

struct TTotalProgress
{
    float prCurIdx = 0;
    float prCurStep = 0;
    int32_t prMax = 0;
};

struct TActionFlags
{
    bool SupressErrors = false;
};

class TAction
{
public:
    explicit TAction(TCompleteEvent AOnComplete = {});
    virtual ~TAction();
    TAction(const TAction &) = delete;
    TAction &operator=(const TAction &) = delete;

    // Opens the channel when needed, runs the body, closes what it opened, calls the completion.
    [[nodiscard]] TErrCode Execute();

    // A helper action sharing ID number, document, protocol (not owned), progress event, dialogs and the
    // way back into the user-interface thread, with this action as its owner.
    template <class T> std::unique_ptr<T> CreateSubAction(TCompleteEvent AOnComplete = {})
    {
        auto sub = std::make_unique<T>(std::move(AOnComplete));
        ShareWith(*sub);
        return sub;
    }

    TProto *Proto() const { return fProto; }
    // Uses the given protocol (not owned); frees the previous one if it was the action's own.
    void SetProto(TProto *AProto);
    // A protocol of class T on the same channel with the same passwords, owned by the action.
    template <class T> void SetHandledProto() { SetHandledProto(std::make_unique<T>(fProto ? fProto->Canal() : nullptr)); }
    // The action's own protocol object on the same channel, with the passwords of the one it had.
    void SetHandledProto(std::unique_ptr<TProto> p)
    {
        if (fProto)
            p->GetPass() = fProto->GetPass();
        fOwnProto = std::move(p);
        fProto = fOwnProto.get();
        fHandledProto = true;
    }
    bool HandledProto() const { return fHandledProto; }

    uint64_t ID() const { return fID; }
    void SetID(uint64_t AID) { fID = AID; }
    TXmlTree *XmlTree() const { return fXmlTree; }
    void SetXmlTree(TXmlTree *ATree) { fXmlTree = ATree; }
    const TProgressEvent &OnProgress() const { return fOnProgress; }
    void SetOnProgress(TProgressEvent AEvent) { fOnProgress = std::move(AEvent); }
    TCompleteEvent TakeOnComplete() { return std::exchange(fOnComplete, {}); }
    TDevice *Owner() const { return fOwner; }
    void SetOwner(TDevice *AOwner) { fOwner = AOwner; }
    TActionFlags &Flags() { return fFlags; }
    IActionDialogs *Dialogs() const { return fDialogs; }
    void SetDialogs(IActionDialogs *ADialogs) { fDialogs = ADialogs; }
    // Where SyncIfNeeded runs its calls (the application object when none is set), and the flag that
    // drops them while the owner shuts down.
    void SetSyncTarget(QObject *ATarget, const std::atomic<bool> *ACancel)
    {
        fSyncTarget = ATarget;
        fSyncCancel = ACancel;
    }

    const TProgressInfo &ProgressInfo() const { return fpi; }
    TTotalProgress &TotalProgress() { return ftp; }
    const TTotalProgress &TotalProgress() const { return ftp; }

    // A report; IncTotal first advances the overall position by one step. Raises EMyAbort when the
    // event asks to stop. Without a progress event nothing happens.
    void DoProgress(int32_t AProgress, const QString &AText, bool IncTotal);
    void DoProgressErr(const QString &AText) { DoProgress(-1, AText, false); }
    void DoProgressWrn(const QString &AText) { DoProgress(-2, AText, false); }
    // Spreads what is left of the overall progress over x further steps.
    void ReSpreadProgress(int32_t x);
    // Work done: the overall position at its end, which the next report shows as 100.
    void CompleteProgress();

    QString ErrToStr(const TErrCode &Err, int32_t CmdCode = 0) const;
    static QString NowTimeToStr();
    // Runs proc in the user-interface thread, waiting for it; false when it was dropped at shut-down.
    bool SyncIfNeeded(const std::function<void()> &proc);

protected:
    // The action's body.
    virtual void Execute(TErrCode &Result) = 0;

    void ShareWith(TAction &sub);

    TProto *fProto = nullptr;
    uint64_t fID = 0;
    TXmlTree *fXmlTree = nullptr;
    TProgressInfo fpi;
    TTotalProgress ftp;
    bool fHandledProto = false;
    TProgressEvent fOnProgress;
    TDevice *fOwner = nullptr;
    TActionFlags fFlags;
    TCompleteEvent fOnComplete;

    std::unique_ptr<TProto> fOwnProto;
    IActionDialogs *fDialogs = nullptr;
    QObject *fSyncTarget = nullptr;
    const std::atomic<bool> *fSyncCancel = nullptr;
};

// Keeps a line alive: one 0x00 byte, no answer awaited.
class TActionPing : public TAction
{
public:
    using TAction::TAction;
    using TAction::Execute;

protected:
    void Execute(TErrCode &Result) override;
};
