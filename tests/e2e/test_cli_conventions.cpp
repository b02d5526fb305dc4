// What both command lines promise a technician, run as processes against devsim: a device left at a
// negotiated rate is found again, nothing touches a device before the files are checked, messages name
// the port or file they are about, and the two programs share exit codes, help, version, logs and the
// port list.
#include "uCliRun.h"
#include "uDevsim.h"
#include "uMyComPort.h"
#include "uSettingsHome.h"
#include "uTestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

QStringList lines(const QString &text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

// Whatever reached devsim's side of the line, frames or noise.
QStringList received(const TDevsim &sim)
{
    QStringList rx;
    for (const QString &l : sim.traceLines())
        if (!l.startsWith(QLatin1String("TX")))
            rx << l;
    return rx;
}

} // namespace

// A lone `id` negotiates a higher rate and ends without `leave`; the next run at the nominal rate
// still finds the loader, says where, and `leave` puts it back for the run after. The next run may
// begin with `id`, or with a command that brings its own ID.
TEST(CliConventions, StrandedLoaderIsFoundByTheNextRun)
{
    QTemporaryDir dir;
    const QString fw = dir.filePath(QStringLiteral("fw.cif"));
    ASSERT_TRUE(PutFile(fw, SampleCif(700)));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("4660"), QStringLiteral("--max-baud"),
                 QStringLiteral("115200"), QStringLiteral("--store"), dir.filePath(QStringLiteral("stored.bin"))});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    const QStringList base{QStringLiteral("--port"), sim.path(), QStringLiteral("--timeout"), QStringLiteral("200"),
                           QStringLiteral("--log"), dir.path()};
    const struct
    {
        const char *name;
        QStringList commands;
        QString outStart;
    } cases[] = {
        {"id", {QStringLiteral("id"), QStringLiteral("versions"), QStringLiteral("leave")}, QStringLiteral("ID: 4660\n")},
        {"versions --id",
         {QStringLiteral("versions"), QStringLiteral("--id"), QStringLiteral("4660"), QStringLiteral("leave")},
         QStringLiteral("Версия ПО")},
        {"write --id",
         {QStringLiteral("write"), fw, QStringLiteral("--id"), QStringLiteral("4660"), QStringLiteral("leave")},
         QStringLiteral("Программа успешно записана")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 switches = sim.stat(QStringLiteral("switches"));
        TRun r = runCli(base + QStringList{QStringLiteral("id")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        ASSERT_EQ(sim.stat(QStringLiteral("switches")), switches + 1) << "the first run left the loader at a negotiated rate";

        r = runCli(base + c.commands);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(c.outStart)) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("the loader answered at 115200 baud, not at 9600"))) << r.err.toStdString();
    }
    EXPECT_EQ(FileBytesOr(dir.filePath(QStringLiteral("stored.bin"))), SampleCif(700).mid(4))
        << "the write reached the device found";

    TRun r = runCli(base + QStringList{QStringLiteral("id")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("answered at"))) << "leave put the loader back at the nominal rate";
}

// Files are checked before the port is used: a bad one is named with its fault and not a byte goes out.
TEST(CliConventions, BadFilesAreRefusedBeforeTheDevice)
{
    QTemporaryDir dir;
    const QString tiny = dir.filePath(QStringLiteral("tiny.cif"));
    const QString cut = dir.filePath(QStringLiteral("cut.cif"));
    const QString blocker = dir.filePath(QStringLiteral("plain"));
    ASSERT_TRUE(PutFile(tiny, "abc"));
    ASSERT_TRUE(PutFile(cut, QByteArray(".CiF") + QByteArray::fromHex("00100000") + QByteArray(100, 'x')));
    ASSERT_TRUE(PutFile(blocker, "x"));
    const QString missing = dir.filePath(QStringLiteral("missing.cif"));
    const struct
    {
        QStringList command;
        QString errLine;
    } cases[] = {
        {{QStringLiteral("write"), missing}, missing + QStringLiteral(": No such file or directory")},
        {{QStringLiteral("write"), dir.path()}, dir.path() + QStringLiteral(": это папка, а не файл прошивки")},
        {{QStringLiteral("write"), tiny}, tiny + QStringLiteral(": Размер файла меньше 4 байт")},
        {{QStringLiteral("write"), cut}, cut + QStringLiteral(": Некорректный размер программы >> 4100")},
        {{QStringLiteral("multiwrite"), missing, QStringLiteral("--ids"), QStringLiteral("1,2")},
         missing + QStringLiteral(": No such file or directory")},
        {{QStringLiteral("read"), blocker + QStringLiteral("/back.bin")},
         blocker + QStringLiteral("/back.bin: Не удалось создать директорию")},
    };
    for (const auto &c : cases) {
        TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("7")}, TDevsim::Trace);
        ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
        const TRun r = runCli(QStringList{QStringLiteral("--port"), sim.path(), QStringLiteral("--log"),
                                          dir.filePath(QStringLiteral("logs")), QStringLiteral("id")} +
                              c.command);
        EXPECT_EQ(r.code, 1) << c.errLine.toStdString();
        EXPECT_TRUE(lines(r.err).contains(c.errLine)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << "id did not run either: " << r.out.toStdString();
        EXPECT_TRUE(received(sim).isEmpty()) << received(sim).join('\n').toStdString();
    }
    // The other side of the same rule: a read into a folder that does not exist yet creates it.
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("7")});
    const QString fresh = dir.filePath(QStringLiteral("new/sub/back.bin"));
    const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("id"), QStringLiteral("read"), fresh,
                           QStringLiteral("--length"), QStringLiteral("512")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(QFileInfo(fresh).size(), 512);
}

