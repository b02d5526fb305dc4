#pragma once
#include "uSimFaults.h"
#include "uSimLine.h"
#include "uSimLoaderDevice.h"
#include "uSimLoaderFrame.h"
#include "uSimLoaderOptions.h"
#include "uSimModel.h"
#include "uSimStats.h"
#include "uSimTrace.h"

#include <QElapsedTimer>

#include <memory>
#include <vector>

class QTimer;
class TSimKey;

// The model "loader": one device in programming mode, or several on one line (--ids). They share
// the line's rate: the speed a device agrees to is the rate every device on the line listens at.
class TSimLoader : public TSimModel {
    Q_OBJECT
public:
    TSimLoader(TSimLine &line, const TSimLoaderOptions &options, const TSimFaultOptions &faults, QObject *parent = nullptr);
    ~TSimLoader() override;

    [[nodiscard]] QString Start(const QString &traceFile);
    QString Stats() const override;
    // A model that restarted into this loader (or runs another program inside): its own counters,
    // then the inner program's (whose "frames", coming last, is the one read).
    static QString StatsAfter(const QString &ownLine, const TSimModel *loader);
    QString Command(const QString &line) override;

signals:
    // The client sent the leave command: the device restarts into its working program.
    void Left();
    // A program was written to the end (the last block is in flash).
    void Programmed();

private:
    void OnReceived(const QByteArray &bytes, const TSimLineSettings &client);
    void OnPause();
    void HandleFrame(const TSimFrame &frame, const TSimLineSettings &client);
    void SendReply(const QByteArray &body, const TSimLineSettings &at);
    void ListenAt(uint32_t baud, bool tentative);
    void FallBack();

    TSimLine &fLine;
    TSimLoaderOptions fOptions;
    TSimFaults fFaults;
    TSimTrace fTrace;
    TSimStats fStats;
    TSimFrameReader fReader;
    std::unique_ptr<TSimKey> fMakerKey;
    std::unique_ptr<TSimKey> fStrangerKey;
    std::vector<std::unique_ptr<TSimLoaderDevice>> fDevices;

    TSimLineSettings fListen; // what the devices listen at now
    bool fTentative = false;
    QTimer *fFallback = nullptr;
    QTimer *fPause = nullptr;
    bool fExitPending = false;
    QElapsedTimer fClock;
    qint64 fBusyUntil = 0; // fClock ms; the devices program flash until then
};
