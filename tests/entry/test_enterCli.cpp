// programmer-cli's enter as a user runs it: a separate process against a device in its working program.
#include "uCliRun.h"
#include "uDevsim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace {

TRun RunCli(const QStringList &args)
{
    return runCli(args, 120000);
}

} // namespace

TEST(EnterCli, EntersPrintsIdVersionsTypeAndLaterCommandsUseTheDeviceFound)
{
    TDevsim sim({"working", "--class", "BS", "--accept", "T2", "--id", "99", "--loader-ver", "31", "--vers-text",
                 "Версия загрузчика: 3.1\\r\\nВерсия ПО: z839 2.0"});
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    const TRun r = RunCli({"--port", sim.path(), "enter", "--class", "BS", "versions", "leave"});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QString vers = "Версия загрузчика: 3.1\nВерсия ПО: z839 2.0";
    EXPECT_EQ(r.out, "ID: 99\n" + vers + "\ntype: dev839\n" + vers + "\nleft programming mode\n");
    EXPECT_EQ(sim.stat("switchT2"), 1);
    EXPECT_EQ(sim.stat("cmd0E"), 1);
}

TEST(EnterCli, RefusesWhatItCannotEnter)
{
    TDevsim silent({"working", "--class", "KT", "--accept", "none"});
    ASSERT_TRUE(silent.ok());
    struct
    {
        QStringList args;
        int code;
        const char *errLine;
    } cases[] = {
        {{"--port", silent.path(), "enter", "--class", "ou"}, 64, "Неизвестный класс устройства: ou"},
        {{"--port", silent.path(), "enter", "--class", "KT", "--id", "x"}, 64, "--id: not a number: x"},
        {{"--port", silent.path(), "enter", "--class", "KT"}, 1, "Устройство не отвечает"},
    };
    for (const auto &c : cases) {
        const TRun r = RunCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.errLine))) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}
