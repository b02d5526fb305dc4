// Files and logs of whole program runs: a read-back over an existing file on a full disk, an image
// saved to another user's link in a shared folder, and parallel runs into one log folder.
#include "uCliRun.h"
#include "uDevsim.h"
#include "uSmallDisk.h"
#include "uTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The failure's text: the last line before the run's closing summary.
QString lastLine(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.size() < 2 ? QString() : lines[lines.size() - 2];
}

QString logOf(const TRun &r)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^log: (.*)$"), QRegularExpression::MultilineOption).match(r.err);
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// The device's program is read back over an older copy on a disk with no room left: the run fails
// naming the cause and the file, the older copy is whole, and nothing half-written stays beside it.
TEST(FilesOfARun, ReadBackOnAFullDiskKeepsTheOldFile)
{
    TSmallDisk disk(64);
    ASSERT_TRUE(disk.ok()) << disk.error().toStdString();
    QTemporaryDir work;
    QByteArray program(".CiF");
    for (int i = 4; i < 40000; ++i)
        program.append(char((i * 7 + i / 300) & 0xFF));
    ASSERT_TRUE(PutFile(work.filePath(QStringLiteral("program.cif")), program));
    const QString back = disk.filePath(QStringLiteral("back.cif"));
    // A device of its own for each run: a finished read leaves the line at the speed it negotiated.
    auto readBack = [&] {
        TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("4660"),
                     QStringLiteral("--program"), work.filePath(QStringLiteral("program.cif"))});
        if (!sim.ok())
            return TRun{-1, QString(), sim.error()};
        return runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("--log"),
                       work.filePath(QStringLiteral("logs")), QStringLiteral("read"), back, QStringLiteral("--whole"),
                       QStringLiteral("--id"), QStringLiteral("4660")},
                      120000);
    };
    const QByteArray old(8192, 'o');
    ASSERT_TRUE(PutFile(back, old));
    ASSERT_TRUE(disk.Fill());

    TRun r = readBack();
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_EQ(lastLine(r.err), back + QStringLiteral(": No space left on device")) << r.err.toStdString();
    EXPECT_EQ(FileBytesOr(back), old);
    EXPECT_EQ(AllFiles(disk.path()), (QStringList{QStringLiteral("back.cif"), QStringLiteral("filler")}));

    // With room again the same read replaces the old copy.
    ASSERT_TRUE(QFile::remove(disk.filePath(QStringLiteral("filler"))));
    r = readBack();
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(FileBytesOr(back) == program);
    EXPECT_EQ(AllFiles(disk.path()), QStringList{QStringLiteral("back.cif")});
}

// Root saves an image to x.dev in a shared sticky folder, where another user has made x.dev a link to
// one of root's files: the save is refused with the reason, and neither the file nor the link changes.
TEST(FilesOfARun, ImageSaveRefusesAnotherUsersLinkInASharedFolder)
{
    const passwd *pw = ::getpwnam("nobody");
    ASSERT_NE(pw, nullptr) << "the test needs the user nobody";
    QTemporaryDir tmp;
    const QString shared = tmp.filePath(QStringLiteral("shared"));
    ASSERT_TRUE(QDir().mkdir(shared));
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    const QString victim = tmp.filePath(QStringLiteral("root-only.conf"));
    ASSERT_TRUE(PutFile(victim, "root's settings\n"));
    const QString link = shared + QStringLiteral("/x.dev");
    ASSERT_TRUE(QFile::link(victim, link));
    ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), pw->pw_uid, pw->pw_gid), 0);
    TDevsim sim({QStringLiteral("controller")});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();

    const TRun r =
        runProgram(backupCliPath(),
                   {QStringLiteral("--port"), sim.path(), QStringLiteral("--log"), tmp.filePath(QStringLiteral("logs")),
                    QStringLiteral("save"), link, QStringLiteral("--switch"), QStringLiteral("none")},
                   180000);
    EXPECT_EQ(r.code, 4) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Не удалось сохранить образ устройства в файл:\n") + link +
                               QStringLiteral(": Permission denied")))
        << r.err.toStdString();
    EXPECT_EQ(FileBytesOr(victim), QByteArray("root's settings\n"));
    EXPECT_EQ(QFile::symLinkTarget(link), victim);
    EXPECT_EQ(AllFiles(shared), QStringList{QStringLiteral("x.dev")});
}

// Eight runs that start within one second write eight logs into one folder, each holding its own
// session from the opening of its port to its device's answer, and nothing of another's.
TEST(FilesOfARun, ParallelRunsKeepTheirOwnLogs)
{
    constexpr int kRuns = 8;
    std::vector<std::unique_ptr<TDevsim>> sims;
    for (int i = 0; i < kRuns; ++i) {
        sims.push_back(std::make_unique<TDevsim>(
            QStringList{QStringLiteral("loader"), QStringLiteral("--id"), QString::number(0x2301 + i)}));
        ASSERT_TRUE(sims.back()->ok()) << sims.back()->error().toStdString();
    }
    QTemporaryDir logs;
    std::vector<std::unique_ptr<QProcess>> runs;
    WaitForFreshSecond();
    for (int i = 0; i < kRuns; ++i) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setStandardInputFile(QProcess::nullDevice());
        runs.back()->start(cliPath(), {QStringLiteral("--port"), sims[size_t(i)]->path(), QStringLiteral("--log"),
                                       logs.path(), QStringLiteral("id")});
    }
    QStringList files;
    for (int i = 0; i < kRuns; ++i) {
        ASSERT_TRUE(runs[size_t(i)]->waitForStarted(10000));
        const TRun r = finishCli(*runs[size_t(i)]);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        files << logOf(r);
    }
    EXPECT_EQ(AllFiles(logs.path()).size(), kRuns);
    for (int i = 0; i < kRuns; ++i) {
        SCOPED_TRACE(files[i].toStdString());
        EXPECT_EQ(files.count(files[i]), 1) << "a log of its own";
        const QString text = QString::fromLatin1(FileBytesOr(files[i]));
        EXPECT_EQ(text.count(QStringLiteral(" Open ")), 1) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral(" Open ") + sims[size_t(i)]->path() + QStringLiteral("\r\n")));
        const QString answer = QStringLiteral(" << [6]   9B 00 %1 23 ").arg(1 + i, 2, 16, QLatin1Char('0'));
        EXPECT_EQ(text.count(answer), 1) << text.toStdString();
    }
}
