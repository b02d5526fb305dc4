// bench_parallel: a firmware file written by programmer-cli into four devsim loaders that pace the line
// at 115200 8-N-1, first into each alone, then into all four with one --port per loader. Prints each
// single write's elapsed time, the parallel write's, and the ratio of the parallel write over the
// slowest single one (goal <= 1.10: the ports do not wait for each other).
//   bench_parallel [--devsim PATH] [--cli PATH] [--size BYTES]
#include "uBenchArgs.h"
#include "uTestFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kPorts = 4;
const QString kLine = QStringLiteral("115200-8-N-1");

struct TSim
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString path;
    // devsim ends when its control pipe closes, on every way out of the benchmark.
    ~TSim()
    {
        if (process->state() == QProcess::NotRunning)
            return;
        process->closeWriteChannel();
        if (!process->waitForFinished(3000))
            process->kill();
        process->waitForFinished(1000);
    }
};

bool startSim(TSim &sim, const QString &devsim, int id)
{
    sim.process->start(devsim, {QStringLiteral("loader"), QStringLiteral("--id"), QString::number(id),
                                QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--max-baud"),
                                QStringLiteral("115200"), QStringLiteral("--pace")});
    if (!sim.process->waitForStarted(5000) || !sim.process->waitForReadyRead(5000))
        return false;
    const QByteArray line = sim.process->readLine().trimmed();
    if (!line.startsWith("PTY "))
        return false;
    sim.path = QString::fromUtf8(line.mid(4));
    return true;
}

// Elapsed seconds of one programmer-cli run, -1 when it failed.
double timedRun(const QString &cli, const QStringList &args)
{
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(cli, args);
    if (!p.waitForFinished(600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        std::fprintf(stderr, "programmer-cli failed:\n%s\n", p.readAllStandardError().constData());
        return -1;
    }
    return double(clock.elapsed()) / 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QString devsim = argValue(args, QStringLiteral("--devsim"), QStringLiteral(ZRL_DEFAULT_DEVSIM));
    const QString cli = argValue(args, QStringLiteral("--cli"), QStringLiteral(ZRL_DEFAULT_CLI));
    const int size = argValue(args, QStringLiteral("--size"), QStringLiteral("65536")).toInt();

    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("bench.cif"));
    if (!PutFile(cif, SampleCif(size)))
        return 1;
    std::vector<TSim> sims(kPorts);
    for (int i = 0; i < kPorts; ++i)
        if (!startSim(sims[size_t(i)], devsim, 701 + i)) {
            std::fprintf(stderr, "devsim did not start\n");
            return 1;
        }
    const QStringList job{QStringLiteral("--line"), kLine, QStringLiteral("--log"), dir.filePath(QStringLiteral("logs")),
                          QStringLiteral("id"), QStringLiteral("write"), cif, QStringLiteral("leave")};

    std::printf("bench_parallel: %d-byte firmware file, %d devsim loaders pacing %s\n", size, kPorts,
                qPrintable(kLine));
    double slowest = 0;
    for (const TSim &s : sims) {
        const double t = timedRun(cli, QStringList{QStringLiteral("--port"), s.path} + job);
        if (t < 0)
            return 1;
        std::printf("  alone    %-14s %7.2f s\n", qPrintable(s.path), t);
        slowest = std::max(slowest, t);
    }
    QStringList all;
    for (const TSim &s : sims)
        all << QStringLiteral("--port") << s.path;
    const double parallel = timedRun(cli, all + job);
    if (parallel < 0)
        return 1;
    std::printf("  parallel %d ports      %7.2f s\n", kPorts, parallel);
    const double ratio = parallel / slowest;
    std::printf("ratio parallel / slowest single: %.3f (goal <= 1.10) %s\n", ratio, ratio <= 1.10 ? "ok" : "MISSED");
    return ratio <= 1.10 ? 0 : 2;
}
