#include "uParamsExplorer.h"

#include "uMyComPort.h"
#include "uProtocol.h"

#include <exception>

namespace {

// The loaders' line settings, most likely first; 9600-8-N-1 twice, for a device still restarting.
// clang-format off
const char *const kLoaderParams[] = {
    "4800-8-N-1",
    "4800-8-N-2",
    "9600-8-N-1",
    "9600-8-N-1",
    "9600-8-N-2",
    "19200-8-N-1",
    "19200-8-N-2",
    "115200-8-N-1",
};
// clang-format on

const QString kNoAnswer = QStringLiteral("Устройство не отвечает");

// Puts the saved time-outs back when the search ends, by any way.
class TTimeoutsGuard
{
public:
    explicit TTimeoutsGuard(TMyComPort &port) : fPort(port), fSaved(*port.Timeouts()) {}
    ~TTimeoutsGuard()
    {
        *fPort.Timeouts() = fSaved;
        (void)fPort.ApplyTimeouts();
    }
    TTimeoutsGuard(const TTimeoutsGuard &) = delete;
    TTimeoutsGuard &operator=(const TTimeoutsGuard &) = delete;

private:
    TMyComPort &fPort;
    TCommTimeouts fSaved;
};

} // namespace

TParamsExplorer::TParamsExplorer(TMyComPort *APort, TProg &AProg) : FPort(APort), FProg(AProg)
{
    for (const char *p : kLoaderParams)
        FList << QString::fromLatin1(p);
}

QString TParamsExplorer::Execute(int64_t ADevID)
{
    FDevID = 0;
    FVerInfo.clear();
    if (!FPort)
        return QStringLiteral("COM-порт закрыт");
    try {
        TTimeoutsGuard keep(*FPort);
        PTimeouts t = FPort->Timeouts();
        t->ReadIntervalTimeout = 0;
        t->ReadTotalTimeoutMultiplier = 0;
        t->ReadTotalTimeoutConstant = kExplorerReadMs;
        (void)FPort->ApplyTimeouts();
        return Search(ADevID);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}

QString TParamsExplorer::Search(int64_t ADevID)
{
    for (const QString &params : FList) {
        if (FPort->ParamsAsString() != params)
            (void)FPort->SetParams(params, true);
        if (ADevID != 0) {
            QString text;
            if (FProg.GetVers(uint32_t(ADevID), text).isEmpty()) {
                FVerInfo = text;
                break;
            }
        } else {
            uint32_t id = 0;
            if (FProg.GetID(id, true).isEmpty()) {
                FDevID = id;
                QString text;
                if (FProg.GetVers(id, text).isEmpty())
                    FVerInfo = text;
                break;
            }
        }
    }
    const bool found = ADevID == 0 ? FDevID > 0 : !FVerInfo.isEmpty();
    return found ? QString() : kNoAnswer;
}
