// programmer-cli as a user runs it: a separate process on devsim's pseudo-terminal.
#include "uCliRun.h"
#include "uDevsim.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

TEST(ProgrammerCli, ChainedCommandsOnOneConnection)
{
    TDevsim sim({QStringLiteral("loader"), QStringLiteral("--id"), QStringLiteral("4660"), QStringLiteral("--loader-ver"),
                 QStringLiteral("12"), QStringLiteral("--prog-ver"), QStringLiteral("57"), QStringLiteral("--max-baud"),
                 QStringLiteral("57600")});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    QTemporaryDir logs;
    const TRun r = runCli({QStringLiteral("--port"), sim.path(), QStringLiteral("--log"), logs.path(),
                           QStringLiteral("id"), QStringLiteral("versions"), QStringLiteral("speed"),
                           QStringLiteral("password"), QStringLiteral("--password"), QStringLiteral("0"),
                           QStringLiteral("leave")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("ID: 4660\nВерсия ПО: 5.7\nВерсия загрузчика: 1.2\nspeed: 57600\npassword: accepted\n"
                                    "left programming mode\n"));
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("log: ") + logs.path())) << r.err.toStdString();
    EXPECT_EQ(sim.stat(QStringLiteral("cmd0E")), 1);
    EXPECT_EQ(sim.stat(QStringLiteral("cmd0C")), 1) << "the negotiated state lives for the whole run";
}

TEST(ProgrammerCli, FailuresGiveTheSystemsTextAndStopTheRun)
{
    TDevsim silent({QStringLiteral("loader"), QStringLiteral("--silent")});
    ASSERT_TRUE(silent.ok());
    struct
    {
        QStringList args;
        int code;
        const char *errLine;
    } cases[] = {
        {{QStringLiteral("--port"), silent.path(), QStringLiteral("--timeout"), QStringLiteral("100"),
          QStringLiteral("id"), QStringLiteral("leave")},
         1,
         "Устройство не отвечает"},
        {{QStringLiteral("--port"), QStringLiteral("ttyZRLabsent"), QStringLiteral("id")}, 1,
         "COM-порт не найден (ttyZRLabsent)"},
        {{QStringLiteral("--port"), silent.path(), QStringLiteral("versions")},
         1,
         "ID устройства не известен: выполните id или укажите --id"},
        {{QStringLiteral("--port"), silent.path(), QStringLiteral("fly")}, 64, "programmer-cli: unknown command fly"},
        {{QStringLiteral("--port"), silent.path(), QStringLiteral("--line"), QStringLiteral("9600-9-N-1"),
          QStringLiteral("id")},
         64,
         "programmer-cli: --line: Неверные параметры линии: 9600-9-N-1"},
    };
    for (const auto &c : cases) {
        const TRun r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.errLine;
        EXPECT_TRUE(r.err.split(QLatin1Char('\n')).contains(QString::fromUtf8(c.errLine))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(silent.stat(QStringLiteral("cmd0E")), 0) << "the run stopped at the failed id";
}

TEST(ProgrammerCli, HelpDescribesEveryCommand)
{
    const TRun r = runCli({QStringLiteral("--help")});
    EXPECT_EQ(r.code, 0);
    for (const char *word : {"id", "versions", "speed", "password", "leave", "--port", "--line", "--timeout", "--log"})
        EXPECT_TRUE(r.out.contains(QLatin1String(word))) << word;
}