// A port another program holds is named in the message of both command lines.
TEST(CliConventions, BusyPortIsNamed)
{
    TDevsim loader({QStringLiteral("loader")});
    TDevsim controller({QStringLiteral("controller")});
    ASSERT_TRUE(loader.ok() && controller.ok());
    TMyComPort holdLoader, holdController;
    ASSERT_TRUE(holdLoader.Open(loader.path(), true));
    ASSERT_TRUE(holdController.Open(controller.path(), true));
    const TRun p = runCli({QStringLiteral("--port"), loader.path(), QStringLiteral("id")});
    EXPECT_EQ(p.code, 1);
    EXPECT_TRUE(p.err.contains(QStringLiteral("(") + loader.path() + QStringLiteral(")"))) << p.err.toStdString();
    const TRun b = runProgram(backupCliPath(), {QStringLiteral("--port"), controller.path(), QStringLiteral("id")});
    EXPECT_EQ(b.code, 1);
    EXPECT_TRUE(b.err.contains(QStringLiteral("(") + controller.path() + QStringLiteral(")"))) << b.err.toStdString();
}

// The shared convention: one usage code, help and version on stdout with 0, and a log that opens with
// the version and the command line (its password masked).
TEST(CliConventions, BothCommandLinesShareTheConvention)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("f"));
    ASSERT_TRUE(PutFile(file, "x"));
    const QString programs[] = {cliPath(), backupCliPath()};
    for (const QString &program : programs) {
        const QString name = QFileInfo(program).fileName();
        const struct
        {
            QStringList args;
            int code;
        } usage[] = {
            {{}, 64},
            {{QStringLiteral("--port"), QStringLiteral("x")}, 64},
            {{QStringLiteral("--port"), QStringLiteral("x"), QStringLiteral("--timeout"), QStringLiteral("0"),
              QStringLiteral("id")},
             64},
            {{QStringLiteral("--port"), QStringLiteral("x"), QStringLiteral("--timeout"), QStringLiteral("0x+300"),
              QStringLiteral("id")},
             64},
            {{QStringLiteral("--port"), QStringLiteral("x"), QStringLiteral("fly")}, 64},
            {{QStringLiteral("id")}, 64},
        };
        for (const auto &c : usage) {
            const TRun r = runProgram(program, c.args);
            EXPECT_EQ(r.code, c.code) << name.toStdString() << ' ' << c.args.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("usage: ") + name)) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
        }
        for (const QString &help : {QStringLiteral("-h"), QStringLiteral("--help")}) {
            const TRun r = runProgram(program, {help});
            EXPECT_EQ(r.code, 0);
            EXPECT_TRUE(r.out.startsWith(QStringLiteral("usage: ") + name)) << r.out.toStdString();
        }
        const TRun v = runProgram(program, {QStringLiteral("--version")});
        EXPECT_EQ(v.code, 0);
        EXPECT_TRUE(v.out.startsWith(name + QStringLiteral(" 0.")) && v.out.contains(QStringLiteral("(commit ")))
            << v.out.toStdString();
    }

    TDevsim loader({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("12"), QStringLiteral("--max-baud"),
                    QStringLiteral("9600")});
    ASSERT_TRUE(loader.ok());
    const TRun r = runCli({QStringLiteral("--port"), loader.path(), QStringLiteral("--log"), dir.path(),
                           QStringLiteral("id"), QStringLiteral("password"), QStringLiteral("--password"),
                           QStringLiteral("4321")});
    const QString logLine = lines(r.err).value(0);
    ASSERT_TRUE(logLine.startsWith(QStringLiteral("log: "))) << r.err.toStdString();
    QFile log(logLine.mid(5));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList head = QString::fromLatin1(log.readAll()).split(QStringLiteral("\r\n")).mid(0, 2);
    ASSERT_EQ(head.size(), 2);
    EXPECT_TRUE(head[0].startsWith(QStringLiteral("programmer-cli 0."))) << head[0].toStdString();
    EXPECT_EQ(head[1], QStringLiteral("programmer-cli --port ") + loader.path() + QStringLiteral(" --log ") + dir.path() +
                           QStringLiteral(" id password --password ***"));
    EXPECT_TRUE(lines(r.err).last().startsWith(QStringLiteral("programmer-cli: ")) &&
                lines(r.err).last().contains(QStringLiteral(" s (exit code ")))
        << r.err.toStdString();
}

