#pragma once
// The device list: the one place that knows the current device class, the current device type and
// whether the device is in programming mode, and that enters and leaves programming mode.

#include "uAutoProgMode.h"
#include "uPMDevClass.h"
#include "uReestr3.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>

class TMyComPort;
class TProg;
class TEnterWait;

using TDevChangeEvent = std::function<void(TPMDevClass OldDev, TPMDevClass NewDev)>;

constexpr int32_t kUnknownLoaderVer = 2147483647;

// The device type named in a versions text: the "Версия ПО:" line, else the first line holding a name,
// a blank, "v" and a digit; devNone when neither names a known type.
[[nodiscard]] TDevType DevTypeFromVersions(const QString &AVerInfo);
// "Версия загрузчика: 1.2.3" gives 123; kUnknownLoaderVer when there is no such number.
[[nodiscard]] int32_t LoaderVerFromVersions(const QString &AVerInfo);

class TDeviceList
{
public:
    // AProg is the programmer's one loader connection.
    explicit TDeviceList(TProg &AProg);
    ~TDeviceList();
    TDeviceList(const TDeviceList &) = delete;
    TDeviceList &operator=(const TDeviceList &) = delete;

    TMyComPort *ComPort() const { return FComPort; }
    void SetComPort(TMyComPort *APort);
    TPMDevClass CurDev() const { return FCurDev; }
    TDevType CurDevType() const { return FCurDevType; }
    bool InPM() const { return FInPM; }
    const QString &LastPass() const { return fLastPass; }
    int64_t LastID() const { return fLastID; }
    TAutoProgMode &AutoProgMode() const { return *FAutoProgMode; }

    void SetOnBeforeDeviceChange(TDevChangeEvent e) { FOnBeforeDevChange = std::move(e); }
    void SetOnAfterDeviceChange(TDevChangeEvent e) { FOnAfterDevChange = std::move(e); }

    // What the windowed program attaches: the wait window (not owned; none: a local event loop), the
    // network dialog that enters pmd803 devices, the information message, and the menu check
    // "Одновременная запись нескольких устройств".
    void SetWait(TEnterWait *AWait) { FWait = AWait; }
    void SetNetworkEntry(std::function<QString()> AEntry) { FNetworkEntry = std::move(AEntry); }
    void SetOnInfo(std::function<void(const QString &)> AInfo) { FOnInfo = std::move(AInfo); }
    void SetMultiModeSource(std::function<bool()> ASource) { FMultiMode = std::move(ASource); }

    // ADevType may be none: the type stays.
    void SetCurDev(TPMDevClass ADevClass, const TDevType *ADevType = nullptr);
    bool CurDevIs(std::initializer_list<TDevType> ADevTypes) const;
    bool NeedExtOverMode() const;

    [[nodiscard]] QString EnterProgramMode(int64_t ID, const QString &Pass);
    [[nodiscard]] QString LeaveProgramMode();
    int32_t LoaderVer() const;

private:
    QString RunEntry(int64_t ID, const QString &Pass);

    TMyComPort *FComPort = nullptr;
    TPMDevClass FCurDev = pmdNone;
    TDevType FCurDevType = devNone;
    bool FInPM = false;
    TDevChangeEvent FOnBeforeDevChange;
    TDevChangeEvent FOnAfterDevChange;
    QString fLastPass;
    int64_t fLastID = 0;
    TProg &FProg;
    std::unique_ptr<TAutoProgMode> FAutoProgMode;
    std::unique_ptr<TEnterWait> FOwnWait;
    TEnterWait *FWait = nullptr;
    std::function<QString()> FNetworkEntry;
    std::function<void(const QString &)> FOnInfo;
    std::function<bool()> FMultiMode;
};
