#pragma once
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// A devsim process for one test: started with the given arguments, its pseudo-terminal ready once
// the constructor returns (check ok()). The destructor asks it to quit and kills it if it does not.
//
//   TDevsim sim({"loader", "--id", "1234"}, TDevsim::Trace);
//   ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
//   port.Open(sim.path()); ...
//   EXPECT_EQ(sim.stat("cmd0C"), 1);
class TDevsim {
public:
    enum TTrace { NoTrace, Trace };

    explicit TDevsim(const QStringList &args, TTrace trace = NoTrace, int startTimeoutMs = 5000);
    ~TDevsim();
    TDevsim(const TDevsim &) = delete;
    TDevsim &operator=(const TDevsim &) = delete;

    bool ok() const { return !fPath.isEmpty() && fError.isEmpty(); }
    QString error() const { return fError; }
    // The slave end the client opens.
    QString path() const { return fPath; }

    // One control command and its answer line ("" when none came within the time-out).
    QString command(const QString &line, int timeoutMs = 5000);
    // The counters of "stats"; a counter never touched reads 0, -1 when devsim did not answer.
    QMap<QString, qint64> stats();
    qint64 stat(const QString &key);

    // The trace written so far ("RX 9600-1 9B 0C F2 EF", "TX ...", "NOISE ..."); empty without Trace.
    QStringList traceLines() const;
    QString tracePath() const { return fTracePath; }
    // The devsim's error output so far, for failure messages.
    QString stderrText();

    // Asks devsim to end and waits; true when it ended by itself (with exit code 0).
    bool stop(int timeoutMs = 3000);
    bool running() const;
    // Waits for devsim to end by itself (e.g. --exit-on-leave); true when it did.
    bool waitForExit(int timeoutMs = 3000);
    int exitCode() const;

    // The devsim binary: $ZRL_DEVSIM, else sim/devsim of the build tree the test runs from.
    static QString binary();
    // Runs "devsim keygen --out dir": a test maker key in dir/maker-private.pem; returns the public
    // key as 128 hex digits, empty on failure.
    static QString keygen(const QString &dir);

private:
    bool readLine(QString &line, int timeoutMs);

    std::unique_ptr<QTemporaryDir> fDir;
    QProcess fProcess;
    QString fPath;
    QString fError;
    QString fTracePath;
    QByteArray fStderr;
};
