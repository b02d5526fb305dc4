#pragma once
// programmer-cli: the loader connection from a terminal. It parses words and prints results; every
// exchange is the same core object the windows use.

#include "uCliArgs.h"
#include "uDeviceClass.h"
#include "uMyComPort.h"
#include "uProtocol.h"

#include <QTextStream>

#include <functional>
#include <optional>

class TProgrammerCli
{
public:
    TProgrammerCli();
    // Returns the process exit code: 0 success, 1 a failed command, 2 a command line not understood.
    int Run(const QStringList &args);

private:
    using THandler = std::function<QString(const TCliCall &)>;
    struct TCommand
    {
        TCliCommandSpec spec;
        THandler run;
    };

    QString openPort(const QMap<QString, QString> &global);
    // The ID a command works on: its own --id, else the one `id` read.
    QString deviceId(const TCliCall &call, uint32_t &id);
    void print(const QString &line);

    QString cmdEnter(const TCliCall &call);
    QString cmdId(const TCliCall &call);
    QString cmdVersions(const TCliCall &call);
    QString cmdSpeed(const TCliCall &call);
    QString cmdPassword(const TCliCall &call);
    QString cmdLeave(const TCliCall &call);
    QString cmdWrite(const TCliCall &call);
    QString cmdRead(const TCliCall &call);
    QString cmdMultiWrite(const TCliCall &call);

    // The image of a firmware file as a write sends it.
    [[nodiscard]] QString loadImage(const QString &fileName, bool multi, QByteArray &image, int32_t &size);
    // Runs one long loader job with the text progress on the error stream.
    [[nodiscard]] QString withProgress(const QString &what, const std::function<QString()> &job);
    [[nodiscard]] QString verify(uint32_t id, const QByteArray &image, int32_t size);
    QString cmdSecureEntry(const TCliCall &call);
    QString cmdAuth(const TCliCall &call);

    QVector<TCliOptionSpec> fGlobal;
    QVector<TCommand> fCommands;
    TMyComPort fPort;
    TProg fProg;
    TDeviceList fDevList{fProg};
    std::optional<uint32_t> fId;
    QTextStream fOut;
    QTextStream fErr;
};
