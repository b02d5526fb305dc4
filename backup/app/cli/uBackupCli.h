#pragma once
// backup-cli: the dispenser controller from a terminal, through the channel and protocol objects the
// utility's window uses (built from the same type table). It parses words and prints results; the
// exchanges are the core's and the command loop is the one both command lines share.

#include "uCliRunner.h"
#include "uCommonCanal.h"
#include "uProto20.h"

#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

class TBackupCli : public TCliFront
{
public:
    TBackupCli();
    // The process exit code (see uCliRunner.h); the image commands end with the utility's codes
    // (0 success, 1 partial restore, 2 aborted, 3 failure, 4 image not saved).
    int Run(const QStringList &args);

    TCliStep SetUp(const QMap<QString, QString> &Global) override;
    TCliStep Check(const TCliCall &Call) override;
    void SetLogBanner(const QString &Banner) override;
    void DisableLog() override;
    TCliStep Open() override;
    TCliStep Execute(const TCliCall &Call) override;
    void Close() override;
    QString LogFile() const override;

private:
    using THandler = std::function<TErrCode(const TCliCall &)>;
    // Where the commands go: a line address, an ID, or the ID `id` read.
    struct TWhere
    {
        int32_t addr = 0;
        uint64_t id = 0;
    };

    [[nodiscard]] TErrCode where(TWhere &w, bool needId) const;
    [[nodiscard]] static bool parseCode(const QString &text, int32_t &code);
    void print(const QString &line);
    // A password not given: asked on a terminal, masked; nothing without one.
    void askPassword(int Index, const QString &Prompt);

    TErrCode cmdId(const TCliCall &call);
    TErrCode cmdGet(const TCliCall &call);
    TErrCode cmdSet(const TCliCall &call);
    TErrCode cmdParams(const TCliCall &call);
    TErrCode cmdStatus(const TCliCall &call);
    TErrCode cmdTotals(const TCliCall &call);
    TErrCode cmdHidden(const TCliCall &call);
    TErrCode cmdSave(const TCliCall &call);
    TErrCode cmdRestore(const TCliCall &call);
    TErrCode cmdHiddenAll(const TCliCall &call);
    // The image commands end the run with the utility's exit code.
    TErrCode imageDone(int exitCode);

    TCliProgram fProgram;
    QMap<QString, THandler> fHandlers;
    QString fPortText;
    std::unique_ptr<TCanal> fCanal;
    std::unique_ptr<TProto20> fProto;
    std::optional<int32_t> fAddr;
    std::optional<uint64_t> fId;
    std::optional<int> fExit;
    bool fPasswordGiven[2] = {false, false};
    QTextStream fOut;
    QTextStream fErr;
};
