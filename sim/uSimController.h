#pragma once
// The model "controller": a protocol 2.0 / 2-Н dispenser controller on the pseudo-terminal, and on
// loopback UDP and TCP ports for the network channels.

#include "uSimCtrlDevice.h"
#include "uSimFaults.h"
#include "uSimLine.h"
#include "uSimModel.h"
#include "uSimStats.h"
#include "uSimTrace.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <functional>
#include <memory>
#include <optional>

class QCommandLineParser;
class QCoreApplication;
class QTcpServer;
class QUdpSocket;

// Faults of one reply each, picked by the command text of the request (for example "N<" for the
// read of parameter 0x3C, or "]01001000" for the address and mode of ID 1001).
struct TSimCtrlOnce {
    struct TLate {
        QByteArray prefix;
        int ms = 650;
    };
    QList<TLate> late;       // answered ms late
    QList<QByteArray> flip6; // bit 6 of the last character flipped, its complement and the check kept
    // The first entry whose prefix begins `data` is taken away and returned.
    template <class T, class Prefix>
    static std::optional<T> Take(QList<T> &list, const QByteArray &data, Prefix prefix)
    {
        for (qsizetype i = 0; i < list.size(); ++i)
            if (data.startsWith(prefix(list[i])))
                return list.takeAt(i);
        return std::nullopt;
    }
};

struct TSimCtrlOptions {
    TSimCtrlState state;
    TSimCtrlOnce once;
    TSimLineSettings line{4800, 7, 'E', 2};
    int udpPort = -1; // -1 none, 0 any free port
    int tcpPort = -1;
};

class TSimController : public TSimModel {
    Q_OBJECT
public:
    TSimController(TSimLine &line, const TSimCtrlOptions &options, const TSimFaultOptions &faults,
                   QObject *parent = nullptr);
    ~TSimController() override;

    [[nodiscard]] QString Start(const QString &traceFile);
    QString Stats() const override;
    const TSimCtrlState &State() const { return fDevice->State(); }
    // "ports" -> "PORTS udp=<n> tcp=<n>"; "dump FILE" -> "DUMPED FILE" (the state as JSON);
    // "switch N" turns the "Юстировка" switch; "factory" resets to factory values; "silent on|off"
    // stops and resumes answering.
    QString Command(const QString &line) override;

private:
    using TSend = std::function<void(const QByteArray &)>;
    void OnLine(const QByteArray &bytes, const TSimLineSettings &client);
    void OnUdp();
    void OnTcpConnection();
    // Answers one request through `send`, after `delayMs` when that is above 0.
    void Serve(const TSimCtrlRequest &r, const QString &where, const TSend &send, int delayMs);

    TSimLine &fLine;
    TSimCtrlOptions fOptions;
    TSimFaults fFaults;
    TSimTrace fTrace;
    TSimStats fStats;
    std::unique_ptr<TSimCtrlDevice> fDevice;
    TSimCtrlReader fLineReader;
    QUdpSocket *fUdp = nullptr;
    QTcpServer *fTcp = nullptr;
    QMap<QString, TSimCtrlReader> fUdpReaders;
    bool fSilent = false;
};

void AddControllerOptions(QCommandLineParser &parser);
[[nodiscard]] QString ReadControllerOptions(const QCommandLineParser &parser, TSimCtrlOptions &out);
// Runs the model on an open line until devsim is told to end; the process exit code.
int RunController(QCoreApplication &app, TSimLine &line, const QCommandLineParser &parser,
                  const TSimFaultOptions &faults);
