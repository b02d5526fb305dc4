#pragma once
// The model "protected": a controller in its working program whose switch to programming mode must
// come encrypted with its password. It hands out a slave sync for every session (command 99 without
// arguments), takes one encrypted command 99 per sync, and on a correct command 100 restarts into
// its loader: the model "loader" takes over the same line at the loader's settings.
#include "uSimCipher.h"
#include "uSimFaults.h"
#include "uSimLine.h"
#include "uSimLoaderOptions.h"
#include "uSimModel.h"
#include "uSimPacket.h"
#include "uSimStats.h"
#include "uSimTrace.h"

#include <QList>

#include <memory>
#include <random>

class QCommandLineParser;
class QCoreApplication;
class QTimer;
class TSimLoader;

struct TSimProtectedOptions {
    QString password;                     // empty: not protected, the plain command 100 is obeyed
    TSimLineSettings workLine;            // where sessions are asked for (9600-8-N-1)
    TSimLineSettings entryLine{19200};    // where the entry command comes
    int replyNoise = 0;                   // noise bytes before every session answer
    int badCrcCopies = 0;                 // copies with a wrong CRC before every session answer
    QList<uint32_t> sessionError;         // session answered with this error argument instead
    uint32_t answerCode = 99;             // command code of the session answer
    QByteArray answerBody;                // the session answer's body as nibble text, when set
};

void AddProtectedOptions(QCommandLineParser &parser);
[[nodiscard]] QString ReadProtectedOptions(const QCommandLineParser &parser, TSimProtectedOptions &out);

class TSimProtected : public TSimModel {
    Q_OBJECT
public:
    TSimProtected(TSimLine &line, const TSimProtectedOptions &options, const TSimLoaderOptions &loader,
                  const TSimFaultOptions &faults, QObject *parent = nullptr);
    ~TSimProtected() override;

    [[nodiscard]] QString Start(const QString &traceFile);
    QString Stats() const override;
    QString Command(const QString &line) override;

private:
    void OnReceived(const QByteArray &bytes, const TSimLineSettings &client);
    void HandlePacket(const QByteArray &packet, const TSimLineSettings &at);
    void AnswerSession(const TSimLineSettings &at);
    void TakeEncrypted(const TSimCommand &cmd);
    // The decrypted payload is the command 100 alone, the rest of it terminator nibbles.
    static bool IsEnterPayload(const QByteArray &plain);
    void Send(const QByteArray &bytes, const TSimLineSettings &at);
    void Enter();

    TSimLine &fLine;
    TSimProtectedOptions fOptions;
    TSimLoaderOptions fLoaderOptions;
    TSimFaults fFaults;
    TSimTrace fTrace;
    QString fTraceFile;
    TSimStats fStats;
    TSimPacketFinder fFinder;
    TSimWords fKey{0, 0};
    uint32_t fSync = 0;            // the sync of the open session; 0 = none
    QList<uint32_t> fOldSyncs;     // syncs handed out before, to tell a stale one in the counters
    std::mt19937 fRng;
    QTimer *fPause = nullptr;
    std::unique_ptr<TSimLoader> fLoader;
};

// devsim protected [options]: the same start-up as the other models, given main's fault options
// reader and signal handling.
int RunProtected(QCoreApplication &app, const QCommandLineParser &parser,
                 QString (*readFaults)(const QCommandLineParser &, TSimFaultOptions &),
                 void (*catchSignals)(QCoreApplication &));