// A --log folder that cannot be made gives a warning, and the run goes on.
TEST(CliConventions, UnwritableLogFolderIsAWarning)
{
    QTemporaryDir dir;
    ASSERT_TRUE(PutFile(dir.filePath(QStringLiteral("plain")), "x"));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("33")});
    ASSERT_TRUE(sim.ok());
    const QString logDir = dir.filePath(QStringLiteral("plain/logs"));
    const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("--log"), logDir, QStringLiteral("id")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ID: 33\n"));
    EXPECT_TRUE(r.err.contains(QStringLiteral("warning: no exchange log: ") + logDir)) << r.err.toStdString();
}

// A malformed maker key is a setting to mend, said before the device is asked anything.
TEST(CliConventions, MalformedMakerKeyIsNamedAsASetting)
{
    TSettingsHome home;
    home.set(QStringLiteral("Authenticity/MakerPublicKey"), QStringLiteral("12AB"));
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("4661")}, TDevsim::Trace);
    ASSERT_TRUE(sim.ok());
    const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("auth")}, 60000, home.env);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Открытый ключ производителя не настроен: параметр "
                                              "Authenticity/MakerPublicKey")))
        << r.err.toStdString();
    EXPECT_TRUE(received(sim).isEmpty());
}

// Both command lines list the same ports, the extra ports of the setting last.
TEST(CliConventions, PortsListTheExtraPorts)
{
    TSettingsHome home;
    home.set(QStringLiteral("ExtraPorts"), QStringList{QStringLiteral("/tmp/zrl-extra-port")});
    const TRun p = runCli({QStringLiteral("ports")}, 60000, home.env);
    const TRun b = runProgram(backupCliPath(), {QStringLiteral("ports")}, 60000, home.env);
    EXPECT_EQ(p.code, 0) << p.err.toStdString();
    EXPECT_EQ(b.code, 0) << b.err.toStdString();
    EXPECT_EQ(lines(p.out).value(lines(p.out).size() - 1), QStringLiteral("/tmp/zrl-extra-port\textra port"));
    EXPECT_EQ(p.out, b.out);
}

// The utility's channel forms reach the same controller through the one port parser.
TEST(CliConventions, BackupPortFormsReachTheSameController)
{
    TDevsim sim({QStringLiteral("controller"), QStringLiteral("--id"), QStringLiteral("100500")});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    for (const QString &port : {QStringLiteral("com:") + sim.path(), sim.path(), QStringLiteral("bth:") + sim.path()}) {
        const TRun r = runProgram(backupCliPath(), {QStringLiteral("--port"), port, QStringLiteral("id")});
        EXPECT_EQ(r.code, 0) << port.toStdString() << ' ' << r.err.toStdString();
        EXPECT_EQ(r.out, QStringLiteral("ID: 100500\n")) << port.toStdString();
    }
    const TRun bad = runProgram(backupCliPath(), {QStringLiteral("--port"), QStringLiteral("tcp:"), QStringLiteral("id")});
    EXPECT_EQ(bad.code, 64);
    EXPECT_TRUE(bad.err.contains(QStringLiteral("tcp:HOST:PORT"))) << bad.err.toStdString();
}

// A firmware file named in code page 1251 on a UTF-8 system opens by the bytes the shell gave; a new
// file under such a name is refused with a clear line rather than written under a mangled name.
TEST(CliConventions, FileNameInAnotherCodePage)
{
    QTemporaryDir dir;
    const QByteArray name = QFile::encodeName(dir.path()) + "/\xEF\xF0\xEE\xF8\xE8\xE2\xEA\xE0.cif"; // "прошивка" in 1251
    const QByteArray cif = SampleCif(3000);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, cif.constData(), size_t(cif.size())), cif.size());
    ::close(fd);
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("4660")});
    ASSERT_TRUE(sim.ok());
    // The shell hands the program the name's own bytes (printf's octal escapes), as a terminal would.
    const QString octal = QStringLiteral("\\357\\360\\356\\370\\350\\342\\352\\340.cif");
    const QString script = QStringLiteral("exec \"$0\" --port \"$1\" id \"$3\" \"$(printf \"$2/%1\")\"").arg(octal);
    TRun r = runProgram(QStringLiteral("/bin/sh"),
                        {QStringLiteral("-c"), script, cliPath(), sim.path(), dir.path(), QStringLiteral("write")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ID: 4660\nПрограмма успешно записана\n"));

    ASSERT_TRUE(QFile::remove(QFile::decodeName(name)) || ::unlink(name.constData()) == 0);
    r = runProgram(QStringLiteral("/bin/sh"),
                   {QStringLiteral("-c"), script, cliPath(), sim.path(), dir.path(), QStringLiteral("read")});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("имя файла не в кодировке системы"))) << r.err.toStdString();
    EXPECT_EQ(r.out, QString()) << "refused before the device was asked";
}
