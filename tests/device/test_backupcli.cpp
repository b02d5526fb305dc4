// backup-cli as a user runs it: chained commands against a devsim controller, failures as texts.
#include "uDevsim.h"

#include "uCliRun.h"
#include "uPtyPair.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TRun runBackupCli(const QStringList &args, const QMap<QString, QString> &env = {})
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove("BACKUP_APASS");
    e.remove("BACKUP_UPASS");
    for (auto it = env.begin(); it != env.end(); ++it)
        e.insert(it.key(), it.value());
    return runProgram(backupCliPath(), args, 60000, e);
}

} // namespace

TEST(BackupCli, ChainedCommandsOnOneConnection)
{
    TDevsim sim({"controller", "--id", "2222", "--apass", "1234", "--upass", "77"});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    QTemporaryDir logs;
    const TRun r = runBackupCli({"--port", sim.path(), "--timeout", "2000", "--log", logs.path(), "id", "get", "0x37", "set",
                           "55", "42", "get", "55", "totals", "status", "hidden", "1"},
                          {{"BACKUP_APASS", "1234"}});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(),
              "ID: 2222\n10\n42\nlitres: 000000123456\nmoney: 000000654321\nstatus: 0\nflags: 0 0 0\n"
              "601: 0011#WIDEDOSE=0\n");
    EXPECT_TRUE(r.err.contains("log: " + logs.path())) << r.err.toStdString();
    EXPECT_EQ(sim.stat("adminpass"), 1);
}

TEST(BackupCli, FailuresStopTheChainWithTheirText)
{
    TDevsim sim({"controller", "--apass", "1234"});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    QTemporaryDir logs;
    const TRun refused = runBackupCli({"--port", sim.path(), "--addr", "1", "--log", logs.path(), "set", "55", "1", "id"});
    EXPECT_EQ(refused.code, 1);
    // No password given: the factory's is sent, and this controller has another one.
    EXPECT_TRUE(refused.err.contains("Пароль отклонен")) << refused.err.toStdString();
    EXPECT_TRUE(refused.out.isEmpty()) << refused.out.toStdString(); // id never ran

    const TRun params = runBackupCli({"--port", sim.path(), "--addr", "2", "--log", logs.path(), "params"});
    EXPECT_EQ(params.code, 0);
    EXPECT_TRUE(params.out.startsWith("0x30\n0x31\n")) << params.out.toStdString();

    const TRun noTarget = runBackupCli({"--port", sim.path(), "--log", logs.path(), "get", "55"});
    EXPECT_EQ(noTarget.code, 1);
    EXPECT_TRUE(noTarget.err.contains("укажите --addr или --id")) << noTarget.err.toStdString();
}

// Without passwords the factory's are sent: a calibration factor, which needs both, is written.
TEST(BackupCli, NoPasswordsGivenMeansTheFactoryOnes)
{
    TDevsim sim({"controller", "--apass", "740219", "--upass", "5803"});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    QTemporaryDir logs;
    const TRun r = runBackupCli({"--port", sim.path(), "--addr", "1", "--timeout", "2000", "--log", logs.path(), "set",
                                 "0x4B", "10230", "get", "0x4B"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), "10230\n");
    EXPECT_EQ(sim.stat("calibpass"), 1);
}

// A line another program holds is "busy", and the text names it; a line that is no port is "not found".
TEST(BackupCli, PortErrorsNameThePort)
{
    TDevsim sim({"controller"});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    QTemporaryDir logs;
    QProcess holder; // holds the line for as long as cat runs, that is until its input ends
    holder.start("flock", {sim.path(), "cat"});
    ASSERT_TRUE(holder.waitForStarted());
    TRun busy;
    for (int i = 0; i < 50 && !busy.err.contains("занят"); ++i)
        busy = runBackupCli({"--port", sim.path(), "--log", logs.path(), "id"});
    EXPECT_EQ(busy.code, 1);
    EXPECT_TRUE(busy.err.contains("COM-порт занят другим приложением (" + sim.path() + ")")) << busy.err.toStdString();
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished());

    QFile plain(logs.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const TRun notPort = runBackupCli({"--port", plain.fileName(), "--log", logs.path(), "id"});
    EXPECT_EQ(notPort.code, 1);
    EXPECT_TRUE(notPort.err.contains("COM-порт не найден (" + plain.fileName() + ")")) << notPort.err.toStdString();
}

TEST(BackupCli, SilentDeviceAndCommandLineMistakes)
{
    TDevsim sim({"controller", "--silent"});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    QTemporaryDir logs;
    const TRun silent = runBackupCli({"--port", sim.path(), "--timeout", "300", "--log", logs.path(), "id"});
    EXPECT_EQ(silent.code, 1);
    EXPECT_TRUE(silent.err.contains("Устройство не отвечает")) << silent.err.toStdString();

    struct Case
    {
        QStringList args;
        const char *err;
    } cases[] = {
        {{"id"}, "--port is required"},
        {{"--port", "x", "--proto", "3.0", "id"}, "--proto"},
        {{"--port", "x", "--addr", "226", "id"}, "--addr"},
        {{"--port", "x", "--id", "5", "--addr", "1", "id"}, "exclude"},
        {{"--port", "x", "frobnicate"}, "unknown command"},
        {{"--port", "x", "set", "55"}, "set needs CODE VALUE"},
        {{"--port", "x", "--apass", "secret", "id"}, "--apass"},
    };
    for (const Case &c : cases) {
        const TRun r = runBackupCli(c.args);
        EXPECT_EQ(r.code, 64) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.err)) << r.err.toStdString();
    }
    const TRun help = runBackupCli({"--help"});
    EXPECT_EQ(help.code, 0);
    for (const char *word : {"id", "get CODE", "set CODE VALUE", "params", "status", "totals", "hidden INDEX",
                             "BACKUP_APASS", "BACKUP_UPASS"})
        EXPECT_TRUE(help.out.contains(word)) << word;
}

// A password not given is asked on a terminal, masked, as programmer-cli asks for its own; an answer
// typed before the prompt shows (type-ahead, a paste) is kept, not flushed by the switch to no echo.
TEST(BackupCli, MissingPasswordIsAskedOnTheTerminalMasked)
{
    for (const bool typeAhead : {false, true}) {
        TDevsim sim({"controller", "--apass", "1234"});
        ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
        TPtyPair terminal;
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.remove("BACKUP_APASS");
        p.setProcessEnvironment(e);
        p.setStandardInputFile(terminal.slavePath());
        p.start(backupCliPath(), {"--port", sim.path(), "--addr", "1", "set", "55", "42", "get", "55"});
        ASSERT_TRUE(p.waitForStarted(10000));
        if (typeAhead)
            terminal.send("1234\r");
        p.setReadChannel(QProcess::StandardError);
        QString err;
        while (!err.contains("Пароль администратора (Enter: заводской): ") && p.waitForReadyRead(30000))
            err += QString::fromUtf8(p.readAllStandardError());
        ASSERT_TRUE(err.contains("Пароль администратора (Enter: заводской): ")) << err.toStdString();
        if (!typeAhead)
            terminal.send("1234\r");
        TRun r = finishCli(p, 30000);
        r.err = err + r.err;
        EXPECT_EQ(r.code, 0) << typeAhead << r.err.toStdString();
        EXPECT_EQ(r.out, "42\n");
        EXPECT_TRUE(r.err.contains("****\n")) << "a star per typed character";
        EXPECT_FALSE(r.err.contains("1234")) << r.err.toStdString();
    }
}
