// devsim as a script starts it in the background: with the null device for its standard input it keeps
// running (and keeps its link) until it is signalled; a control pipe that closes still ends it.
#include "uDevsim.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

bool started(QProcess &p)
{
    return p.waitForStarted(5000) && p.waitForReadyRead(5000) && p.readLine().startsWith("PTY ");
}

} // namespace

TEST(DevsimProcess, RunsUntilSignalledWithoutControlInput)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("dev"));
    const struct
    {
        const char *model;
        int signal;
    } cases[] = {{"loader", SIGTERM}, {"controller", SIGINT}, {"working", SIGHUP}};
    for (const auto &c : cases) {
        QProcess p;
        p.setStandardInputFile(QProcess::nullDevice());
        p.start(TDevsim::binary(), {QString::fromLatin1(c.model), QStringLiteral("--link"), link});
        ASSERT_TRUE(started(p)) << c.model;
        QThread::msleep(700);
        EXPECT_EQ(p.state(), QProcess::Running) << c.model << " ended on the empty input";
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << c.model;
        ::kill(pid_t(p.processId()), c.signal);
        ASSERT_TRUE(p.waitForFinished(5000)) << c.model;
        EXPECT_EQ(p.exitCode(), 0) << c.model;
        EXPECT_FALSE(QFileInfo(link).isSymLink()) << c.model << ": the link outlived devsim";
    }
}

TEST(DevsimProcess, ClosedControlPipeEndsIt)
{
    QProcess p;
    p.start(TDevsim::binary(), {QStringLiteral("loader")});
    ASSERT_TRUE(started(p));
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitCode(), 0);
}

// Started with & from an interactive shell (on a terminal of its own, through script(1)), devsim keeps
// running instead of stopping on a read from the terminal it does not own.
TEST(DevsimProcess, BackgroundJobOfAnInteractiveShellKeepsRunning)
{
    const QString script = QStandardPaths::findExecutable(QStringLiteral("script"));
    const QString bash = QStandardPaths::findExecutable(QStringLiteral("bash"));
    if (script.isEmpty() || bash.isEmpty())
        GTEST_SKIP() << "needs script(1) and bash";
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("bg"));
    const QString job = QStringLiteral("'%1' loader --link '%2' >/dev/null & sleep 1; jobs -l; kill %3; wait")
                            .arg(TDevsim::binary(), link, QStringLiteral("%1"));
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(script, {QStringLiteral("-qec"), bash + QStringLiteral(" --norc -ic \"") + job + QLatin1Char('"'),
                     QStringLiteral("/dev/null")});
    ASSERT_TRUE(p.waitForFinished(20000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QStringLiteral("Running"))) << out.toStdString();
    EXPECT_FALSE(out.contains(QStringLiteral("Stopped"))) << out.toStdString();
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "signalled, it removed its link";
}
