// The whole entry against a device in its working program on a pty: which commands it hears at which
// settings, the loader search, and what the port looks like afterwards.
#include "uAutoProgMode.h"
#include "uCommonLogger.h"
#include "uEntryTestLine.h"
#include "uLoaderFrames.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QString Hex(const QByteArray &b)
{
    return QString::fromLatin1(b.toHex(' ').toUpper());
}

bool SameTimeouts(const TCommTimeouts &a, const TCommTimeouts &b)
{
    return a.ReadIntervalTimeout == b.ReadIntervalTimeout && a.ReadTotalTimeoutMultiplier == b.ReadTotalTimeoutMultiplier &&
           a.ReadTotalTimeoutConstant == b.ReadTotalTimeoutConstant &&
           a.WriteTotalTimeoutMultiplier == b.WriteTotalTimeoutMultiplier &&
           a.WriteTotalTimeoutConstant == b.WriteTotalTimeoutConstant;
}

} // namespace

TEST(AutoProgMode, ControllerWithoutPasswordTakesX1ThenZ1AndIsFound)
{
    TEntryTestLine line({"working", "--class", "KT", "--accept", "Z1", "--id", "4660"});
    ASSERT_TRUE(line.ok()) << line.sim->error().toStdString();
    TAutoProgMode apm(&line.port, line.prog);
    EXPECT_EQ(apm.Execute(pmdPults, 0, QString(), false), QString());
    EXPECT_EQ(apm.DevID(), 4660);
    EXPECT_FALSE(apm.VerInfo().isEmpty());
    const QStringList t = line.trace({"RX", "SWITCH"}, 3);
    ASSERT_GE(t.size(), 3);
    EXPECT_EQ(t[0], "RX 9600-1 " + Hex(EnterCommandBytes("X1")));
    EXPECT_EQ(t[1], "RX 19200-1 D0 07 0A 10 0D 08 A1");
    EXPECT_EQ(t[2], "SWITCH Z1");
}

TEST(AutoProgMode, NineBitItemWithoutSpaceParityEndsTheSeriesAndPutsTheSettingsBack)
{
    TEntryTestLine line({"working", "--class", "MR", "--accept", "none"});
    ASSERT_TRUE(line.ok());
    TAutoProgMode apm(&line.port, line.prog);
    TEnterItemList &list = apm.EnterList();
    list.Prepare(TPMDevClasses{pmdMR});
    list.Clear();
    list.Add(eikPlain, "9600-8-N-1", EnterCommandText("X2"), 0);
    list.Add(eik9Bit, "115200-8-N-2", EnterCommandText("N1"), 0);
    list.Add(eikPlain, "115200-8-N-1", EnterCommandText("T4"), 0);
    EXPECT_EQ(apm.Execute(pmdMR, 0, QString(), false), QString::fromUtf8("Некорректные параметры порта для 9-битной команды"));
    EXPECT_EQ(line.port.ParamsAsString(), QString::fromLatin1(kStartParams));
    EXPECT_EQ(line.trace({"RX"}, 2, 500), QStringList{"RX 9600-1 " + Hex(EnterCommandBytes("X2"))});
}

