#include "uCliRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

QString cliPath()
{
    const QString fromEnv = qEnvironmentVariable("ZRL_PROGRAMMER_CLI");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return QDir(QCoreApplication::applicationDirPath())
        .absoluteFilePath(QStringLiteral("../../programmer/app/programmer-cli"));
}

QString backupCliPath()
{
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../../backup/app/backup-cli"));
}

TRun runCli(const QStringList &args, int timeoutMs, const QProcessEnvironment &env)
{
    return runProgram(cliPath(), args, timeoutMs, env);
}

TRun runProgram(const QString &program, const QStringList &args, int timeoutMs, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        TRun r;
        r.err = QStringLiteral("did not start");
        return r;
    }
    return finishCli(p, timeoutMs);
}

TRun finishCli(QProcess &p, int timeoutMs)
{
    TRun r;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("did not finish");
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
