// bench_entry: runs each class's switch series against a devsim device in its working program (one
// that takes none of the commands, so it hears them all) and sets the time it took against what the
// series itself asks for: each item's wire time, the 40 ms top-up of short sends, the 10 ms inside a
// 9-bit command and the pauses. Goal: at most 1.05.
//   bench_entry [--devsim PATH] [--rounds N]
#include "uEnterItemList.h"
#include "uEntryTiming.h"
#include "uMyComPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr double kGoal = 1.05;

// A devsim device on its own pseudo-terminal for the time of one class.
class TDevice
{
public:
    TDevice(const QString &devsim, const QString &classCode)
    {
        QStringList args{"working", "--class", classCode, "--accept", "none"};
        if (classCode == "Z803")
            args << "--announce-port" << "9" << "--command-port" << "9";
        fProcess.start(devsim, args);
        if (!fProcess.waitForStarted(5000))
            return;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 5000 && !fProcess.canReadLine())
            fProcess.waitForReadyRead(100);
        const QString line = QString::fromUtf8(fProcess.readLine()).trimmed();
        if (line.startsWith("PTY "))
            fPath = line.mid(4);
    }
    ~TDevice()
    {
        fProcess.write("quit\n");
        if (!fProcess.waitForFinished(2000)) {
            fProcess.kill();
            fProcess.waitForFinished();
        }
    }
    const QString &Path() const { return fPath; }

private:
    QProcess fProcess;
    QString fPath;
};

double CharMs(const QString &params)
{
    TMyComPort p;
    return p.SetParams(params, false) ? p.CharLen() : 0.0;
}

// What one item asks for, in milliseconds.
double ItemMs(const TEnterSeriesRow &row)
{
    QByteArray cmd = row.kind == eikZirelCrypt || row.kind == eikZirelPass ? EnterCommandBytes("Z1")
                     : row.kind == eik20Pass                             ? EnterCommandBytes("W1")
                                                                         : EnterCommandBytes(row.cmd);
    const double charMs = CharMs(QString::fromLatin1(row.params));
    auto send = [charMs](int n) {
        const double wire = charMs * n;
        return wire < kSendTopUpBelowMs ? wire + kSendTopUpMs : wire;
    };
    double ms = 0;
    if (row.kind == eik9Bit) {
        ms = charMs + kNineBitGapMs;
        if (cmd.size() > 1)
            ms += send(int(cmd.size()) - 1);
    } else {
        ms = send(int(cmd.size()));
    }
    return ms + (row.pause > 0 ? row.pause : kDefaultItemPauseMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    QString devsim = qEnvironmentVariable("ZRL_DEVSIM", ZRL_DEFAULT_DEVSIM);
    int rounds = 1;
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--devsim")
            devsim = args[i + 1];
        else if (args[i] == "--rounds")
            rounds = std::max(1, args[i + 1].toInt());
    }
    const struct
    {
        TPMDevClass devClass;
        const char *code;
    } classes[] = {{pmdNone, "NONE"}, {pmdOther, "OTHER"}, {pmdOU, "OU"},     {pmdPults, "KT"},  {pmdBS, "BS"},
                   {pmdBSx2, "BSx2"}, {pmdMR, "MR"},       {pmdTablo, "TABLO"}, {pmd803, "Z803"}};

    std::printf("%-6s %5s %12s %12s %7s\n", "class", "items", "asked (ms)", "took (ms)", "ratio");
    double worst = 0, askedAll = 0, tookAll = 0;
    for (const auto &c : classes) {
        TDevice dev(devsim, c.code);
        if (dev.Path().isEmpty()) {
            std::fprintf(stderr, "bench_entry: devsim did not start (%s)\n", qPrintable(devsim));
            return 2;
        }
        TMyComPort port;
        port.SetTimeouts(1, 1000, 0, 0, 200);
        if (!port.Open(dev.Path(), true)) {
            std::fprintf(stderr, "bench_entry: %s: %s\n", qPrintable(dev.Path()), qPrintable(port.LastErrorStr()));
            return 2;
        }
        double asked = 0;
        const auto rows = EnterSeriesOf(c.devClass);
        for (const TEnterSeriesRow &r : rows)
            asked += ItemMs(r);
        asked *= rounds;
        TEnterItemList list(&port);
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < rounds; ++i)
            if (const QString e = list.Execute(0, QString(), TPMDevClasses{c.devClass}); !e.isEmpty()) {
                std::fprintf(stderr, "bench_entry: %s: %s\n", c.code, qPrintable(e));
                return 2;
            }
        const double took = double(clock.nsecsElapsed()) / 1e6;
        const double ratio = took / asked;
        worst = std::max(worst, ratio);
        askedAll += asked;
        tookAll += took;
        std::printf("%-6s %5d %12.1f %12.1f %7.3f\n", c.code, int(rows.size()), asked, took, ratio);
    }
    std::printf("%-6s %5s %12.1f %12.1f %7.3f\n", "all", "", askedAll, tookAll, tookAll / askedAll);
    std::printf("worst ratio %.3f, goal at most %.2f: %s\n", worst, kGoal, worst <= kGoal ? "met" : "NOT met");
    return 0;
}
