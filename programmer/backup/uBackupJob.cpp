#include "uBackupJob.h"

#include "uThBackup.h"

QString PrepareBackupJob(TCmdInfo &Info, TCmdOperation Op, const TBackupJobFields &Fields, QString &CmdLine)
{
    Info.op = Op;
    bool isNumber = false;
    const qlonglong id = Fields.IdText.toLongLong(&isNumber);
    Info.id = isNumber ? int64_t(id) : 0;
    Info.port = Fields.Port;
    Info.timeout = kBackupTimeoutMs;
    Info.apass = 0;
    Info.upass = 0;
    Info.wnd = Fields.Wnd;
    Info.logdir = Fields.LogDir;
    return Info.ToCmdLine(CmdLine) ? QString() : kBadCmdLine;
}

QString TBackupJobs::Start(TCmdInfo &Info, TCmdOperation Op, const TBackupJobFields &Fields, TFinish OnFinish)
{
    QString cmdLine;
    const QString e = PrepareBackupJob(Info, Op, Fields, cmdLine);
    if (!e.isEmpty())
        return e;
    if (fTh)
        return kJobRunning;
    fTh = new TThBackup(cmdLine, std::move(OnFinish), fHost, fProgramDir);
    return {};
}

TThBackup *TBackupJobs::Running() const { return fTh.data(); }

void TBackupJobs::Detach()
{
    if (fTh)
        fTh->SetOnFinish([](const TThBackup &) {});
}
