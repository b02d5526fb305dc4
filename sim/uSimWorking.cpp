#include "uSimWorking.h"

#include "uSimLoader.h"
#include "uSimNetUnit.h"
#include "uSimControl.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A receiver takes a silence of three and a half characters as the end of a command, as serial
// devices do; the shortest pause the series leaves between two commands is longer at every rate it uses
// at one setting.
constexpr double kEndSilenceChars = 3.5;

double EndSilenceNs(const TSimLineSettings &at)
{
    return kEndSilenceChars * at.CharNs();
}

} // namespace

TSimWorking::TSimWorking(TSimLine &line, const TSimLoaderOptions &loader, const TSimWorkingOptions &options,
                         const TSimFaultOptions &faults, QObject *parent)
    : TSimModel(parent), fLine(line), fLoaderOptions(loader), fOptions(options), fFaults(faults)
{
    fGap = new QTimer(this);
    fGap->setSingleShot(true);
    fGap->setTimerType(Qt::PreciseTimer);
    connect(fGap, &QTimer::timeout, this, &TSimWorking::CloseBurst);
}

TSimWorking::~TSimWorking() = default;

QString TSimWorking::Start(const QString &traceFile)
{
    fTraceFile = traceFile;
    QString e = fTrace.Open(traceFile);
    if (!e.isEmpty())
        return e;
    if (fOptions.classCode == "Z803") {
        fNet = std::make_unique<TSimNetUnit>(fOptions.unit, fOptions.announcePort, fOptions.commandPort,
                                             fOptions.announceMs);
        e = fNet->Start();
        if (!e.isEmpty())
            return e;
        connect(fNet.get(), &TSimNetUnit::Switch, this, [this] {
            fStats.Add("netcommands");
            Switch("NET");
        });
        connect(fNet.get(), &TSimNetUnit::Ignored, this, [this] { fStats.Add("netignored"); });
    }
    connect(&fLine, &TSimLine::Received, this, &TSimWorking::OnReceived);
    return {};
}

QString TSimWorking::Stats() const
{
    TSimStats s = fStats;
    s.Set("switched", fSwitched ? 1 : 0);
    return TSimLoader::StatsAfter(s.Line(), fLoader.get());
}

QString TSimWorking::Command(const QString &line)
{
    return fLoader ? fLoader->Command(line) : QString();
}

void TSimWorking::OnReceived(const QByteArray &bytes, const TSimLineSettings &client)
{
    if (fSwitched)
        return;
    // The silence is read off the wire's clock, not off when the bytes were read: a model that was
    // slow to read would otherwise see pauses the client never left, or none where it left them.
    const TSimWireSpan span = fLine.LastSpan();
    if (!fCur.bytes.isEmpty() && (!fCur.at.SameWire(client) || span.startNs - fCurEndNs >= EndSilenceNs(fCur.at)))
        CloseBurst();
    fCur.bytes += bytes;
    fCur.at = client;
    fCurEndNs = span.endNs;
    const double untilNs = fCurEndNs + EndSilenceNs(client) - fLine.NowNs();
    fGap->start(std::max(1, int(std::ceil(untilNs / 1e6))));
}

void TSimWorking::CloseBurst()
{
    fGap->stop();
    if (fCur.bytes.isEmpty())
        return;
    fTrace.Line("RX", WireText(fCur.at), fCur.bytes);
    fStats.Add("bursts");
    if (!fSwitched)
        Handle();
    fPrev = fCur;
    fCur = {};
}

bool TSimWorking::HandlePassword()
{
    TSimLineSettings at;
    (void)TSimLineSettings::Parse("4800-7-E-2", at);
    const auto p = Decode20(fCur.bytes);
    if (!p || !at.SameWire(fCur.at) || p->id == 0)
        return false;
    for (int code : {501, 511}) {
        const auto pass = Decode20PassCommand(p->text, code);
        if (!pass)
            continue;
        fStats.Add(QString("pass%1").arg(code));
        // Only a device with a password, addressed by its own ID in its own register, answers.
        if (!fOptions.adminPassword || !fOptions.accept.contains("W1") || code != fOptions.passRegister ||
            p->id != fLoaderOptions.ids.front())
            return true;
        if (*pass != *fOptions.adminPassword) {
            fStats.Add("badpassword");
            return true;
        }
        fUnlocked = true;
        fTrace.Line("TX", WireText(fCur.at), fOptions.passAck);
        fLine.Send(fOptions.passAck, fCur.at);
        return true;
    }
    return false;
}

void TSimWorking::Handle()
{
    if (HandlePassword())
        return;
    int count = 0;
    const TSimSwitchCmd *cmds = SwitchCmds(count);
    for (int i = 0; i < count; ++i) {
        const QString name = QString::fromLatin1(cmds[i].name);
        if (!fOptions.accept.contains(name) || !cmds[i].match(fPrev, fCur))
            continue;
        if (name == "W1" && fOptions.adminPassword && !fUnlocked) {
            fStats.Add("locked");
            return;
        }
        Switch(name);
        return;
    }
    fStats.Add("ignored");
}

void TSimWorking::Switch(const QString &name)
{
    if (fSwitched)
        return;
    fSwitched = true;
    fStats.Add("switch" + name);
    fTrace.Text("SWITCH " + name);
    disconnect(&fLine, &TSimLine::Received, this, &TSimWorking::OnReceived);
    QTimer::singleShot(fOptions.restartMs, this, &TSimWorking::Restart);
}

void TSimWorking::Restart()
{
    fLoader = std::make_unique<TSimLoader>(fLine, fLoaderOptions, fFaults);
    const QString e = fLoader->Start(fTraceFile);
    if (!e.isEmpty()) {
        fTrace.Text("RESTART FAILED " + e);
        emit Finished(3);
        return;
    }
    fTrace.Text("RESTART " + fLoaderOptions.line.Text());
    connect(fLoader.get(), &TSimModel::Finished, this, &TSimModel::Finished);
}

void AddWorkingModelOptions(QCommandLineParser &parser)
{
    AddWorkingOptions(parser);
}

int RunWorking(QCoreApplication &app, TSimLine &line, const QCommandLineParser &parser, const TSimLoaderOptions &loader,
               const TSimFaultOptions &faults)
{
    TSimWorkingOptions options;
    QString e = ReadWorkingOptions(parser, options);
    if (e.isEmpty()) {
        TSimWorking sim(line, loader, options, faults);
        e = sim.Start(parser.value("trace"));
        if (e.isEmpty()) {
            return RunModel(app, sim, line.SlavePath());
        }
    }
    std::fprintf(stderr, "devsim: %s\n", qPrintable(e));
    return 2;
}
