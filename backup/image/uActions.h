#pragma once
// The device's hidden information, the protocol choice every image action starts with, and the full
// listing of the hidden entries for service use.

#include "uCommonActions.h"

#include <QList>
#include <QString>

class TProto20;

struct THiddenInfo
{
    bool Allowed = false;     // the device answered hidden-information queries
    bool WideDose = false;    // volumes with one decimal (large doses)
    int32_t Tarirovka = 0;    // calibration method: 0 none; 8, 10-13 supported; 14 needs a fuelling first
    bool DiscrMode = false;   // parameter 52 may be restored
    bool SumFit = false;      // totalizers may be preset
    bool NewDev = false;      // new generation: has parameter 559 or 47
    bool Is20 = true;         // a new device currently in protocol 2.0
    bool SkipSuperExPars = false;
};

// Nozzles answer at the ID numbers ID, ID+1, ..., ID+8 and then ID-1, nozzle index n at the n-th.
constexpr int kMaxNozzles = 10;
inline uint64_t NozzleIdAt(uint64_t ID, int n) { return n < 9 ? ID + uint64_t(n) : ID - 1; }

struct TAddrRec
{
    int32_t Addr = 0;
    int32_t Index = 0;
};

class TActionGetHiddenInfo : public TAction
{
public:
    using TAction::TAction;
    using TAction::Execute;

    THiddenInfo *FInfo = nullptr;
    int32_t FReqAddr = -1; // the first nozzle in use, -1 when none
    // Shares the owner's progress counters so its steps count in the owner's total.
    void ShareProgress(const TAction &From);

protected:
    void Execute(TErrCode &Result) override;

private:
    TErrCode WaitForDevice();
    TErrCode ReadHiddenEntries();
};

class TBaseImageAction : public TAction
{
public:
    using TAction::TAction;
    using TAction::Execute;

    const THiddenInfo &Info() const { return fInfo; }

protected:
    void Execute(TErrCode &Result) override { Result = ChooseProto(); }

    // The hidden-information step, then the protocol object the device needs.
    [[nodiscard]] TErrCode ChooseProto();
    // Replaces the protocol object by one of the 2-Н family (Is2N) or plain 2.0, on the same channel.
    void UseProto(bool Is2N);

    TProto20 *P() const;
    uint64_t NozzleID(int n) const { return NozzleIdAt(fID, n); }

    void StartLine();
    // Also after a failure or an abort.
    void EndLine();
    // The switch question; 1 or 2, 0 for "Отмена" (also without anyone to ask).
    int AskUstSwitch();
    // Closes the channel, asks the user to turn the switch to Pos and reopens the channel; -7 when the
    // user gives up on a channel that does not open.
    [[nodiscard]] TErrCode ChangeUstSwitch(int Pos);
    QString ParStr(int32_t Code) const;

    THiddenInfo fInfo;
    int32_t FReqAddr = -1;
};

class TActionGetFullHiddenInfo : public TAction
{
public:
    using TAction::TAction;
    using TAction::Execute;

    const QString &List() const { return fList; }

protected:
    void Execute(TErrCode &Result) override;

private:
    QString fList;
};
