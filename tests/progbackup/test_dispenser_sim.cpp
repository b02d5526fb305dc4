// devsim's dispenser as the update meets it, each program a separate process on the real line: the
// backup utility's command line saves and restores it in its working program, the programmer's command
// line switches it into its loader by its class's series and writes a firmware file, and the write
// resets what a real update resets.
#include "uCliRun.h"
#include "uDevsim.h"
#include "uDispenserState.h"
#include "uTestFiles.h"
#include "uWaitFor.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

TRun backupCli(const QStringList &args)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("BACKUP_APASS"), QString::fromLatin1(kDispenserApass));
    e.insert(QStringLiteral("BACKUP_UPASS"), QString::fromLatin1(kDispenserUpass));
    return runProgram(backupCliPath(), args, 120000, e);
}

} // namespace

TEST(DispenserSim, SavedSwitchedWrittenLeftAndRestored)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("new.cif"));
    ASSERT_TRUE(PutFile(cif, SampleCif(3000)));
    TDevsim sim(DispenserArgs(QStringLiteral("100600")));
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    const QStringList port{QStringLiteral("--port"), sim.path(), QStringLiteral("--id"), QStringLiteral("100600"),
                           QStringLiteral("--log"), dir.filePath(QStringLiteral("logs"))};

    TRun r = backupCli(port + QStringList{"set", "0x35", "135", "set", "0x37", "15"});
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    const QJsonArray before = DispenserNozzles(sim, dir.path());
    ASSERT_FALSE(before.isEmpty());
    const QString image = dir.filePath(QStringLiteral("saved.dev"));
    r = backupCli(port + QStringList{"save", image, "--switch", "none"});
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();

    // The loader answers at the working program's ID; the written program wipes the memory, which the
    // working program finds when leaving restarts it.
    r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("enter"), QStringLiteral("--class"),
                QStringLiteral("OU"), QStringLiteral("id"), QStringLiteral("write"), cif},
               120000);
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("ID: 100600"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("Программа успешно записана"))) << r.out.toStdString();
    EXPECT_EQ(sim.command(QStringLiteral("mode")), QStringLiteral("MODE loader"));
    const QJsonArray inLoader = DispenserNozzles(sim, dir.path());
    // The write left the loader at the rate it negotiated.
    const QString rate = QStringLiteral("%1-8-N-1").arg(sim.stat(QStringLiteral("baud")));
    r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("--line"), rate, QStringLiteral("leave")});
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(sim.stat(QStringLiteral("entries")), 1);
    EXPECT_EQ(sim.stat(QStringLiteral("resets")), 1);
    // Leaving restarts the working program after a moment.
    ASSERT_TRUE(WaitFor([&] { return sim.command(QStringLiteral("mode")) == QStringLiteral("MODE working"); }, 2000));

    const QJsonArray wiped = DispenserNozzles(sim, dir.path());
    EXPECT_EQ(NozzleDifferences(inLoader, wiped), QStringList()) << "the loader's dump is what the program finds";
    const QStringList lost = NozzleDifferences(before, wiped);
    EXPECT_FALSE(lost.filter(QStringLiteral("nozzle 1 params 53: 135 -> ")).isEmpty()) << lost.join('\n').toStdString();
    EXPECT_FALSE(lost.filter(QStringLiteral("nozzle 1 params 55: 15 -> ")).isEmpty()) << lost.join('\n').toStdString();

    r = backupCli(port + QStringList{"restore", image, "--switch", "none"});
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(NozzleDifferences(before, DispenserNozzles(sim, dir.path())), QStringList());
}

TEST(DispenserSim, LeavingWithoutAWriteKeepsTheParameters)
{
    QTemporaryDir dir;
    TDevsim sim(DispenserArgs(QStringLiteral("4321")));
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    const QJsonArray before = DispenserNozzles(sim, dir.path());
    const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("enter"), QStringLiteral("--class"),
                           QStringLiteral("OU"), QStringLiteral("versions"), QStringLiteral("leave")});
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_EQ(sim.stat(QStringLiteral("leaves")), 1);
    EXPECT_EQ(sim.stat(QStringLiteral("resets")), 0);
    EXPECT_EQ(NozzleDifferences(before, DispenserNozzles(sim, dir.path())), QStringList());
    // Back in its working program it answers protocol 2.0 again.
    const TRun id = backupCli({QStringLiteral("--port"), sim.path(), QStringLiteral("--id"), QStringLiteral("4321"),
                               QStringLiteral("--log"), dir.filePath(QStringLiteral("logs")), QStringLiteral("id")});
    EXPECT_EQ(id.code, 0) << id.out.toStdString() << id.err.toStdString();
}
