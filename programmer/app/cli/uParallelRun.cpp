#include "uParallelRun.h"

#include "uCommonLogger.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>
#include <unistd.h>

namespace {

struct TWorker
{
    QString port;
    std::unique_ptr<QProcess> process;
    QByteArray errPending;
    QStringList outLines;
    QStringList errLines;
    QString lastProgress;
    QElapsedTimer clock;
    qint64 elapsedMs = 0;
    int exitCode = -1;
    bool done = false;
};

// The words without any --port; the ports in order.
QStringList splitPorts(const QStringList &args, QStringList &ports)
{
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--port") && i + 1 < args.size()) {
            ports << args[++i];
        } else if (args[i].startsWith(QLatin1String("--port="))) {
            ports << args[i].mid(7);
        } else {
            rest << args[i];
        }
    }
    return rest;
}

// A log folder per port, named so that any port name makes one folder name.
QString portFolder(const QString &port)
{
    QString name = port;
    static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9._-]"));
    name.replace(unsafe, QStringLiteral("_"));
    return name;
}

QString seconds(qint64 ms) { return QString::number(double(ms) / 1000.0, 'f', 1) + QStringLiteral(" s"); }

// The worker's failure: the last line it wrote before its summary that is not the log's path.
QString failureText(const TWorker &w)
{
    for (qsizetype i = w.errLines.size() - 1; i >= 0; --i) {
        const QString &l = w.errLines[i];
        if (l.startsWith(QLatin1String("programmer-cli: ")) && l.contains(QLatin1String("(exit code")))
            continue;
        if (l.startsWith(QLatin1String("log: ")) || l.trimmed().isEmpty())
            continue;
        return l;
    }
    return QStringLiteral("exit code %1").arg(w.exitCode);
}

QString idOf(const TWorker &w)
{
    QString id = QStringLiteral("-");
    for (const QString &l : w.outLines)
        if (l.startsWith(QLatin1String("ID: ")))
            id = l.mid(4);
    return id;
}

} // namespace

int RunOnEveryPort(const TCliProgram &Program, const QStringList &Args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList ports;
    QStringList rest = splitPorts(Args, ports);
    if (ports.removeDuplicates() > 0) {
        err << Program.name << ": a port is given twice" << Qt::endl;
        return clix::Usage;
    }
    // The words are checked once here, so a mistake gives one message, not one per port.
    const TCliParsed parsed = ParseCli(QStringList{QStringLiteral("--port"), ports.first()} + rest, Program.global,
                                       Program.commands);
    if (!parsed.error.isEmpty() || parsed.calls.isEmpty()) {
        err << Program.name << ": " << (parsed.error.isEmpty() ? QStringLiteral("no command given") : parsed.error)
            << Qt::endl
            << "usage: " << Program.name << ' ' << Program.synopsis << Qt::endl;
        return clix::Usage;
    }
    // Each worker logs into its own folder: two logs opened in the same second would share a name.
    QString logBase = GetDbgLogger()->Dir();
    const int logAt = rest.indexOf(QStringLiteral("--log"));
    if (logAt >= 0 && logAt + 1 < rest.size()) {
        logBase = rest[logAt + 1];
        rest.remove(logAt, 2);
    }

    TCliInterruptScope interrupt;
    QElapsedTimer clock;
    clock.start();
    const bool tty = ::isatty(STDERR_FILENO) == 1;
    std::vector<TWorker> workers(size_t(ports.size()));
    QEventLoop loop;
    int running = 0;
    bool drawn = false;
    auto draw = [&] {
        if (!tty)
            return;
        if (drawn)
            err << QStringLiteral("\033[%1A").arg(workers.size());
        for (const TWorker &w : workers)
            err << '\r' << w.port << ": " << (w.done ? (w.exitCode == 0 ? QStringLiteral("done") : failureText(w))
                                                      : w.lastProgress)
                << "\033[K\n";
        err.flush();
        drawn = true;
    };
    auto takeErr = [&](TWorker &w) {
        w.errPending += w.process->readAllStandardError();
        for (qsizetype eol; (eol = w.errPending.indexOf('\n')) >= 0;) {
            const QString line = QString::fromUtf8(w.errPending.left(eol)).section(QLatin1Char('\r'), -1);
            w.errPending.remove(0, eol + 1);
            w.errLines << line;
            w.lastProgress = line;
            if (!tty)
                err << w.port << ": " << line << Qt::endl;
        }
        draw();
    };
    for (qsizetype i = 0; i < ports.size(); ++i) {
        TWorker &w = workers[size_t(i)];
        w.port = ports[i];
        w.lastProgress = QStringLiteral("starting");
        w.process = std::make_unique<QProcess>();
        w.process->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(w.process.get(), &QProcess::readyReadStandardError, &loop, [&, i] { takeErr(workers[size_t(i)]); });
        QObject::connect(w.process.get(), &QProcess::finished, &loop, [&, i](int code, QProcess::ExitStatus status) {
            TWorker &me = workers[size_t(i)];
            takeErr(me);
            me.elapsedMs = me.clock.elapsed();
            me.exitCode = status == QProcess::NormalExit ? code : clix::Failed;
            me.outLines = QString::fromUtf8(me.process->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            me.done = true;
            draw();
            if (--running == 0)
                loop.quit();
        });
        const QStringList childArgs = QStringList{QStringLiteral("--port"), w.port, QStringLiteral("--log"),
                                                  QDir(logBase).filePath(portFolder(w.port))} +
                                      rest;
        w.clock.start();
        w.process->start(QCoreApplication::applicationFilePath(), childArgs);
        ++running;
    }
    draw();
    if (running > 0)
        loop.exec();

    // Results of each port, then the table.
    for (const TWorker &w : workers)
        for (const QString &l : w.outLines)
            out << w.port << ": " << l << Qt::endl;
    int portWidth = 4;
    for (const TWorker &w : workers)
        portWidth = std::max(portWidth, int(w.port.size()));
    out << QStringLiteral("PORT").leftJustified(portWidth) << "  " << QStringLiteral("ID").leftJustified(10) << "  "
        << QStringLiteral("TIME").leftJustified(8) << "  RESULT" << Qt::endl;
    int failed = 0;
    bool aborted = false;
    for (const TWorker &w : workers) {
        const bool ok = w.exitCode == 0;
        failed += ok ? 0 : 1;
        aborted = aborted || w.exitCode == clix::Aborted;
        out << w.port.leftJustified(portWidth) << "  " << idOf(w).leftJustified(10) << "  "
            << seconds(w.elapsedMs).leftJustified(8) << "  " << (ok ? QStringLiteral("ok") : failureText(w)) << Qt::endl;
    }
    const int code = failed == 0 ? clix::Ok : (aborted || CliInterrupted()) ? clix::Aborted : clix::Failed;
    err << Program.name << ": " << (workers.size() - size_t(failed)) << " of " << workers.size() << " ports done in "
        << seconds(clock.elapsed()) << " (exit code " << code << ")" << Qt::endl;
    return code;
}
