#pragma once
// programmer-cli: the loader connection from a terminal. It parses words and prints results; every
// exchange is the same core object the windows use, and the command loop is the one both command
// lines share.

#include "uCliRunner.h"
#include "uDeviceClass.h"
#include "uLoaderFind.h"
#include "uMyComPort.h"
#include "uProtocol.h"

#include <QTextStream>

#include <functional>
#include <optional>

class TProgrammerCli : public TCliFront
{
public:
    TProgrammerCli();
    // The process exit code (see uCliRunner.h); several --port run the chain on every port at once.
    int Run(const QStringList &args);

    TCliStep SetUp(const QMap<QString, QString> &Global) override;
    TCliStep Check(const TCliCall &Call) override;
    void SetLogBanner(const QString &Banner) override;
    void DisableLog() override;
    TCliStep Open() override;
    TCliStep Execute(const TCliCall &Call) override;
    void Close() override;
    QString LogFile() const override;

    // The words of the command line, for the parallel run and tests.
    const TCliProgram &Program() const { return fProgram; }

private:
    using THandler = std::function<QString(const TCliCall &)>;

    // The ID a command works on: its own --id, else the one `id` read.
    QString deviceId(const TCliCall &call, uint32_t &id);
    // A command's --password, else the environment's PROGRAMMER_PASSWORD.
    static QString passwordText(const TCliCall &call);
    void print(const QString &line);
    void note(const QString &line);

    QString cmdEnter(const TCliCall &call);
    QString cmdId(const TCliCall &call);
    QString cmdVersions(const TCliCall &call);
    QString cmdSpeed(const TCliCall &call);
    QString cmdPassword(const TCliCall &call);
    QString cmdLeave(const TCliCall &call);
    QString cmdWrite(const TCliCall &call);
    QString cmdRead(const TCliCall &call);
    QString cmdMultiWrite(const TCliCall &call);
    QString cmdSecureEntry(const TCliCall &call);
    QString cmdAuth(const TCliCall &call);

    struct TImage
    {
        QByteArray bytes;
        int32_t size = 0;
    };
    // The firmware file of a write, read and checked before the device is touched.
    [[nodiscard]] QString loadImage(const QString &fileName, bool multi, TImage &image);
    // Runs one long loader job with the text progress on the error stream.
    [[nodiscard]] QString withProgress(const QString &what, const std::function<QString()> &job);
    [[nodiscard]] QString verify(uint32_t id, const QByteArray &image, int32_t size);
    // The ID of the device, found even where an earlier run left its loader.
    [[nodiscard]] QString findId(uint32_t &id, TFindEnd end = TFindEnd::Retry);

    TCliProgram fProgram;
    QMap<QString, THandler> fHandlers;
    QString fPortName;
    QString fLine;
    quint32 fTimeout = 500;
    bool fLog = true;
    QMap<QString, TImage> fImages; // by file name and kind, from Check
    TMyComPort fPort;
    TProg fProg;
    TDeviceList fDevList{fProg};
    std::optional<uint32_t> fId;
    bool fLoaderSought = false; // a command with an ID of its own looked for a stranded loader
    QTextStream fOut;
    QTextStream fErr;
};
