// programmer-cli writing, verifying, reading and multi-writing firmware files on devsim.
#include "uCliRun.h"
#include "uDevsim.h"
#include "uPtyPair.h"
#include "uTestFiles.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

TRun run(const QStringList &args)
{
    return runCli(args, 120000);
}

QByteArray sampleCif(int payload) { return SampleCif(payload); }

QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool putFile(const QString &name, const QByteArray &bytes)
{
    QFile f(name);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

TEST(ProgrammerCliFirmware, WriteVerifyAndReadBack)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("sample.cif"));
    const QByteArray file = sampleCif(40000);
    ASSERT_TRUE(putFile(cif, file));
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
    EXPECT_TRUE(fileBytes(dir.filePath(QStringLiteral("stored"))) == file.mid(4)) << "length field and payload";
    EXPECT_TRUE(fileBytes(back) == file.mid(8)) << "the device's length in front found and dropped";
    EXPECT_TRUE(fileBytes(part) == file.mid(4, 600));
    // Not a terminal: plain progress lines on the error stream, the last one complete.
    EXPECT_TRUE(r.err.contains(QStringLiteral("write 40004/40004 bytes"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("read 40000/40000 bytes"))) << r.err.toStdString();
}

TEST(ProgrammerCliFirmware, MissingPasswordWithoutATerminalFailsWithTheDevicesText)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("s.cif"));
    ASSERT_TRUE(putFile(cif, sampleCif(3000)));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--password"), QStringLiteral("4321")});
    ASSERT_TRUE(sim.ok());
    const TRun r = run({QStringLiteral("--port"), sim.path(), QStringLiteral("write"), cif, QStringLiteral("--id"),
                        QStringLiteral("12345")});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.split(QLatin1Char('\n')).contains(QStringLiteral("Требуется пароль"))) << r.err.toStdString();
}

TEST(ProgrammerCliFirmware, MissingPasswordIsAskedOnTheTerminalMasked)
{
    QTemporaryDir dir;
    const QString cif = dir.filePath(QStringLiteral("s.cif"));
    ASSERT_TRUE(putFile(cif, sampleCif(3000)));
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
    const QByteArray file = sampleCif(5000);
    ASSERT_TRUE(putFile(cif, file));
    const QString store = dir.filePath(QStringLiteral("stored"));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--ids"), QStringLiteral("101,102,103"),
                 QStringLiteral("--password"), QStringLiteral("4321"), QStringLiteral("--store"), store});
    ASSERT_TRUE(sim.ok());
    const TRun r =
        run({QStringLiteral("--port"), sim.path(), QStringLiteral("multiwrite"), cif, QStringLiteral("--ids"),
             QStringLiteral("101,102,103"), QStringLiteral("--passwords"), QStringLiteral("4321")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("Программа успешно записана: 3 устройств\n"));
    for (const char *id : {"101", "102", "103"})
        EXPECT_TRUE(fileBytes(store + QLatin1Char('.') + QLatin1String(id)) == file.mid(4)) << id;

    const TRun bad = run({QStringLiteral("--port"), sim.path(), QStringLiteral("multiwrite"), cif,
                          QStringLiteral("--ids"), QStringLiteral("101,x")});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("Введен некорректный ID-номер"))) << bad.err.toStdString();
}
