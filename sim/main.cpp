// devsim: simulated devices on a pseudo-terminal, for tests, benchmarks and the demo.
//   devsim loader [options]      a device in programming mode; prints "PTY <slave path>"
//   devsim keygen --out DIR      a test maker key: DIR/maker-private.pem, DIR/maker-public.hex
#include "uSimArgs.h"
#include "uSimControl.h"
#include "uSimConverter.h"
#include "uSimDispenser.h"
#include "uSimController.h"
#include "uSimFaults.h"
#include "uSimKey.h"
#include "uSimLine.h"
#include "uSimLoader.h"
#include "uSimLoaderOptions.h"
#include "uSimProtected.h"
#include "uSimWorking.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/prctl.h>
#include <unistd.h>

namespace {

int gSignalPipe[2] = {-1, -1};

void OnSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(gSignalPipe[1], &c, 1);
}

// SIGTERM, SIGINT and SIGHUP end the event loop, so the link is removed on the way out.
void CatchSignals(QCoreApplication &app)
{
    if (::pipe(gSignalPipe) != 0)
        return;
    auto *note = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(note, &QSocketNotifier::activated, &app, [] { QCoreApplication::quit(); });
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
}

int Fail(const QString &text)
{
    std::fprintf(stderr, "devsim: %s\n", qPrintable(text));
    return 2;
}

int KeyGen(const QString &dir)
{
    if (dir.isEmpty())
        return Fail("keygen needs --out DIR");
    if (!QDir().mkpath(dir))
        return Fail("cannot create " + dir);
    QString e;
    auto key = TSimKey::Generate(e);
    if (!key)
        return Fail(e);
    e = key->Save(QDir(dir).filePath("maker-private.pem"));
    if (!e.isEmpty())
        return Fail(e);
    const QByteArray hex = key->PublicRaw().toHex().toUpper();
    QFile pub(QDir(dir).filePath("maker-public.hex"));
    if (!pub.open(QIODevice::WriteOnly | QIODevice::Truncate) || pub.write(hex + '\n') != hex.size() + 1)
        return Fail(pub.fileName() + ": " + pub.errorString());
    PrintLine("PUBLIC " + QString::fromLatin1(hex));
    return 0;
}

[[nodiscard]] QString ReadFaultOptions(const QCommandLineParser &p, TSimFaultOptions &f)
{
    if (p.isSet("seed")) {
        const auto v = ParseU32(p.value("seed"));
        if (!v)
            return "--seed: not a number";
        f.seed = *v;
    }
    for (auto [name, target] : {std::pair{"corrupt-rate", &f.corruptRate}, std::pair{"drop-rate", &f.dropRate}}) {
        if (!p.isSet(name))
            continue;
        const auto v = ParseRate(p.value(name));
        if (!v)
            return QString("--%1: not a fraction 0..1").arg(name);
        *target = *v;
    }
    for (auto [name, target] : {std::pair{"bad-crc", &f.badCrc}, std::pair{"silent-after", &f.silentAfter},
                                std::pair{"noise-after", &f.noiseAfterMs}}) {
        if (!p.isSet(name))
            continue;
        const auto v = ParseU32(p.value(name));
        if (!v || *v > 0x7FFFFFFF)
            return QString("--%1: not a number").arg(name);
        *target = int(*v);
    }
    f.silent = p.isSet("silent");
    return {};
}

} // namespace

int main(int argc, char *argv[])
{
    // A paced line waits one character time at a time, 6.5 us at 1536000 baud; the kernel's default
    // timer slack of 50 us would stretch every such wait. Before the first thread, so all inherit it;
    // where the system refuses, the pacing is only coarser.
    (void)::prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("devsim");

    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Simulated devices on a pseudo-terminal. Prints \"PTY <slave path>\" once the line is open.\n"
        "Models: loader (a device in programming mode); controller (a protocol 2.0 dispenser controller); protected (a protected controller in its working program); working (a device of a class in its working program, see --class); converter (an interface converter with a device in programming mode behind it, reached after its pass-through command); dispenser (a protocol 2.0 controller whose class's switch command restarts it into its loader, where a written program resets it to factory values); keygen (writes a test maker key: --out DIR).\n"
        "Control on stdin, one command a line: stats -> \"STATS frames=<n> ...\"; keys -> \"KEYS maker=<hex> "
        "<id>=<hex>\"; quit (or the end of a control pipe) ends devsim; with no control pipe (the null device, a background job) it runs until SIGTERM, SIGINT or SIGHUP.");
    parser.addHelpOption();
    parser.addPositionalArgument("model", "loader | controller | protected | working | converter | dispenser | keygen");
    parser.addOptions({
        {"link", "also make a symlink PATH to the slave (removed on exit)", "PATH"},
        {"pace", "send at the line rate instead of at once"},
        {"trace", "append \"RX|TX|NOISE <baud>-<stop bits> <hex>\" lines per frame to FILE", "FILE"},
        {"seed", "seed of the fault and noise generators (default 1)", "N"},
        {"corrupt-rate", "fraction of reply bytes flipped", "F"},
        {"drop-rate", "fraction of reply bytes dropped", "F"},
        {"bad-crc", "the first N replies carry a wrong check value", "N"},
        {"silent-after", "no replies once N good frames came in", "N"},
        {"silent", "never answer"},
        {"noise-after", "loader: every reply followed by a burst of noise MS milliseconds after it is sent", "MS"},
        {"out", "keygen: folder for maker-private.pem and maker-public.hex", "DIR"},
    });
    AddLoaderOptions(parser);
    AddControllerOptions(parser);
    AddProtectedOptions(parser);
    AddWorkingModelOptions(parser);
    AddConverterOptions(parser);
    parser.process(app);

    const QStringList args = parser.positionalArguments();
    if (args.size() != 1)
        return Fail("one model expected: loader | controller | protected | working | converter | dispenser | keygen (see --help)");
    const QString model = args[0];
    if (model == "keygen")
        return KeyGen(parser.value("out"));
    if (model == "protected") // a controller in its working program, protected by a password
        return RunProtected(app, parser, ReadFaultOptions, CatchSignals);
    if (model != "loader" && model != "controller" && model != "working" && model != "converter" &&
        model != "dispenser")
        return Fail("unknown model: " + model);

    TSimFaultOptions faults;
    QString e = ReadFaultOptions(parser, faults);
    if (!e.isEmpty())
        return Fail(e);
    TSimLoaderOptions options;
    e = ReadLoaderOptions(parser, options);
    if (!e.isEmpty())
        return Fail(e);

    CatchSignals(app);
    TSimLine line;
    line.SetPace(parser.isSet("pace"));
    line.SetSeed(faults.seed);
    e = line.Open(parser.value("link"));
    if (!e.isEmpty())
        return Fail(e);
    if (model == "controller")
        return RunController(app, line, parser, faults);
    if (model == "working")
        return RunWorking(app, line, parser, options, faults);
    if (model == "converter")
        return RunConverter(app, line, parser, options, faults);
    if (model == "dispenser")
        return RunDispenser(app, line, parser, options, faults);
    auto sim = std::make_unique<TSimLoader>(line, options, faults);
    e = sim->Start(parser.value("trace"));
    if (!e.isEmpty())
        return Fail(e);
    return RunModel(app, *sim, line.SlavePath());
}
