#include "uSimConverter.h"

#include "uSimArgs.h"
#include "uSimControl.h"
#include "uSimLoader.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

// The converter's two pass-through commands, as its manual lists them.
const QByteArray kSwitchNormal = QByteArray::fromHex("D00900A29C043DEAD3");
const QByteArray kSwitchExtended = QByteArray::fromHex("D00900A29C077DEBD3");

const TSimLineSettings kOwnSettings{19200, 8, 'N', 1};

} // namespace

TSimConverter::TSimConverter(TSimLine &line, const TSimLoaderOptions &loader, const TSimFaultOptions &faults,
                             int idleMs, QObject *parent)
    : TSimModel(parent), fLine(line), fLoaderOptions(loader), fFaults(faults), fIdleMs(idleMs)
{
    fIdle = new QTimer(this);
    fIdle->setSingleShot(true);
    connect(fIdle, &QTimer::timeout, this, &TSimConverter::Leave);
}

TSimConverter::~TSimConverter() = default;

QString TSimConverter::Start(const QString &traceFile)
{
    fTraceFile = traceFile;
    const QString e = fTrace.Open(traceFile);
    if (!e.isEmpty())
        return e;
    connect(&fLine, &TSimLine::Received, this, &TSimConverter::OnReceived);
    return {};
}

QString TSimConverter::Stats() const
{
    TSimStats s = fStats;
    s.Set("passthrough", fLoader ? 1 : 0);
    return TSimLoader::StatsAfter(s.Line(), fLoader.get());
}

QString TSimConverter::Command(const QString &line)
{
    if (line == "state")
        return fLoader ? "STATE passthrough" : "STATE own";
    return fLoader ? fLoader->Command(line) : QString();
}

void TSimConverter::OnReceived(const QByteArray &bytes, const TSimLineSettings &client)
{
    if (fLoader) {
        // Every byte from the client restarts the converter's idle time; a lone zero is its keep-alive.
        const qint64 gap = fSinceByte.restart();
        fStats.Set("maxgap", std::max(fStats.Get("maxgap"), gap));
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return c == 0; }))
            fStats.Add("keepalive", bytes.size());
        fIdle->start(fIdleMs);
        return;
    }
    if (!client.SameWire(kOwnSettings)) {
        fStats.Add("ignored", bytes.size());
        return;
    }
    fHeard = (fHeard + bytes).right(kSwitchNormal.size());
    if (fHeard == kSwitchNormal)
        Enter("normal");
    else if (fHeard == kSwitchExtended)
        Enter("extended");
}

void TSimConverter::Enter(const QString &kind)
{
    fHeard.clear();
    fStats.Add("switches");
    fStats.Add("switch" + kind);
    fTrace.Text("PASSTHROUGH " + kind);
    // The device keeps its state while the converter is out of the way only in the real world; here it
    // starts afresh in programming mode, which is all the programmer can tell.
    fLoader = std::make_unique<TSimLoader>(fLine, fLoaderOptions, fFaults);
    const QString e = fLoader->Start(fTraceFile);
    if (!e.isEmpty()) {
        fTrace.Text("PASSTHROUGH FAILED " + e);
        emit Finished(3);
        return;
    }
    connect(fLoader.get(), &TSimModel::Finished, this, &TSimModel::Finished);
    fSinceByte.start();
    fIdle->start(fIdleMs);
}

void TSimConverter::Leave()
{
    fStats.Add("leaves");
    fTrace.Text("OWN MODE");
    fLoader.reset();
}

void AddConverterOptions(QCommandLineParser &parser)
{
    parser.addOption({"idle-ms", "converter: pass-through ends after this long without a byte (default 8000)", "MS"});
}

int RunConverter(QCoreApplication &app, TSimLine &line, const QCommandLineParser &parser,
                 const TSimLoaderOptions &loader, const TSimFaultOptions &faults)
{
    int idleMs = 8000;
    if (parser.isSet("idle-ms")) {
        const auto v = ParseU32(parser.value("idle-ms"));
        if (!v || *v == 0 || *v > 3600000) {
            std::fprintf(stderr, "devsim: --idle-ms: not a time in milliseconds\n");
            return 2;
        }
        idleMs = int(*v);
    }
    TSimConverter sim(line, loader, faults, idleMs);
    const QString e = sim.Start(parser.value("trace"));
    if (!e.isEmpty()) {
        std::fprintf(stderr, "devsim: %s\n", qPrintable(e));
        return 2;
    }
    return RunModel(app, sim, line.SlavePath());
}
