#pragma once
// backup-cli: the dispenser controller from a terminal, through the channel and protocol objects the
// utility's window uses. It parses words and prints results; the exchanges are the core's.

#include "uCliArgs.h"
#include "uCommonCanal.h"
#include "uProto20.h"

#include <QTextStream>

#include <functional>
#include <memory>
#include <optional>

class TBackupCli
{
public:
    TBackupCli();
    // The process exit code: 0 success, 1 a failed command, 2 a command line not understood.
    int Run(const QStringList &args);

private:
    using THandler = std::function<TErrCode(const TCliCall &)>;
    struct TCommand
    {
        TCliCommandSpec spec;
        THandler run;
    };
    // Where the commands go: a line address, an ID, or the ID `id` read.
    struct TWhere
    {
        int32_t addr = 0;
        uint64_t id = 0;
    };

    // An empty text when the line is usable.
    QString setUp(const QMap<QString, QString> &global);
    [[nodiscard]] TErrCode where(TWhere &w, bool needId) const;
    [[nodiscard]] static bool parseCode(const QString &text, int32_t &code);
    void print(const QString &line);

    TErrCode cmdId(const TCliCall &call);
    TErrCode cmdGet(const TCliCall &call);
    TErrCode cmdSet(const TCliCall &call);
    TErrCode cmdParams(const TCliCall &call);
    TErrCode cmdStatus(const TCliCall &call);
    TErrCode cmdTotals(const TCliCall &call);
    TErrCode cmdHidden(const TCliCall &call);

    QVector<TCliOptionSpec> fGlobal;
    QVector<TCommand> fCommands;
    std::unique_ptr<TCanal> fCanal;
    std::unique_ptr<TProto20> fProto;
    std::optional<int32_t> fAddr;
    std::optional<uint64_t> fId;
    QTextStream fOut;
    QTextStream fErr;
};
