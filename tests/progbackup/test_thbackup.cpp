// The runner against the real utility and devsim's dispenser on a real line: the port and programming
// mode are handed to the utility and always taken back, whatever became of the utility.
#include "uBackupJob.h"
#include "uDevsim.h"
#include "uDispenserState.h"
#include "uProgrammerLine.h"
#include "uThBackup.h"
#include "uWaitFor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <optional>

namespace {

struct TEnd {
    bool res = false;
    uint32_t exCode = 0;
    QString err;
};

class Runner : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
        ASSERT_EQ(line.Enter(sim.path()), QString());
        ASSERT_EQ(sim.command(QStringLiteral("mode")), QStringLiteral("MODE loader"));
    }
    [[nodiscard]] QString start(TBackupJobs &jobs, TCmdOperation op)
    {
        info.dev = zcmd::dv624K;
        info.proto = zcmd::pr20;
        info.fileName = image;
        return jobs.Start(info, op, {QStringLiteral("100600"), sim.path(), 0, dir.filePath(QStringLiteral("Logs"))},
                          [this](const TThBackup &t) { end = TEnd{t.Res(), t.ExCode(), t.Err()}; });
    }
    bool waitEnd(TBackupJobs &jobs)
    {
        (void)WaitFor([&] { return end && !jobs.Running(); }, 120000);
        return end.has_value();
    }
    // The working program comes up silent once the loader is left.
    bool silenceOnceWorking()
    {
        (void)WaitFor([&] { return sim.command(QStringLiteral("mode")) == QStringLiteral("MODE working"); }, 10000);
        return sim.command(QStringLiteral("silent on")) == QStringLiteral("SILENT ON");
    }
    void expectBackInProgrammingMode()
    {
        EXPECT_TRUE(line.Port.Opened());
        EXPECT_TRUE(line.List.InPM());
        EXPECT_EQ(sim.command(QStringLiteral("mode")), QStringLiteral("MODE loader"));
    }

    TNoSwitchAnswer switchAnswer;
    TDevsim sim{DispenserArgs(QStringLiteral("100600"))};
    TProgrammerLine line;
    QTemporaryDir dir;
    QString image = dir.filePath(QStringLiteral("saved.dev"));
    TCmdInfo info;
    std::optional<TEnd> end;
};

} // namespace

TEST_F(Runner, SavesWithThePortFreedAndTakesItBack)
{
    TBackupJobs jobs(line.Host, ProgramDir());
    ASSERT_EQ(start(jobs, zcmd::opRead), QString());
    EXPECT_EQ(start(jobs, zcmd::opRead), kJobRunning) << "one job at a time";
    ASSERT_TRUE(waitEnd(jobs));
    EXPECT_TRUE(end->res) << end->err.toStdString();
    EXPECT_EQ(end->exCode, 0u);
    EXPECT_GT(QFileInfo(image).size(), 0);
    expectBackInProgrammingMode();
    EXPECT_EQ(sim.stat(QStringLiteral("leaves")), 1);
    EXPECT_EQ(sim.stat(QStringLiteral("entries")), 2);
}

TEST_F(Runner, ASilentDeviceFailsTheRunButNotTheHandBack)
{
    TBackupJobs jobs(line.Host, ProgramDir());
    ASSERT_EQ(start(jobs, zcmd::opRead), QString());
    ASSERT_TRUE(silenceOnceWorking());
    ASSERT_TRUE(waitEnd(jobs));
    EXPECT_TRUE(end->res) << "the utility ran";
    EXPECT_NE(end->exCode, 0u);
    EXPECT_FALSE(QFileInfo::exists(image));
    expectBackInProgrammingMode();
}

TEST_F(Runner, ATerminateRequestKillsTheUtility)
{
    TBackupJobs jobs(line.Host, ProgramDir());
    ASSERT_EQ(start(jobs, zcmd::opRead), QString());
    ASSERT_TRUE(silenceOnceWorking()); // the utility would wait long
    QDeadlineTimer started(3000);
    while (!started.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_NE(jobs.Running(), nullptr);
    jobs.Running()->Terminate();
    ASSERT_TRUE(waitEnd(jobs));
    EXPECT_TRUE(end->res);
    EXPECT_EQ(end->exCode, 4294967294u);
    expectBackInProgrammingMode();
}

TEST_F(Runner, WithoutTheUtilityNothingIsTouched)
{
    QTemporaryDir empty;
    TBackupJobs jobs(line.Host, empty.path());
    ASSERT_EQ(start(jobs, zcmd::opRead), QString());
    ASSERT_TRUE(waitEnd(jobs));
    EXPECT_FALSE(end->res);
    EXPECT_EQ(end->err, kNoUtility);
    expectBackInProgrammingMode();
    EXPECT_EQ(sim.stat(QStringLiteral("leaves")), 0);
}
