// backup_image: "Сохранить образ устройства" and "Восстановить устройство из образа" of a devsim
// controller with 4 nozzles and its full parameter set, at 4800-7-E-2 with devsim pacing the line.
// Prints the elapsed time against the wire-time minimum (goal: at most 1.03) and the exchanges that
// ended by time-out (goal: 0 on a healthy line, beyond the absent IDs the nozzle scan must try).
//   backup_image [--devsim PATH] [--nozzles N] [--timeout MS]
#include "uBenchArgs.h"
#include "uCommonActionQueue.h"
#include "uCommonEntityTree.h"
#include "uDev624K.h"
#include "uProto20.h"
#include "uReadImage.h"
#include "uWriteImage.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace {

constexpr double kBitsPerChar = 1 + 7 + 1 + 2; // start, 7 data, even parity, 2 stop
constexpr double kBaud = 4800;

// Counts what crosses the line, and the exchanges that waited for the time-out.
class TCountingCanal : public TComCanal
{
public:
    using TComCanal::TComCanal;
    // An absent ID costs its time-out and then the quiet guard that keeps a late reply from answering
    // the next request: both are what the protocol asks, not the program's overhead.
    int32_t SilentIdMs() const { return Timeout() + GuardMs(); }
    TErrCode WriteRead(const QByteArray &txBuf, QByteArray &rxBuf, const TProtoCallback &callback, const QString &Desc,
                       const QByteArray &LogBuf) override
    {
        const TErrCode e = TComCanal::WriteRead(txBuf, rxBuf, callback, Desc, LogBuf);
        ++fExchanges;
        // An unanswered request goes out within the time-out it waits for.
        if (e.fCode != TErrCode::errNoAnswer)
            fBytes += txBuf.size() + rxBuf.size();
        if (e.fCode == TErrCode::errNoAnswer) {
            ++fTimeouts;
            // The nozzle scan asks the IDs after the last nozzle on purpose.
            if (Desc.startsWith(QLatin1String("ReadAddrMode")))
                ++fScanTimeouts;
        }
        return e;
    }
    void Reset() { fBytes = fExchanges = fTimeouts = fScanTimeouts = 0; }
    qint64 fBytes = 0;
    int fExchanges = 0, fTimeouts = 0, fScanTimeouts = 0;
};

int fail(const QString &text)
{
    std::fprintf(stderr, "backup_image: %s\n", qPrintable(text));
    return 1;
}

struct TResult
{
    TErrCode err;
    int errors = 0;
    qint64 ms = 0;
};

template <class T> TResult runAction(TDevice &dev)
{
    TResult res;
    QEventLoop loop;
    QElapsedTimer t;
    t.start();
    dev.SetOnProgress([&](const TProgressInfo &pi, bool &) { res.errors += pi.Progress == -1 ? 1 : 0; });
    (void)dev.DoAction(std::make_unique<T>([&](TAction *, const TErrCode &e) {
        res.err = e;
        loop.quit();
    }));
    loop.exec();
    res.ms = t.elapsed();
    return res;
}

void report(const char *what, const TResult &r, const TCountingCanal &c)
{
    const double wireMs = 1000.0 * double(c.fBytes) * kBitsPerChar / kBaud;
    const int silentMs = c.SilentIdMs();
    const double requiredMs = wireMs + double(c.fScanTimeouts) * silentMs;
    std::printf("%-8s %s, %d error lines; %d exchanges, %lld bytes\n", what, r.err.IsOk() ? "ok" : "FAILED", r.errors,
                c.fExchanges, qlonglong(c.fBytes));
    std::printf(
        "         elapsed %.2f s, wire %.2f s + %d absent IDs x (time-out + guard) %.2f s = minimum %.2f s; ratio %.3f "
        "(goal <= 1.03)\n",
        r.ms / 1000.0, wireMs / 1000.0, c.fScanTimeouts, c.fScanTimeouts * silentMs / 1000.0, requiredMs / 1000.0,
        r.ms / requiredMs);
    std::printf("         exchanges ended by time-out beyond the scan: %d (goal 0)\n", c.fTimeouts - c.fScanTimeouts);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString devsim = argValue(args, QStringLiteral("--devsim"),
                                    qEnvironmentVariable("ZRL_DEVSIM", QDir(app.applicationDirPath())
                                                                           .absoluteFilePath(QStringLiteral("../../sim/devsim"))));
    const QString nozzles = argValue(args, QStringLiteral("--nozzles"), QStringLiteral("4"));
    const int timeoutMs = argValue(args, QStringLiteral("--timeout"), QStringLiteral("400")).toInt();
    if (!QFileInfo(devsim).isExecutable())
        return fail(QStringLiteral("devsim not found: ") + devsim);

    QProcess sim;
    sim.start(devsim, {QStringLiteral("controller"), QStringLiteral("--pace"), QStringLiteral("--nozzles"), nozzles,
                       QStringLiteral("--apass"), QStringLiteral("740219"), QStringLiteral("--upass"),
                       QStringLiteral("5803")});
    if (!sim.waitForReadyRead(5000))
        return fail(QStringLiteral("devsim did not start"));
    const QString line = QString::fromUtf8(sim.readLine()).trimmed();
    if (!line.startsWith(QLatin1String("PTY ")))
        return fail(QStringLiteral("devsim: ") + line);

    TCountingCanal canal(line.mid(4));
    canal.SetTimeout(timeoutMs);
    TProto20 proto(&canal);
    TXmlTree tree;
    TDev624K dev(true);
    dev.SetPass(740219);
    dev.SetPassU(5803);
    dev.SetProto(&proto);
    dev.SetXmlTree(&tree);
    if (!canal.Open().IsOk())
        return fail(QStringLiteral("cannot open ") + line.mid(4));

    std::printf("backup_image: %s nozzles at 4800-7-E-2, devsim pacing the line, reply time-out %d ms\n",
                qPrintable(nozzles), timeoutMs);
    const TResult save = runAction<TActionReadImage>(dev);
    report("save", save, canal);
    canal.Reset();
    const TResult restore = runAction<TActionWriteImage>(dev);
    report("restore", restore, canal);
    canal.Close();
    sim.write("quit\n");
    sim.waitForFinished(3000);
    return save.err.IsOk() && restore.err.IsOk() ? 0 : 1;
}
