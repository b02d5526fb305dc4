#pragma once
// The utility's operation log as the window keeps it: report lines with their "<err>: " and
// "<wrn>: " marks, the one percentage line the next replaces, the error count, and each line also
// in the message log and at the caller.

#include "uBackupRecords.h"
#include "uCallerLink.h"
#include "uCommonLogger.h"

// Where the lines are shown.
class IOperationView
{
public:
    virtual ~IOperationView() = default;
    // Replace true: the line takes the place of the last one.
    virtual void ShowLine(const QString &Line, bool Replace) = 0;
};

class TOperationLog
{
public:
    TOperationLog(ICommonLogger &MsgLog, IOperationView &View, TCallerLink &Caller)
        : fMsgLog(MsgLog), fView(View), fCaller(Caller)
    {
    }

    // A report of the running action.
    void Progress(const TProgressInfo &Info);
    // A plain line; Position is the overall percentage the caller is told with it.
    void Log(const QString &Text, int32_t Position);
    // Closes the operation's lines; not sent to the caller.
    void Separator();
    // A new operation: no percentage line open, no errors counted.
    void Reset();
    int ErrCnt() const { return fErrCnt; }

private:
    void showLine(const QString &Line);

    ICommonLogger &fMsgLog;
    IOperationView &fView;
    TCallerLink &fCaller;
    bool fLastStrIsProgress = false;
    int fErrCnt = 0;
};
