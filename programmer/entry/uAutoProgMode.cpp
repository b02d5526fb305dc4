#include "uAutoProgMode.h"

#include "uEntryTiming.h"
#include "uMyComPort.h"

TAutoProgMode::TAutoProgMode(TMyComPort *APort, TProg &AProg)
    : FPort(APort), FEnterList(std::make_unique<TEnterItemList>(APort)),
      FExplorer(std::make_unique<TParamsExplorer>(APort, AProg))
{
}

void TAutoProgMode::SetComPort(TMyComPort *APort)
{
    FPort = APort;
    FEnterList->SetPort(APort);
    FExplorer->SetPort(APort);
}

QString TAutoProgMode::Execute(TPMDevClass ADevClass, int64_t ADevID, const QString &APassword, bool AMultiMode)
{
    const QString before = FPort ? FPort->ParamsAsString() : QString();
    QString result = FEnterList->Execute(ADevID, APassword, TPMDevClasses{ADevClass});
    if (!AMultiMode && result.isEmpty()) {
        WaitMs(kBeforeSearchMs);
        result = FExplorer->Execute(ADevID);
        if (!result.isEmpty()) {
            WaitMs(kBeforeSecondSearchMs);
            result = FExplorer->Execute(ADevID);
        }
    }
    if (!result.isEmpty() && FPort)
        (void)FPort->SetParams(before, true);
    return result;
}
