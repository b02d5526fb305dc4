// backup-cli's image commands as a user runs them: the utility's exit codes, its closing lines,
// and no image file from a save that did not finish.
#include "uCliRun.h"
#include "uCommonEntityTree.h"
#include "uDevsim.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

namespace {

// The passwords come from the environment, as a user keeps them off the command line.
QProcessEnvironment cliEnv()
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("BACKUP_APASS"), QStringLiteral("740219"));
    e.insert(QStringLiteral("BACKUP_UPASS"), QStringLiteral("5803"));
    return e;
}

void prepare(QProcess &p)
{
    p.setProcessEnvironment(cliEnv());
    p.setStandardInputFile(QProcess::nullDevice()); // no terminal: nobody to answer
}

TRun runBackupCli(const QStringList &args)
{
    return runProgram(backupCliPath(), args, 180000, cliEnv());
}

struct TCliRig
{
    TDevsim sim;
    QTemporaryDir dir;
    explicit TCliRig(const QStringList &args)
        : sim(QStringList{QStringLiteral("controller"), QStringLiteral("--apass"), QStringLiteral("740219"),
                          QStringLiteral("--upass"), QStringLiteral("5803")} +
              args)
    {
    }
    QStringList base() const
    {
        return {QStringLiteral("--port"),    sim.path(),
                QStringLiteral("--timeout"), QStringLiteral("1000"),
                QStringLiteral("--log"),     dir.filePath(QStringLiteral("logs"))};
    }
    QString file(const QString &name) const { return dir.filePath(name); }
};

bool lastLinesAre(const QString &out, const QStringList &tail)
{
    const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.size() >= tail.size() && lines.mid(lines.size() - tail.size()) == tail;
}

// A failure's outcome stands on the error stream as these lines one after another (the log's path
// and the run's summary follow it).
bool hasLines(const QString &err, const QStringList &block)
{
    const QStringList lines = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i + block.size() <= lines.size(); ++i)
        if (lines.mid(i, block.size()) == block)
            return true;
    return false;
}

} // namespace

TEST(ImageCli, SaveRestoreAndPartialRestore)
{
    TCliRig rig({QStringLiteral("--switch"), QStringLiteral("1")});
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.error().toStdString();
    const QString image = rig.file(QStringLiteral("sub/img.dev"));
    TRun r = runBackupCli(rig.base() << QStringLiteral("save") << image << QStringLiteral("--switch") << QStringLiteral("1"));
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(lastLinesAre(r.out, {QStringLiteral("-------------------------------------"),
                                     QStringLiteral("Образ устройства сохранен в файл:"), image,
                                     QStringLiteral("Операция завершена успешно")}))
        << r.out.toStdString();
    // The switch change is shown and, without a terminal, the run goes on at once.
    EXPECT_TRUE(
        r.err.contains(QStringLiteral("Переведите тумблер \"Юстировка\" в положение 2 и нажмите кнопку \"OK\"")));
    TXmlTree t;
    QString err;
    ASSERT_TRUE(t.LoadFromFile(image, err)) << err.toStdString();
    QString v;
    EXPECT_TRUE(t.GetPar(0, QStringLiteral("0x4B"), QStringLiteral("_1"), v));
    EXPECT_EQ(v, QStringLiteral("10000"));

    ASSERT_EQ(rig.sim.command(QStringLiteral("factory")), QStringLiteral("FACTORY"));
    r = runBackupCli(rig.base() << QStringLiteral("restore") << image << QStringLiteral("--switch") << QStringLiteral("1"));
    EXPECT_EQ(r.code, 0) << r.out.toStdString();
    EXPECT_TRUE(lastLinesAre(r.out, {QStringLiteral("Устройство успешно восстановлено из образа"),
                                     QStringLiteral("Операция завершена успешно")}));

    TCliRig refusing({QStringLiteral("--refuse"), QStringLiteral("55")});
    ASSERT_TRUE(refusing.sim.ok());
    r = runBackupCli(refusing.base() << QStringLiteral("restore") << image << QStringLiteral("--switch")
                               << QStringLiteral("none"));
    EXPECT_EQ(r.code, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(
        QStringLiteral("<err>: Устройство не позволяет записать параметр с кодом 0x37: Невозможно выполнить команду")));
    EXPECT_TRUE(lastLinesAre(r.out, {QStringLiteral("Устройство частично восстановлено из образа")}));
}

TEST(ImageCli, FailuresLeaveNoImageAndTellTheirExitCode)
{
    TCliRig rig({QStringLiteral("--silent-after"), QStringLiteral("30")});
    ASSERT_TRUE(rig.sim.ok()) << rig.sim.error().toStdString();
    const QString image = rig.file(QStringLiteral("img.dev"));
    TRun r = runBackupCli(rig.base() << QStringLiteral("save") << image);
    EXPECT_EQ(r.code, 3) << r.out.toStdString();
    EXPECT_TRUE(hasLines(r.err, {QStringLiteral("-------------------------------------"),
                                 QStringLiteral("Устройство не отвечает"),
                                 QStringLiteral("В процессе выполнения операции возникла ошибка")}))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_FALSE(QFile::exists(image));

    // The file cannot be written: 4, and the device is not read for nothing.
    TCliRig ok({});
    ASSERT_TRUE(ok.sim.ok());
    QFile blocker(ok.file(QStringLiteral("plain")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    r = runBackupCli(ok.base() << QStringLiteral("save") << ok.file(QStringLiteral("plain/img.dev")));
    EXPECT_EQ(r.code, 4) << r.err.toStdString();
    EXPECT_TRUE(r.err.split(QLatin1Char('\n'))
                    .contains(QStringLiteral("Не удалось сохранить образ устройства в файл: ") +
                              ok.file(QStringLiteral("plain/img.dev")) + QStringLiteral(": Не удалось создать директорию")))
        << r.err.toStdString();
    EXPECT_EQ(ok.sim.stat(QStringLiteral("frames")), 0) << "refused before the device was asked";

    // A changed image is not restored.
    QFile bad(ok.file(QStringLiteral("bad.dev")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DEVICE Sign=\"00\"/>");
    bad.close();
    r = runBackupCli(ok.base() << QStringLiteral("restore") << bad.fileName());
    EXPECT_EQ(r.code, 3);
    EXPECT_TRUE(r.err.contains(bad.fileName() + QStringLiteral(": Файл образа поврежден или изменен"))) << r.err.toStdString();
}

// Ctrl+C stops the save at its next report: exit code 2 and no image.
TEST(ImageCli, InterruptAbortsTheSave)
{
    TCliRig rig({QStringLiteral("--pace")});
    ASSERT_TRUE(rig.sim.ok());
    const QString image = rig.file(QStringLiteral("img.dev"));
    QProcess p;
    prepare(p);
    p.start(backupCliPath(), rig.base() << QStringLiteral("save") << image);
    ASSERT_TRUE(p.waitForStarted());
    p.setReadChannel(QProcess::StandardError); // the operation's log lines
    QByteArray err;
    while (!err.contains("Чтение параметров 1-го рукава") && p.waitForReadyRead(30000))
        err += p.readAllStandardError();
    ASSERT_TRUE(err.contains("Чтение параметров 1-го рукава")) << err.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(60000));
    err += p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(hasLines(QString::fromUtf8(err),
                         {QStringLiteral("Прервано пользователем"), QStringLiteral("Прервано пользователем")}))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(image));
}
