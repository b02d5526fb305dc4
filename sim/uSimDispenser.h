#pragma once
// The model "dispenser": a dispenser controller whose working program speaks protocol 2.0 and whose
// loader takes new firmware, both on one line. Its class's switch command restarts it into the loader;
// the leave command restarts it into the working program. A program written to the end wipes what an
// update wipes on the real board: parameters, calibration factors and totalizers are the factory's.
#include "uSimController.h"
#include "uSimFaults.h"
#include "uSimLine.h"
#include "uSimLoaderOptions.h"
#include "uSimModel.h"
#include "uSimStats.h"
#include "uSimSwitchCmds.h"
#include "uSimTrace.h"

#include <memory>

class QCommandLineParser;
class QCoreApplication;
class TSimLoader;

class TSimDispenser : public TSimModel {
    Q_OBJECT
public:
    TSimDispenser(TSimLine &line, const TSimCtrlOptions &ctrl, const TSimLoaderOptions &loader,
                  const TSimFaultOptions &faults, QObject *parent = nullptr);
    ~TSimDispenser() override;

    // The switch commands it takes and the time a restart takes.
    void SetSwitching(const QStringList &accept, int restartMs) { fAccept = accept; fRestartMs = restartMs; }
    [[nodiscard]] QString Start(const QString &traceFile);
    // Its own counters ("entries" into the loader, "leaves", "resets"), then those of the program running now.
    QString Stats() const override;
    // "mode" -> "MODE working|loader|restarting"; "dump FILE" in any mode (the memory the working
    // program finds); the rest goes to the program running now (the working program's "silent on|off",
    // "factory"; the loader's "keys").
    QString Command(const QString &line) override;

private:
    void OnWorkingBytes(const QByteArray &bytes, const TSimLineSettings &client);
    void ToLoader(const QString &cmd);
    void ToWorking();
    [[nodiscard]] QString StartWorking();
    [[nodiscard]] QString StartLoader();
    // After the restart time, `start` runs the next program; `what` names it and its line in the trace.
    void RestartInto(QString (TSimDispenser::*start)(), const QString &what);
    void Failed(const QString &what);

    TSimLine &fLine;
    TSimCtrlOptions fCtrlOptions; // its state is the device's memory while the loader runs
    TSimLoaderOptions fLoaderOptions;
    TSimFaultOptions fFaults;
    QString fTraceFile;
    TSimTrace fTrace;
    TSimStats fStats;
    QStringList fAccept;          // switch commands of its class
    TSimCtrlReader fSwitchReader; // 2.0 packets as the working program's switch handler hears them
    TSimBurst fPrev;
    int fRestartMs = 100;
    bool fWiped = false; // a program was written since the last restart
    std::unique_ptr<TSimController> fWorking;
    std::unique_ptr<TSimLoader> fLoader;
};

// devsim dispenser: the controller's, the working model's (--class, --accept, --reboot-ms) and the
// loader's options.
int RunDispenser(QCoreApplication &app, TSimLine &line, const QCommandLineParser &parser, const TSimLoaderOptions &loader,
                 const TSimFaultOptions &faults);
