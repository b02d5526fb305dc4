#pragma once
#include "uSimFaults.h"
#include "uSimLine.h"
#include "uSimLoaderOptions.h"
#include "uSimModel.h"
#include "uSimStats.h"
#include "uSimTrace.h"

#include <QElapsedTimer>

#include <memory>

class QCommandLineParser;
class QCoreApplication;
class QTimer;
class TSimLoader;

// The model "converter": an interface converter with a device in programming mode behind it. In its
// own mode it hears only its switch commands at 19200-8-N-1 and passes nothing on, so the device does
// not answer; a switch command puts it into pass-through, where every byte goes both ways until the
// client has sent nothing for the idle time (8 s), and the converter falls back to its own mode.
class TSimConverter : public TSimModel {
    Q_OBJECT
public:
    TSimConverter(TSimLine &line, const TSimLoaderOptions &loader, const TSimFaultOptions &faults, int idleMs,
                  QObject *parent = nullptr);
    ~TSimConverter() override;

    [[nodiscard]] QString Start(const QString &traceFile);
    QString Stats() const override;
    QString Command(const QString &line) override;

private:
    void OnReceived(const QByteArray &bytes, const TSimLineSettings &client);
    void Enter(const QString &kind);
    void Leave();

    TSimLine &fLine;
    TSimLoaderOptions fLoaderOptions;
    TSimFaultOptions fFaults;
    int fIdleMs;
    QString fTraceFile;
    TSimTrace fTrace;
    TSimStats fStats;
    QByteArray fHeard; // the converter's own mode: the last bytes heard at its settings
    QTimer *fIdle = nullptr;
    QElapsedTimer fSinceByte;
    std::unique_ptr<TSimLoader> fLoader; // the device behind, reachable only in pass-through
};

void AddConverterOptions(QCommandLineParser &parser);
int RunConverter(QCoreApplication &app, TSimLine &line, const QCommandLineParser &parser,
                 const TSimLoaderOptions &loader, const TSimFaultOptions &faults);
