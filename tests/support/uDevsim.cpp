#include "uDevsim.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString ExeDir()
{
    return QFileInfo(QFile::symLinkTarget("/proc/self/exe")).absolutePath();
}

} // namespace

QString TDevsim::binary()
{
    const QString env = qEnvironmentVariable("ZRL_DEVSIM");
    if (!env.isEmpty())
        return env;
    // Test programs live in <build>/tests/<folder>/, devsim in <build>/sim/.
    return QDir(ExeDir()).absoluteFilePath("../../sim/devsim");
}

TDevsim::TDevsim(const QStringList &args, TTrace trace, int startTimeoutMs)
{
    QStringList all = args;
    if (trace == Trace) {
        fDir = std::make_unique<QTemporaryDir>();
        fTracePath = fDir->filePath("trace.txt");
        all << "--trace" << fTracePath;
    }
    const QString exe = binary();
    if (!QFileInfo(exe).isExecutable()) {
        fError = "devsim not found: " + exe;
        return;
    }
    fProcess.setProcessChannelMode(QProcess::SeparateChannels);
    fProcess.start(exe, all);
    if (!fProcess.waitForStarted(startTimeoutMs)) {
        fError = "devsim did not start: " + fProcess.errorString();
        return;
    }
    QString line;
    if (!readLine(line, startTimeoutMs) || !line.startsWith("PTY ")) {
        fError = QString("devsim gave no PTY line (got \"%1\"): %2").arg(line, stderrText());
        return;
    }
    fPath = line.mid(4).trimmed();
}

TDevsim::~TDevsim()
{
    if (fProcess.state() != QProcess::NotRunning && !stop()) {
        fProcess.kill();
        fProcess.waitForFinished(2000);
    }
}

bool TDevsim::readLine(QString &line, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!fProcess.canReadLine()) {
        if (fProcess.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        fProcess.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    }
    line = QString::fromUtf8(fProcess.readLine()).trimmed();
    return true;
}

QString TDevsim::command(const QString &line, int timeoutMs)
{
    if (fProcess.state() != QProcess::Running)
        return {};
    fProcess.write((line + "\n").toUtf8());
    fProcess.waitForBytesWritten(timeoutMs);
    QString answer;
    return readLine(answer, timeoutMs) ? answer : QString();
}

QMap<QString, qint64> TDevsim::stats()
{
    QMap<QString, qint64> values;
    const QString answer = command("stats");
    if (!answer.startsWith("STATS"))
        return values;
    for (const QString &pair : answer.mid(5).split(' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            values.insert(pair.left(eq), pair.mid(eq + 1).toLongLong());
    }
    return values;
}

qint64 TDevsim::stat(const QString &key)
{
    const auto values = stats();
    if (values.isEmpty())
        return -1;
    return values.value(key, 0);
}

QStringList TDevsim::traceLines() const
{
    QFile f(fTracePath);
    if (fTracePath.isEmpty() || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QString TDevsim::stderrText()
{
    fStderr += fProcess.readAllStandardError();
    return QString::fromUtf8(fStderr).trimmed();
}

bool TDevsim::stop(int timeoutMs)
{
    if (fProcess.state() == QProcess::NotRunning)
        return fProcess.exitStatus() == QProcess::NormalExit && fProcess.exitCode() == 0;
    fProcess.write("quit\n");
    fProcess.closeWriteChannel();
    if (!fProcess.waitForFinished(timeoutMs))
        return false;
    return fProcess.exitStatus() == QProcess::NormalExit && fProcess.exitCode() == 0;
}

bool TDevsim::running() const
{
    return fProcess.state() != QProcess::NotRunning;
}

bool TDevsim::waitForExit(int timeoutMs)
{
    return fProcess.state() == QProcess::NotRunning || fProcess.waitForFinished(timeoutMs);
}

int TDevsim::exitCode() const
{
    return fProcess.exitCode();
}

QString TDevsim::keygen(const QString &dir)
{
    QProcess p;
    p.start(binary(), {"keygen", "--out", dir});
    if (!p.waitForFinished(10000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    QFile f(QDir(dir).filePath("maker-public.hex"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(f.readAll()).trimmed();
}
