// bench_flash: images written into a devsim loader pacing the line: 32 KiB and 256 KiB at 115200
// 8-N-1 and at the rate the speed negotiation reaches (1536000), then one 256 KiB image multi-written
// into 1, 4 and 8 devices sharing a line at 115200. For each run: the elapsed time, the line-rate
// minimum of the bytes that crossed the line (both ways, from devsim's trace) plus the device's
// simulated time, their ratio against its goal, and the CPU time this process used (goal <= 5 % of
// the elapsed time).
//   bench_flash [--devsim PATH] [--program-delay MS] [--only TEXT (runs whose title holds TEXT)]
#include "uBenchArgs.h"
#include "uMyComPort.h"
#include "uProtocol.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

namespace {

constexpr double kBitsPerChar = 10; // 8-N-1
constexpr uint32_t kRC = 1000;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The wire time of the trace lines from `from` on: every frame devsim heard or sent, at its own rate.
struct TWire
{
    qint64 bytesIn = 0, bytesOut = 0;
    double seconds = 0;
};

TWire wireTime(const QString &traceFile, int from, int &lines)
{
    TWire w;
    QFile f(traceFile);
    if (!f.open(QIODevice::ReadOnly))
        return w;
    const QList<QByteArray> all = f.readAll().split('\n');
    lines = 0;
    for (const QByteArray &line : all) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3)
            continue;
        if (lines++ < from)
            continue;
        const qint64 n = parts.size() - 2;
        const double baud = parts[1].split('-').value(0).toDouble();
        if (baud > 0)
            w.seconds += double(n) * kBitsPerChar / baud;
        (parts[0] == "TX" ? w.bytesOut : w.bytesIn) += n;
    }
    return w;
}

class TBench
{
public:
    TBench(const QString &devsim, const QString &programDelay, const QString &only)
        : fDevsim(devsim), fDelay(programDelay), fOnly(only)
    {
    }

    // One devsim, one job timed; `prepare` runs before the clock starts. `starts`: start commands in
    // the job, whose replies end on the line's silence. `goal`: the ratio aimed at, 0 for none.
    bool run(const QString &title, const QStringList &simArgs, const std::function<QString(TProg &)> &prepare,
             const std::function<QString(TProg &)> &job, double deviceSeconds, int starts, double goal)
    {
        if (!title.contains(fOnly))
            return true;
        QTemporaryDir dir;
        const QString trace = dir.filePath(QStringLiteral("trace.txt"));
        QProcess sim;
        sim.start(fDevsim, QStringList{QStringLiteral("loader"), QStringLiteral("--pace"), QStringLiteral("--trace"), trace,
                                       QStringLiteral("--program-delay"), fDelay} +
                               simArgs);
        if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
            return fail(title, QStringLiteral("devsim did not start"));
        const QString line = QString::fromUtf8(sim.readLine()).trimmed();
        if (!line.startsWith(QStringLiteral("PTY ")))
            return fail(title, QStringLiteral("devsim said: ") + line);

        TMyComPort port;
        port.SetTimeouts(1, 1000, 0, 0, kRC); // the program's default time-outs
        if (!port.SetParams(QStringLiteral("115200-8-N-1"), false) || !port.Open(line.mid(4), true))
            return fail(title, QStringLiteral("cannot open ") + line.mid(4));
        TProg prog;
        prog.SetComPort(&port);
        QString err = prepare(prog);
        if (!err.isEmpty())
            return fail(title, err);
        int before = 0;
        (void)wireTime(trace, 0, before);

        const double cpu0 = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        err = job(prog);
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        const double cpu = cpuSeconds() - cpu0;
        const uint32_t baud = port.Settings().BaudRate();
        port.Close();
        sim.write("quit\n");
        if (!sim.waitForFinished(5000))
            sim.kill();
        if (!err.isEmpty())
            return fail(title, err);

        int lines = 0;
        const TWire w = wireTime(trace, before, lines);
        const double minimum = w.seconds + deviceSeconds;
        std::printf("%s\n", qPrintable(title));
        std::printf("  line %u-8-N-1, %lld bytes to the device, %lld back, device time %.3f s\n", baud,
                    static_cast<long long>(w.bytesIn), static_cast<long long>(w.bytesOut), deviceSeconds);
        const double ratio = elapsed / minimum;
        const QString goalText = goal > 0 ? QStringLiteral(" (goal <= %1: %2)")
                                                .arg(goal, 0, 'f', 2)
                                                .arg(ratio <= goal ? QStringLiteral("met") : QStringLiteral("MISSED"))
                                          : QString();
        std::printf("  elapsed %.3f s, line minimum %.3f s, ratio %.3f%s\n", elapsed, minimum, ratio,
                    qPrintable(goalText));
        std::printf("  of which %d start repl%s ended by %u ms of silence each\n", starts, starts == 1 ? "y" : "ies",
                    TMyComPort::ReplySilenceMs);
        std::printf("  cpu %.3f s = %.1f %% of elapsed (goal <= 5 %%)\n", cpu, 100.0 * cpu / elapsed);
        return true;
    }

private:
    bool fail(const QString &title, const QString &text)
    {
        std::fprintf(stderr, "bench_flash: %s: %s\n", qPrintable(title), qPrintable(text));
        return false;
    }

