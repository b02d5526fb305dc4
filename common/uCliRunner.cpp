#include "uCliRunner.h"

#include "uPortList.h"
#include "zrlVersion.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QTextStream>

#include <atomic>
#include <csignal>

namespace {

std::atomic<bool> gInterrupted{false};
std::atomic<void (*)()> gTarget{nullptr};

extern "C" void onInterrupt(int)
{
    gInterrupted = true;
    if (auto t = gTarget.load())
        t();
}


QVector<TCliOptionSpec> withCommonOptions(QVector<TCliOptionSpec> global)
{
    global << CliFlag(QStringLiteral("--help"), QStringLiteral("this text (also -h)"))
           << CliFlag(QStringLiteral("--version"), QStringLiteral("the program's version and commit"));
    return global;
}

const QString kPorts = QStringLiteral("ports");

QVector<TCliCommandSpec> withCommonCommands(QVector<TCliCommandSpec> commands)
{
    commands << TCliCommandSpec{kPorts, {}, {},
                                QStringLiteral("lists the ports to choose from: NAME, a tab, the description (extra "
                                               "ports of the setting ExtraPorts last); needs no --port"),
                                false};
    return commands;
}

void printPorts(QTextStream &out)
{
    for (const TPortListEntry &e : PortListEntries())
        out << PortListLine(e) << Qt::endl;
}

QString seconds(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 1); }

} // namespace

// Ctrl+C for the whole run: the job in progress stops at its next step and the run ends with the
// aborted code instead of dying half-way through an exchange.
TCliInterruptScope::TCliInterruptScope() : fOld(std::make_unique<struct sigaction>())
{
    gInterrupted = false;
    struct sigaction sa = {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, fOld.get());
}

TCliInterruptScope::~TCliInterruptScope()
{
    sigaction(SIGINT, fOld.get(), nullptr);
    gTarget = nullptr;
}

QString CliVersion() { return QStringLiteral(ZRL_VERSION " (commit " ZRL_COMMIT ")"); }

bool CliInterrupted() { return gInterrupted.load(); }

void SetCliInterruptTarget(void (*Target)()) { gTarget = Target; }

QString CheckWritableDir(const QString &Dir)
{
    if (!QDir().mkpath(Dir))
        return QStringLiteral("Не удалось создать директорию");
    QTemporaryFile probe(QDir(Dir).filePath(QStringLiteral(".write-test-XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    return {};
}

int RunCli(const TCliProgram &Program, TCliFront &Front, const QStringList &Args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QVector<TCliOptionSpec> global = withCommonOptions(Program.global);
    const QVector<TCliCommandSpec> commands = withCommonCommands(Program.commands);
    auto usage = [&](const QString &text) {
        err << Program.name << ": " << text << Qt::endl
            << "usage: " << Program.name << ' ' << Program.synopsis << Qt::endl
            << "(" << Program.name << " --help lists every command)" << Qt::endl;
        return clix::Usage;
    };
    if (Args.isEmpty())
        return usage(QStringLiteral("no command given"));
    const TCliParsed parsed = ParseCli(Args, global, commands);
    if (parsed.global.contains(QStringLiteral("--help")) || Args.contains(QStringLiteral("-h"))) {
        out << CliHelp(Program.name, Program.synopsis, global, commands);
        return clix::Ok;
    }
    if (parsed.global.contains(QStringLiteral("--version"))) {
        out << Program.name << ' ' << CliVersion() << Qt::endl;
        return clix::Ok;
    }
    if (!parsed.error.isEmpty())
        return usage(parsed.error);
    if (parsed.calls.isEmpty())
        return usage(QStringLiteral("no command given"));
    bool needsDevice = false;
    for (const TCliCall &c : parsed.calls)
        for (const TCliCommandSpec &s : commands)
            needsDevice = needsDevice || (s.name == c.name && s.needsDevice);
    if (needsDevice && !parsed.global.contains(QStringLiteral("--port")))
        return usage(QStringLiteral("--port is required"));

    QElapsedTimer clock;
    clock.start();
    TCliStep step = Front.SetUp(parsed.global);
    if (step.exitCode == clix::Usage)
        return usage(step.error);
    Front.SetLogBanner(Program.name + QLatin1Char(' ') + CliVersion() + QStringLiteral("\r\n") + Program.name +
                       QLatin1Char(' ') + CliMaskedLine(Args, global, commands));
    if (parsed.global.contains(QStringLiteral("--log"))) {
        const QString dir = QFileInfo(parsed.global.value(QStringLiteral("--log"))).absoluteFilePath();
        const QString why = CheckWritableDir(dir);
        if (!why.isEmpty()) {
            err << Program.name << ": warning: no exchange log: " << dir << ": " << why << Qt::endl;
            Front.DisableLog();
        }
    }
    for (int i = 0; step.ok() && i < parsed.calls.size(); ++i)
        step = Front.Check(parsed.calls[i]);
    if (step.exitCode == clix::Usage)
        return usage(step.error);

    TCliInterruptScope interrupt;
    bool opened = false;
    if (step.ok() && needsDevice) {
        step = Front.Open();
        opened = true;
    }
    for (int i = 0; step.ok() && i < parsed.calls.size(); ++i) {
        if (parsed.calls[i].name == kPorts)
            printPorts(out);
        else
            step = Front.Execute(parsed.calls[i]);
        if (step.ok() && CliInterrupted())
            step = TCliStep::Fail(QStringLiteral("interrupted (Ctrl+C)"), clix::Aborted);
    }
    if (opened)
        Front.Close();
    if (!step.ok() && CliInterrupted())
        step.exitCode = clix::Aborted;

    const QString logFile = Front.LogFile();
    if (!logFile.isEmpty())
        err << "log: " << logFile << Qt::endl;
    if (!step.error.isEmpty())
        err << step.error << Qt::endl;
    const QString result = step.ok()                           ? QStringLiteral("done")
                           : step.exitCode == clix::Aborted ? QStringLiteral("aborted")
                                                              : QStringLiteral("failed");
    err << Program.name << ": " << result << " in " << seconds(clock.elapsed()) << " s (exit code "
        << step.exitCode << ")" << Qt::endl;
    return step.exitCode;
}
