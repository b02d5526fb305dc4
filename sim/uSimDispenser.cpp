#include "uSimDispenser.h"

#include "uSimControl.h"
#include "uSimLoader.h"
#include "uSimWorkingOptions.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

TSimDispenser::TSimDispenser(TSimLine &line, const TSimCtrlOptions &ctrl, const TSimLoaderOptions &loader,
                             const TSimFaultOptions &faults, QObject *parent)
    : TSimModel(parent), fLine(line), fCtrlOptions(ctrl), fLoaderOptions(loader), fFaults(faults)
{
    // One board: the loader knows the device by the ID the working program answers at.
    fLoaderOptions.ids = {uint32_t(ctrl.state.id)};
    fLoaderOptions.exitOnLeave = false;
}

TSimDispenser::~TSimDispenser() = default;

QString TSimDispenser::Start(const QString &traceFile)
{
    fTraceFile = traceFile;
    const QString e = fTrace.Open(traceFile);
    return e.isEmpty() ? StartWorking() : e;
}

QString TSimDispenser::StartWorking()
{
    fWorking = std::make_unique<TSimController>(fLine, fCtrlOptions, fFaults);
    QString e = fWorking->Start(fTraceFile);
    if (!e.isEmpty())
        return e;
    fSwitchReader.Reset();
    fPrev = {};
    connect(&fLine, &TSimLine::Received, this, &TSimDispenser::OnWorkingBytes);
    return {};
}

QString TSimDispenser::StartLoader()
{
    fLoader = std::make_unique<TSimLoader>(fLine, fLoaderOptions, fFaults);
    const QString e = fLoader->Start(fTraceFile);
    if (!e.isEmpty())
        return e;
    connect(fLoader.get(), &TSimLoader::Programmed, this, [this] { fWiped = true; });
    connect(fLoader.get(), &TSimLoader::Left, this, &TSimDispenser::ToWorking);
    return {};
}

void TSimDispenser::Failed(const QString &what)
{
    fTrace.Text("RESTART FAILED " + what);
    emit Finished(3);
}

void TSimDispenser::OnWorkingBytes(const QByteArray &bytes, const TSimLineSettings &client)
{
    if (!fWorking)
        return;
    // A switch command is a 2.0 packet of its own or a text written in one go.
    std::vector<TSimBurst> bursts{{bytes, client}};
    for (const TSimCtrlRequest &r : fSwitchReader.Feed(bytes))
        if (r.checkOk)
            bursts.push_back({r.wire, client});
    int count = 0;
    const TSimSwitchCmd *cmds = SwitchCmds(count);
    for (const TSimBurst &b : bursts) {
        for (int i = 0; i < count; ++i) {
            const QString name = QString::fromLatin1(cmds[i].name);
            if (fAccept.contains(name) && cmds[i].match(fPrev, b)) {
                ToLoader(name);
                return;
            }
        }
        fPrev = b;
    }
}

void TSimDispenser::ToLoader(const QString &cmd)
{
    disconnect(&fLine, &TSimLine::Received, this, &TSimDispenser::OnWorkingBytes);
    // The memory survives the restart; the working program does not.
    fCtrlOptions.state = fWorking->State();
    fWorking.release()->deleteLater();
    fStats.Add("entries");
    fTrace.Text("SWITCH " + cmd);
    RestartInto(&TSimDispenser::StartLoader, "loader " + fLoaderOptions.line.Text());
}

void TSimDispenser::ToWorking()
{
    // Called from the loader's own frame handling: it goes once that returns.
    fLoader.release()->deleteLater();
    fStats.Add("leaves");
    if (fWiped) {
        fCtrlOptions.state.nozzles = fCtrlOptions.state.FactoryNozzles();
        fStats.Add("resets");
        fWiped = false;
    }
    RestartInto(&TSimDispenser::StartWorking, "working " + fCtrlOptions.line.Text());
}

void TSimDispenser::RestartInto(QString (TSimDispenser::*start)(), const QString &what)
{
    QTimer::singleShot(fRestartMs, this, [this, start, what] {
        const QString e = (this->*start)();
        if (!e.isEmpty())
            Failed(e);
        else
            fTrace.Text("RESTART " + what);
    });
}

QString TSimDispenser::Stats() const
{
    TSimStats s = fStats;
    s.Set("loader", fLoader ? 1 : 0);
    return TSimLoader::StatsAfter(s.Line(), fLoader ? static_cast<const TSimModel *>(fLoader.get()) : fWorking.get());
}

QString TSimDispenser::Command(const QString &line)
{
    if (line == "mode")
        return fWorking ? "MODE working" : fLoader ? "MODE loader" : "MODE restarting";
    if (fWorking)
        return fWorking->Command(line);
    if (line.startsWith("dump ")) {
        // The memory outlasts the working program: what it will find when it restarts.
        const QString file = line.mid(5).trimmed();
        TSimCtrlState state = fCtrlOptions.state;
        if (fWiped)
            state.nozzles = state.FactoryNozzles();
        const QString e = state.Save(file);
        return e.isEmpty() ? "DUMPED " + file : "ERR " + e;
    }
    if (fLoader)
        return fLoader->Command(line);
    return "ERR restarting";
}

int RunDispenser(QCoreApplication &app, TSimLine &line, const QCommandLineParser &parser, const TSimLoaderOptions &loader,
                 const TSimFaultOptions &faults)
{
    TSimCtrlOptions ctrl;
    TSimWorkingOptions working;
    QString e = ReadControllerOptions(parser, ctrl);
    if (e.isEmpty())
        e = ReadWorkingOptions(parser, working);
    if (e.isEmpty()) {
        TSimDispenser sim(line, ctrl, loader, faults);
        sim.SetSwitching(working.accept, working.restartMs);
        e = sim.Start(parser.value("trace"));
        if (e.isEmpty())
            return RunModel(app, sim, line.SlavePath());
    }
    std::fprintf(stderr, "devsim: %s\n", qPrintable(e));
    return 2;
}
