#pragma once
#include "uSimFaults.h"
#include "uSimLine.h"
#include "uSimLoaderOptions.h"
#include "uSimModel.h"
#include "uSimStats.h"
#include "uSimSwitchCmds.h"
#include "uSimTrace.h"
#include "uSimWorkingOptions.h"

#include <memory>

class QCommandLineParser;
class QCoreApplication;
class QTimer;
class TSimLoader;
class TSimNetUnit;

// The model "working": a device of one class in its working program. It hears the line in bursts
// (bytes at one setting with no pause inside), takes the switch commands of its class at their
// settings, ignores everything else, and then restarts into the loader model at the loader's
// settings. A Z803 device is switched by its network interface unit instead.
class TSimWorking : public TSimModel {
    Q_OBJECT
public:
    TSimWorking(TSimLine &line, const TSimLoaderOptions &loader, const TSimWorkingOptions &options,
                const TSimFaultOptions &faults, QObject *parent = nullptr);
    ~TSimWorking() override;

    [[nodiscard]] QString Start(const QString &traceFile);
    QString Stats() const override;
    QString Command(const QString &line) override;

private:
    void OnReceived(const QByteArray &bytes, const TSimLineSettings &client);
    void CloseBurst();
    void Handle();
    bool HandlePassword();
    void Switch(const QString &name);
    void Restart();

    TSimLine &fLine;
    TSimLoaderOptions fLoaderOptions;
    TSimWorkingOptions fOptions;
    TSimFaultOptions fFaults;
    QString fTraceFile;
    TSimTrace fTrace;
    TSimStats fStats;
    TSimBurst fPrev;
    TSimBurst fCur;
    double fCurEndNs = 0; // where the last byte of fCur ends on the line's clock
    QTimer *fGap = nullptr;
    bool fUnlocked = false;
    bool fSwitched = false;
    std::unique_ptr<TSimNetUnit> fNet;
    std::unique_ptr<TSimLoader> fLoader;
};

// devsim working [options]: the model on the line, run until devsim is told to end.
void AddWorkingModelOptions(QCommandLineParser &parser);
int RunWorking(QCoreApplication &app, TSimLine &line, const QCommandLineParser &parser, const TSimLoaderOptions &loader,
               const TSimFaultOptions &faults);
