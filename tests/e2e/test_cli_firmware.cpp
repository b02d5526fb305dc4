// programmer-cli writing, verifying, reading and multi-writing firmware files on devsim.
#include "uCliRun.h"
#include "uDevsim.h"
#include "uPtyPair.h"
#include "uTestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <csignal>
#include <memory>
#include <vector>

namespace {

TRun run(const QStringList &args)
{
    return runCli(args, 120000);
}

} // namespace

TEST(ProgrammerCliFirmware, WriteVerifyAndReadBack)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("sample.cif"));
    const QByteArray file = SampleCif(40000);
    ASSERT_TRUE(PutFile(cif, file));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("4660"), QStringLiteral("--store"),
                 dir.filePath(QStringLiteral("stored"))});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    const QString back = dir.filePath(QStringLiteral("back.cif"));
    const QString part = dir.filePath(QStringLiteral("part.bin"));
    const TRun r = run({QStringLiteral("--port"), sim.path(), QStringLiteral("id"), QStringLiteral("write"), cif,
                        QStringLiteral("--verify"), QStringLiteral("read"), back, QStringLiteral("--whole"),
                        QStringLiteral("read"), part, QStringLiteral("--length"), QStringLiteral("600"),
                        QStringLiteral("--id"), QStringLiteral("4660")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ID: 4660\nПрограмма успешно записана\nverify: 40004 bytes identical\n"
                                    "Программа успешно считана: %1 (40000 байт)\n"
                                    "Программа успешно считана: %2 (600 байт)\n")
                         .arg(back, part));
    EXPECT_TRUE(FileBytesOr(dir.filePath(QStringLiteral("stored"))) == file.mid(4)) << "length field and payload";
    EXPECT_TRUE(FileBytesOr(back) == file.mid(8)) << "the device's length in front found and dropped";
    EXPECT_TRUE(FileBytesOr(part) == file.mid(4, 600));
    // Not a terminal: plain progress lines on the error stream, the last one complete.
    EXPECT_TRUE(r.err.contains(QStringLiteral("write 40004/40004 bytes"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("read 40000/40000 bytes"))) << r.err.toStdString();
}

// Without a terminal nobody can be asked: the password comes from the environment (kept off the command
// line, where every user sees it) or the write ends with the device's own text.
TEST(ProgrammerCliFirmware, PasswordWithoutATerminal)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("s.cif"));
    ASSERT_TRUE(PutFile(cif, SampleCif(3000)));
    const struct
    {
        const char *environment; // nullptr: not set
        int code;
        const char *errLine;
        int programs;
    } cases[] = {
        {nullptr, 1, "Требуется пароль", 0},
        {"4321", 0, nullptr, 1},
        {"43x1", 64, "write: the password is a number", 0},
    };
    for (const auto &c : cases) {
        TDevsim sim({QStringLiteral("loader"), QStringLiteral("--password"), QStringLiteral("4321")});
        ASSERT_TRUE(sim.ok());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("PROGRAMMER_PASSWORD"));
        if (c.environment)
            env.insert(QStringLiteral("PROGRAMMER_PASSWORD"), QLatin1String(c.environment));
        const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("write"), cif,
                               QStringLiteral("--id"), QStringLiteral("12345")},
                              120000, env);
        EXPECT_EQ(r.code, c.code) << r.err.toStdString();
        if (c.errLine) {
            EXPECT_EQ(r.err.split(QLatin1Char('\n')).filter(QString::fromUtf8(c.errLine)).size(), 1)
                << r.err.toStdString();
        }
        EXPECT_EQ(sim.stat(QStringLiteral("programs")), c.programs);
    }
}

TEST(ProgrammerCliFirmware, MissingPasswordIsAskedOnTheTerminalMasked)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("s.cif"));
    ASSERT_TRUE(PutFile(cif, SampleCif(3000)));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--password"), QStringLiteral("4321")});
    ASSERT_TRUE(sim.ok());
    TPtyPair terminal;
    QProcess p;
    p.setStandardInputFile(terminal.slavePath());
    p.start(cliPath(), {QStringLiteral("--port"), sim.path(), QStringLiteral("write"), cif, QStringLiteral("--id"),
                        QStringLiteral("12345")});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.setReadChannel(QProcess::StandardError); // the prompt comes on the error stream
    QString err;
    while (!err.contains(QStringLiteral("Требуется пароль: ")) && p.waitForReadyRead(30000))
        err += QString::fromUtf8(p.readAllStandardError());
    ASSERT_TRUE(err.contains(QStringLiteral("Требуется пароль: "))) << err.toStdString();
    terminal.send("4321\r");
    TRun r = finishCli(p);
    r.err = err + r.err;
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Программа успешно записана\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("****\n"))) << "a star per typed character";
    EXPECT_FALSE(r.err.contains(QStringLiteral("4321"))) << r.err.toStdString();
    EXPECT_EQ(sim.stat(QStringLiteral("programs")), 1);
}

