#include "uThBackup.h"

#include "uBackupHost.h"
#include "uCanBackup.h"
#include "uCmdInfo.h"
#include "uStartupInfo.h"

#include <QFileInfo>
#include <QProcess>

TThBackup::TThBackup(QString AParams, TFinish OnFinish, IBackupHost &Host, QString ProgramDir)
    : fParams(std::move(AParams)), fOnFinish(std::move(OnFinish)), fHost(Host), fProgramDir(std::move(ProgramDir))
{
    // finished comes from the worker; this object lives on the creating thread, so the end runs there.
    connect(this, &QThread::finished, this, [this] {
        if (fOnFinish)
            fOnFinish(*this);
        deleteLater();
    });
    start();
}

TThBackup::~TThBackup() { wait(); }

template <class F> void TThBackup::OnUi(F &&f)
{
    QMetaObject::invokeMethod(this, std::forward<F>(f), Qt::BlockingQueuedConnection);
}

void TThBackup::run()
{
    const QString path = BackupUtilityPath(fProgramDir);
    if (!QFileInfo(path).isFile()) {
        fErr = kNoUtility;
        return;
    }
    QString err;
    OnUi([&] { err = fHost.LeaveProgramMode(); });
    if (!err.isEmpty()) {
        fErr = err;
        return;
    }
    QThread::msleep(kLeaveSettleMs);
    OnUi([&] { fHost.ClosePort(); });

    const QString runErr = RunUtility(path);

    // Whatever became of the utility, the programmer gets its port and programming mode back.
    OnUi([&] {
        fHost.ReopenPort();
        fReEnterErr = fHost.EnterProgramMode();
    });
    fErr = runErr;
    fRes = runErr.isEmpty();
}

QString TThBackup::RunUtility(const QString &Path)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    SetStartupWindowHidden(env);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(Path, CmdLineToArgs(fParams));
    if (!p.waitForStarted(-1))
        return kUtilityNotStarted + QLatin1Char('"') + Path + QStringLiteral("\" ") + fParams;
    bool killed = false;
    while (!p.waitForFinished(kPollMs)) {
        if (p.state() == QProcess::NotRunning)
            break;
        if (fTerminate) {
            p.kill();
            QThread::msleep(kAfterKillMs);
            (void)p.waitForFinished(-1);
            killed = true;
            break;
        }
    }
    if (killed)
        fExCode = kExKilled;
    else
        fExCode = p.exitStatus() == QProcess::NormalExit ? uint32_t(p.exitCode()) : kExUnread;
    return {};
}
