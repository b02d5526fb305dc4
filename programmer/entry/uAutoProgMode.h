#pragma once
// The whole programming-mode entry of one device: its class's switch series, then the loader search.

#include "uEnterItemList.h"
#include "uParamsExplorer.h"

#include <QString>

#include <cstdint>
#include <memory>

class TMyComPort;
class TProg;

// Before the search the device gets time to restart into its loader; a second round follows later.
constexpr int kBeforeSearchMs = 200;
constexpr int kBeforeSecondSearchMs = 3000;

class TAutoProgMode
{
public:
    // AProg is the programmer's one loader connection; the search asks the device through it.
    TAutoProgMode(TMyComPort *APort, TProg &AProg);

    void SetComPort(TMyComPort *APort);
    int64_t DevID() const { return FExplorer->DevID(); }
    const QString &VerInfo() const { return FExplorer->VerInfo(); }
    TEnterItemList &EnterList() const { return *FEnterList; }
    TParamsExplorer &Explorer() const { return *FExplorer; }

    // Empty text when the device is in programming mode (with AMultiMode: when the series went out);
    // on failure the port gets its earlier line settings back.
    [[nodiscard]] QString Execute(TPMDevClass ADevClass, int64_t ADevID, const QString &APassword, bool AMultiMode);

private:
    TMyComPort *FPort;
    std::unique_ptr<TEnterItemList> FEnterList;
    std::unique_ptr<TParamsExplorer> FExplorer;
};
