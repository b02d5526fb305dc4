// devsim as a script starts it in the background: with the null device for its standard input it keeps
// running (and keeps its link) until it is signalled; a control pipe that closes still ends it.
#include "uDevsim.h"

#include <QFileInfo>
#include <QProcess>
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