TEST(ProgrammerCliFirmware, MultiWriteWithPasswords)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("s.cif"));
    const QByteArray file = SampleCif(5000);
    ASSERT_TRUE(PutFile(cif, file));
    const QString store = dir.filePath(QStringLiteral("stored"));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--ids"), QStringLiteral("101,102,103"),
                 QStringLiteral("--password"), QStringLiteral("4321"), QStringLiteral("--store"), store});
    ASSERT_TRUE(sim.ok());
    const TRun r =
        run({QStringLiteral("--port"), sim.path(), QStringLiteral("multiwrite"), cif, QStringLiteral("--ids"),
             QStringLiteral("101,102,103"), QStringLiteral("--passwords"), QStringLiteral("4321")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Программа успешно записана: 3 устройства\n"));
    for (const char *id : {"101", "102", "103"})
        EXPECT_TRUE(FileBytesOr(store + QLatin1Char('.') + QLatin1String(id)) == file.mid(4)) << id;

    const TRun bad = run({QStringLiteral("--port"), sim.path(), QStringLiteral("multiwrite"), cif,
                          QStringLiteral("--ids"), QStringLiteral("101,x")});
    EXPECT_EQ(bad.code, 64);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("--ids: not a list of numbers A,B,...: 101,x"))) << bad.err.toStdString();
}

// A production line's form: the same chain on four ports at once, one of them dead. The others finish,
// each port has its own log, and the table and the exit code tell which one failed.
TEST(ProgrammerCliFirmware, ParallelPortsReportEachPort)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("s.cif"));
    const QByteArray file = SampleCif(6000);
    ASSERT_TRUE(PutFile(cif, file));
    std::vector<std::unique_ptr<TDevsim>> sims;
    for (int i = 0; i < 4; ++i) {
        QStringList args{QStringLiteral("loader"), QStringLiteral("--id"), QString::number(501 + i),
                         QStringLiteral("--store"), dir.filePath(QStringLiteral("stored%1").arg(i))};
        if (i == 2)
            args << QStringLiteral("--silent");
        sims.push_back(std::make_unique<TDevsim>(args));
        ASSERT_TRUE(sims.back()->ok()) << sims.back()->error().toStdString();
    }
    QStringList args;
    for (const auto &s : sims)
        args << QStringLiteral("--port") << s->path();
    const QString logs = dir.filePath(QStringLiteral("logs"));
    args << QStringLiteral("--timeout") << QStringLiteral("200") << QStringLiteral("--log") << logs
         << QStringLiteral("id") << QStringLiteral("write") << cif;
    const TRun r = run(args);
    EXPECT_EQ(r.code, 1) << r.out.toStdString() << r.err.toStdString();
    const QStringList out = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const qsizetype header = out.indexOf(QRegularExpression(QStringLiteral("^PORT +ID +TIME +RESULT$")));
    ASSERT_GE(header, 0) << r.out.toStdString();
    ASSERT_EQ(out.size(), header + 5) << r.out.toStdString();
    for (int i = 0; i < 4; ++i) {
        const QStringList cells = out[header + 1 + i].split(QRegularExpression(QStringLiteral("  +")));
        ASSERT_GE(cells.size(), 4) << out[header + 1 + i].toStdString();
        EXPECT_EQ(cells[0], sims[size_t(i)]->path());
        if (i == 2) {
            EXPECT_EQ(cells[1], QStringLiteral("-"));
            EXPECT_EQ(cells[3], QStringLiteral("Устройство не отвечает"));
            continue;
        }
        EXPECT_EQ(cells[1], QString::number(501 + i));
        EXPECT_EQ(cells[3], QStringLiteral("ok"));
        EXPECT_TRUE(FileBytesOr(dir.filePath(QStringLiteral("stored%1").arg(i))) == file.mid(4)) << i;
        EXPECT_TRUE(out.contains(sims[size_t(i)]->path() + QStringLiteral(": Программа успешно записана")));
    }
    EXPECT_EQ(QDir(logs).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 4) << "a log folder per port";
}

// Ctrl+C stops a write at its next block with the aborted code both command lines use.
TEST(ProgrammerCliFirmware, InterruptEndsWithTheAbortedCode)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("s.cif"));
    ASSERT_TRUE(PutFile(cif, SampleCif(60000)));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--pace")});
    ASSERT_TRUE(sim.ok());
    QProcess p;
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(cliPath(), {QStringLiteral("--port"), sim.path(), QStringLiteral("write"), cif, QStringLiteral("--id"),
                        QStringLiteral("12345")});
    ASSERT_TRUE(p.waitForStarted(10000));
    p.setReadChannel(QProcess::StandardError);
    QString err;
    while (!err.contains(QStringLiteral("write ")) && p.waitForReadyRead(30000))
        err += QString::fromUtf8(p.readAllStandardError());
    ASSERT_TRUE(err.contains(QStringLiteral("write "))) << err.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    TRun r = finishCli(p);
    EXPECT_EQ(r.code, 2) << (err + r.err).toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("programmer-cli: aborted in "))) << r.err.toStdString();
}
