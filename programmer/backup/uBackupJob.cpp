#include "uBackupJob.h"

#include "uThBackup.h"

#include <QCoreApplication>

#include <utility>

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
    fOnFinish = std::move(OnFinish);
    fTh = new TThBackup(
        cmdLine,
        [this](const TThBackup &t) {
            fTh = nullptr;
            if (const TFinish f = std::exchange(fOnFinish, nullptr))
                f(t);
        },
        fHost, fProgramDir);
    return {};
}

TBackupJobs::~TBackupJobs()
{
    if (!fTh)
        return;
    Detach();
    fTh->Terminate();
    WaitEnd();
}

void TBackupJobs::WaitEnd()
{
    while (fTh)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

