#pragma once
// The search for the loader after a switch series: each line setting in turn, asking for the ID (once
// only) or, when the ID is known, for the versions of that device.

#include <QString>
#include <QStringList>

#include <cstdint>

class TMyComPort;
class TProg;

// Each answer is awaited this long during the search.
constexpr uint32_t kExplorerReadMs = 50;

class TParamsExplorer
{
public:
    TParamsExplorer(TMyComPort *APort, TProg &AProg);

    void SetPort(TMyComPort *APort) { FPort = APort; }
    const QStringList &List() const { return FList; }
    int64_t DevID() const { return FDevID; }
    const QString &VerInfo() const { return FVerInfo; }

    // Empty text when the device answered, else "Устройство не отвечает" or the failure's message.
    // The port's time-outs are as before afterwards, whatever happened.
    [[nodiscard]] QString Execute(int64_t ADevID);

private:
    QString Search(int64_t ADevID);

    TMyComPort *FPort;
    TProg &FProg;
    QStringList FList;
    int64_t FDevID = 0;
    QString FVerInfo;
};