    QString fDevsim;
    QString fDelay;
    QString fOnly;
};

QByteArray image(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    uint32_t x = 0x2545F491;
    for (char &c : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return b;
}

QString kib(int bytes)
{
    return QString::number(bytes / 1024) + QStringLiteral(" KiB");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString devsim = argValue(args, QStringLiteral("--devsim"),
                                    qEnvironmentVariable("ZRL_DEVSIM", QDir(app.applicationDirPath())
                                                                           .absoluteFilePath(QStringLiteral("../../sim/devsim"))));
    const QString delay = argValue(args, QStringLiteral("--program-delay"), QStringLiteral("200"));
    if (!QFileInfo(devsim).isExecutable()) {
        std::fprintf(stderr, "bench_flash: devsim not found: %s\n", qPrintable(devsim));
        return 1;
    }
    const double deviceSeconds = delay.toDouble() / 1000.0;
    const auto noNegotiation = [](TProg &p) {
        p.SetSpeedIsSet(true);
        return QString();
    };
    const auto negotiate = [](TProg &p) { return p.SetMaxSpeed(12345); };
    const QStringList at115200{QStringLiteral("--baud"), QStringLiteral("115200")};
    const QStringList upTo1536000 = at115200 + QStringList{QStringLiteral("--max-baud"), QStringLiteral("1536000")};
    TBench bench(devsim, delay, argValue(args, QStringLiteral("--only"), QString()));
    bool ok = true;

    struct TWriteRun
    {
        int size;
        bool negotiated;
        double goal;
    } writes[] = {{32 * 1024, false, 0}, {256 * 1024, false, 1.02}, {32 * 1024, true, 1.30}, {256 * 1024, true, 1.10}};
    for (const TWriteRun &w : writes) {
        const QByteArray img = image(w.size);
        const QString title =
            QStringLiteral("write %1 at %2")
                .arg(kib(w.size), w.negotiated ? QStringLiteral("the negotiated rate") : QStringLiteral("115200"));
        ok = bench.run(
                 title, w.negotiated ? upTo1536000 : at115200, w.negotiated ? negotiate : noNegotiation,
                 [&](TProg &p) { return p.Write(img, 12345, int32_t(img.size()), 0, false); }, deviceSeconds, 1,
                 w.goal) &&
             ok;
    }

    const QByteArray img = image(256 * 1024);
    struct TMultiRun
    {
        int devices;
        double goal;
    } multis[] = {{1, 0}, {4, 1.05}, {8, 0}};
    for (const TMultiRun &m : multis) {
        TIDs ids;
        QStringList idText;
        for (int i = 0; i < m.devices; ++i) {
            ids << uint32_t(101 + i);
            idText << QString::number(101 + i);
        }
        const QString title = QStringLiteral("multi-write %1 into %2 device%3 at 115200")
                                  .arg(kib(int(img.size())))
                                  .arg(m.devices)
                                  .arg(m.devices == 1 ? QString() : QStringLiteral("s"));
        // Broadcast blocks take no programming time in devsim.
        ok = bench.run(
                 title, at115200 + QStringList{QStringLiteral("--ids"), idText.join(QLatin1Char(','))}, noNegotiation,
                 [&](TProg &p) { return p.MultiWrite(img, ids, int32_t(img.size()), {}); }, 0.0, m.devices, m.goal) &&
             ok;
    }
    return ok ? 0 : 1;
}
