// backup_line: every supported parameter of a devsim controller read at 4800-7-E-2 with devsim
// pacing the line both ways. Each reply is complete at its check byte, so the run should take
// hardly longer than the bytes need on the wire (goal: at most 1.03 of it).
//   backup_line [--devsim PATH] [--nozzles N] [--rounds N]
#include "uBenchArgs.h"
#include "uProto20.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>

namespace {

// Counts what crosses the line in both directions.
class TCountingCanal : public TComCanal
{
public:
    using TComCanal::TComCanal;
    TErrCode WriteRead(const QByteArray &txBuf, QByteArray &rxBuf, const TProtoCallback &callback, const QString &Desc,
                       const QByteArray &LogBuf) override
    {
        const TErrCode e = TComCanal::WriteRead(txBuf, rxBuf, callback, Desc, LogBuf);
        fBytes += txBuf.size() + rxBuf.size();
        ++fExchanges;
        return e;
    }
    qint64 fBytes = 0;
    int fExchanges = 0;
};

int fail(const QString &text)
{
    std::fprintf(stderr, "backup_line: %s\n", qPrintable(text));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString devsim = argValue(args, "--devsim",
                                    qEnvironmentVariable("ZRL_DEVSIM", QDir(app.applicationDirPath()).absoluteFilePath("../../sim/devsim")));
    const QString nozzles = argValue(args, "--nozzles", "2");
    const int rounds = argValue(args, "--rounds", "1").toInt();
    if (!QFileInfo(devsim).isExecutable())
        return fail("devsim not found: " + devsim);

    QProcess sim;
    sim.start(devsim, {"controller", "--pace", "--nozzles", nozzles});
    if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000))
        return fail("devsim did not start");
    const QString line = QString::fromUtf8(sim.readLine()).trimmed();
    if (!line.startsWith("PTY "))
        return fail("devsim said: " + line);

    int status = 0;
    {
        TCountingCanal canal(line.mid(4));
        canal.SetTimeout(3000);
        if (!canal.Open().IsOk())
            return fail("cannot open " + line.mid(4));
        TProto20 proto(&canal);
        const QString settings = canal.Port().ParamsAsString();
        const double charBits = 1 + 7 + 1 + 2; // start, 7 data, even parity, 2 stop

        QElapsedTimer clock;
        clock.start();
        int values = 0;
        for (int round = 0; round < rounds && status == 0; ++round)
            for (int addr = 1; addr <= nozzles.toInt() && status == 0; ++addr) {
                QList<int32_t> list;
                TErrCode e = proto.GetAllowedParams(addr, list);
                for (int32_t code : list) {
                    QString v;
                    if (e.IsOk() && code != TProto20::kCalibPassCode)
                        e = proto.ReadParam(addr, code, v);
                    values += e.IsOk();
                }
                for (int k = 1; e.IsOk(); ++k) {
                    int32_t code = -k;
                    QString v;
                    e = proto.ReadParamRel(addr, code, v);
                    if (e.IsRefusal(-209)) {
                        e = TErrCode::Ok();
                        break;
                    }
                    values += e.IsOk();
                }
                if (!e.IsOk()) {
                    std::fprintf(stderr, "backup_line: nozzle %d: %s\n", addr, qPrintable(proto.ErrToStrEx(e)));
                    status = 1;
                }
            }
        const double elapsed = double(clock.nsecsElapsed()) / 1e9;
        const double wire = double(canal.fBytes) * charBits / 4800.0;
        std::printf("line %s, %d exchanges, %d values, %lld bytes\n", qPrintable(settings), canal.fExchanges, values,
                    static_cast<long long>(canal.fBytes));
        std::printf("elapsed %.3f s, wire minimum %.3f s, ratio %.3f (goal <= 1.03)\n", elapsed, wire, elapsed / wire);
        canal.Close();
    }
    sim.write("quit\n");
    if (!sim.waitForFinished(3000))
        sim.kill();
    return status;
}