TEST(AutoProgMode, AdministratorPasswordBeforeTheSwitch)
{
    const QString w1 = "RX 4800-2 " + Hex(EnterCommandBytes("W1"));
    const QString m501 = "RX 4800-2 " + Hex(TEnter20PassItem::PassPacket(777, "1234", 501));
    const QString m511 = "RX 4800-2 " + Hex(TEnter20PassItem::PassPacket(777, "1234", 511));
    struct
    {
        const char *what;
        QStringList device;
        int64_t id;
        QStringList wire;
    } cases[] = {
        {"no ID: only the switch", {"--admin-password", "1234", "--accept", "none"}, 0, {w1}},
        {"acknowledged with 06: sent once", {"--admin-password", "1234", "--accept", "W1"}, 777,
         {m501, "TX 4800-2 06", w1, "SWITCH W1"}},
        {"acknowledged with 7F 06: sent once", {"--admin-password", "1234", "--accept", "W1", "--pass-ack", "7F06"}, 777,
         {m501, "TX 4800-2 7F 06", w1, "SWITCH W1"}},
        {"kept in register 511: sent twice", {"--admin-password", "1234", "--accept", "W1", "--pass-register", "511"}, 777,
         {m501, m511, "TX 4800-2 06", w1, "SWITCH W1"}},
        {"silent device: sent twice", {"--accept", "none"}, 777, {m501, m511, w1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TEntryTestLine line(QStringList{"working", "--class", "OU", "--id", "777"} + c.device);
        ASSERT_TRUE(line.ok());
        TEnterItemList list(&line.port);
        list.Prepare(TPMDevClasses{pmdOU});
        list.Clear();
        list.Add(eik20Pass, "4800-7-E-2", QString(), 0);
        EXPECT_EQ(list.Execute(c.id, "1234", TPMDevClasses{pmdOU}), QString());
        EXPECT_EQ(line.trace({"RX", "TX", "SWITCH"}, int(c.wire.size())).join('\n').toStdString(),
                  c.wire.join('\n').toStdString());
    }
}

TEST(AutoProgMode, AdministratorPasswordNeverStandsInTheLog)
{
    QTemporaryDir dir;
    GetDbgLogger()->SetDir(dir.path());
    GetDbgLogger()->Close();
    SetLoaderLogOn(true);
    {
        TEntryTestLine line({"working", "--class", "OU", "--id", "777", "--admin-password", "987654", "--accept", "W1",
                             "--pass-register", "511"});
        ASSERT_TRUE(line.ok());
        TEnterItemList list(&line.port);
        list.Prepare(TPMDevClasses{pmdOU});
        list.Clear();
        list.Add(eik20Pass, "4800-7-E-2", QString(), 0);
        EXPECT_EQ(list.Execute(777, "987654", TPMDevClasses{pmdOU}), QString());
    }
    SetLoaderLogOn(false);
    const QString file = GetDbgLogger()->CurrentFile();
    GetDbgLogger()->Close();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
    const QString text = QString::fromLatin1(f.readAll());
    // Every character goes out as itself and its complement: "A987654" would read 41 3E 39 46 38 47 ...
    EXPECT_FALSE(text.contains("39 46 38 47")) << text.toStdString();
    EXPECT_FALSE(text.contains("41 3E")) << text.toStdString();
    // Both registers are still there to read, the password and the check as "**".
    for (const char *reg : {"35 4A 30 4F 31 4E", "35 4A 31 4E 31 4E"}) {
        const QRegularExpression line(QStringLiteral(" >> .*%1( \\*\\*)+ 03 03 \\*\\*\\s*$").arg(reg),
                                      QRegularExpression::MultilineOption);
        EXPECT_TRUE(line.match(text).hasMatch()) << reg << "\n" << text.toStdString();
    }
}

TEST(AutoProgMode, ItemListIsRebuiltOnlyForAnotherClass)
{
    TMyComPort closed; // sends fail and are not seen: the series goes on
    TEnterItemList list(&closed);
    EXPECT_EQ(list.CurTypes(), TPMDevClasses{});
    EXPECT_EQ(list.Count(), 26);
    EXPECT_EQ(list.Execute(0, QString(), TPMDevClasses{pmdPults}), QString());
    EXPECT_EQ(list.Count(), 2);
    list.Add(eikPlain, "9600-8-N-1", "FF", 0); // marks this build
    EXPECT_EQ(list.Execute(0, QString(), TPMDevClasses{pmdPults}), QString());
    EXPECT_EQ(list.Count(), 3) << "the same class reuses the items";
    EXPECT_EQ(list.Execute(0, QString(), TPMDevClasses{pmdBSx2}), QString());
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.CurTypes(), TPMDevClasses{pmdBSx2});
    EXPECT_EQ(list.Item(2).Params(), "115200-8-N-1");
}

TEST(AutoProgMode, MultiModeIsTheSeriesAloneAndEventsFlowMeanwhile)
{
    TEntryTestLine line({"working", "--class", "TABLO", "--accept", "none"});
    ASSERT_TRUE(line.ok());
    TAutoProgMode apm(&line.port, line.prog);
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(20);
    EXPECT_EQ(apm.Execute(pmdTablo, 0, QString(), true), QString());
    EXPECT_EQ(apm.DevID(), 0);
    EXPECT_GT(ticks, 10) << "the waits keep the thread's events flowing";
    EXPECT_EQ(line.trace({"RX"}, 4).size(), 4);
    EXPECT_EQ(line.sim->stat("frames"), 0) << "nobody asked for an ID";
}

TEST(AutoProgMode, KnownIdAsksOnlyForTheVersions)
{
    TEntryTestLine line({"working", "--class", "OU", "--accept", "X2", "--id", "4660"});
    ASSERT_TRUE(line.ok());
    TAutoProgMode apm(&line.port, line.prog);
    EXPECT_EQ(apm.Execute(pmdOU, 4660, QString(), false), QString());
    EXPECT_FALSE(apm.VerInfo().isEmpty());
    EXPECT_EQ(apm.DevID(), 0);
    EXPECT_EQ(line.sim->stat("cmd0C"), 0);
    EXPECT_GE(line.sim->stat("frames"), 1);
}

TEST(AutoProgMode, DeviceOnlyAt115200IsFoundAfterSevenSilentSettings)
{
    TEntryTestLine line({"working", "--class", "BSx2", "--accept", "T4", "--id", "321", "--line", "115200-8-N-1"});
    ASSERT_TRUE(line.ok());
    TAutoProgMode apm(&line.port, line.prog);
    EXPECT_EQ(apm.Execute(pmdBSx2, 0, QString(), false), QString());
    EXPECT_EQ(apm.DevID(), 321);
    EXPECT_EQ(line.port.ParamsAsString(), "115200-8-N-1");
    // One ID request at each of the seven other settings, per round; a loaded machine may need the second round.
    const qint64 rounds = line.sim->stat("cmd0C");
    EXPECT_GE(rounds, 1);
    EXPECT_LE(rounds, 2);
    EXPECT_EQ(line.sim->stat("noise"), 7 * rounds);
}

TEST(AutoProgMode, SilentDeviceFailsWithSettingsAndTimeoutsAsBefore)
{
    TEntryTestLine line({"working", "--class", "TABLO", "--accept", "none"});
    ASSERT_TRUE(line.ok());
    const TCommTimeouts before = *line.port.Timeouts();
    TAutoProgMode apm(&line.port, line.prog);
    EXPECT_EQ(apm.Execute(pmdTablo, 0, QString(), false), QString::fromUtf8("Устройство не отвечает"));
    EXPECT_EQ(line.port.ParamsAsString(), QString::fromLatin1(kStartParams));
    EXPECT_TRUE(SameTimeouts(*line.port.Timeouts(), before));
    EXPECT_EQ(apm.DevID(), 0);
    EXPECT_TRUE(apm.VerInfo().isEmpty());
}

TEST(AutoProgMode, ProtectedControllerTakesOnlyTheEntryEncryptedWithItsPassword)
{
    struct
    {
        const char *password;
        const char *result;
        int64_t id;
    } cases[] = {
        {"777", "", 4661},
        {"778", "Устройство не отвечает", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.password);
        TEntryTestLine line({"protected", "--entry-password", "777", "--id", "4661"});
        ASSERT_TRUE(line.ok()) << line.sim->error().toStdString();
        TAutoProgMode apm(&line.port, line.prog);
        EXPECT_EQ(apm.Execute(pmdPults, 0, c.password, false), QString::fromUtf8(c.result));
        EXPECT_EQ(apm.DevID(), c.id);
    }
}
