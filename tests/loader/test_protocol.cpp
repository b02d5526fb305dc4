// The loader connection against devsim over a pseudo-terminal.
#include "uCommonLogger.h"
#include "uDevsim.h"
#include "uMyComPort.h"
#include "uProtocol.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>

using namespace std::chrono;

namespace {

// A loader connection on a fresh devsim device.
struct Loader
{
    TDevsim sim;
    TMyComPort port;
    TProg prog;

    explicit Loader(const QStringList &args, uint32_t replyTimeoutMs = 300)
        : sim(QStringList{QStringLiteral("loader")} + args, TDevsim::Trace)
    {
        EXPECT_TRUE(sim.ok()) << sim.error().toStdString();
        port.SetTimeouts(1, 1000, 0, 0, replyTimeoutMs);
        EXPECT_TRUE(port.Open(sim.path(), true)) << port.LastErrorStr().toStdString();
        prog.SetComPort(&port);
    }
    // No negotiation: the test is about one exchange.
    void fixSpeed() { prog.SetSpeedIsSet(true); }
    qint64 frames() { return sim.stat(QStringLiteral("frames")); }
};

struct LineWarnings
{
    std::atomic<int> count{0};
    LineWarnings()
    {
        SetLineWarningHook([this] { ++count; });
    }
    ~LineWarnings() { SetLineWarningHook(nullptr); }
};

} // namespace

TEST(LoaderExchange, IdShortAndLong)
{
    struct
    {
        const char *id;
        uint32_t expected;
        const char *longCount;
    } cases[] = {{"1234", 1234, "0"}, {"305419896", 305419896, "1"}};
    for (const auto &c : cases) {
        Loader l({QStringLiteral("--id"), QString::fromLatin1(c.id)});
        l.fixSpeed();
        uint32_t id = 0;
        EXPECT_EQ(l.prog.GetID(id, false), QString());
        EXPECT_EQ(id, c.expected);
        EXPECT_EQ(QString::number(l.sim.stat(QStringLiteral("cmd8C"))), QString::fromLatin1(c.longCount));
        EXPECT_FALSE(IsExchangeBusy()) << "the busy flag is put back after the exchange";
    }
}

TEST(LoaderExchange, OnceOnlyIdWithASilentDeviceSendsOneFrame)
{
    Loader l({QStringLiteral("--silent")});
    uint32_t id = 0;
    const auto t0 = steady_clock::now();
    EXPECT_EQ(l.prog.GetID(id, true), QStringLiteral("Устройство не отвечает"));
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 3000);
    EXPECT_EQ(l.frames(), 1);
    EXPECT_EQ(l.prog.GetID(id, false), QStringLiteral("Устройство не отвечает"));
    EXPECT_EQ(l.frames(), 10);
}

TEST(LoaderExchange, BadCheckValueIsRetriedNineTimesThenWarns)
{
    LineWarnings warnings;
    Loader l({QStringLiteral("--bad-crc"), QStringLiteral("100")});
    l.fixSpeed();
    uint32_t id = 0;
    EXPECT_EQ(l.prog.GetID(id, false), QStringLiteral("Неверная контрольная сумма"));
    EXPECT_EQ(l.frames(), 9);
    EXPECT_EQ(warnings.count, 1);
}

TEST(LoaderExchange, SomeBadCheckValuesAreRecoveredByRetries)
{
    LineWarnings warnings;
    Loader l({QStringLiteral("--bad-crc"), QStringLiteral("3"), QStringLiteral("--id"), QStringLiteral("77")});
    l.fixSpeed();
    uint32_t id = 0;
    EXPECT_EQ(l.prog.GetID(id, false), QString());
    EXPECT_EQ(id, 77u);
    EXPECT_EQ(l.frames(), 4);
    EXPECT_EQ(warnings.count, 0);
}

TEST(LoaderExchange, CodedErrorIsFinal)
{
    Loader l({QStringLiteral("--password"), QStringLiteral("4321"), QStringLiteral("--no-hashed-password")});
    l.fixSpeed();
    EXPECT_EQ(l.prog.CheckPass(12345, 1111, false, false), QStringLiteral("Неверный пароль"));
    EXPECT_EQ(l.frames(), 1);
    EXPECT_EQ(l.prog.CheckPass(12345, 4321, false, false), QString());
}

TEST(LoaderExchange, VersionsShortOrTextByTheLoaderByte)
{
    struct
    {
        QStringList args;
        const char *expected;
        const char *cmd8B;
    } cases[] = {
        {{"--loader-ver", "29", "--prog-ver", "10"}, "Версия ПО: 1.0\r\nВерсия загрузчика: 2.9", "0"},
        {{"--loader-ver", "30", "--vers-text", "Загрузчик 3.0, ПО ТРК 624К"}, "Загрузчик 3.0, ПО ТРК 624К", "1"},
        {{"--id", "70000", "--vers-text", "длинный ID"}, "длинный ID", "1"},
    };
    for (const auto &c : cases) {
        Loader l(c.args);
        l.fixSpeed();
        uint32_t id = 0;
        ASSERT_EQ(l.prog.GetID(id, false), QString());
        QString text;
        EXPECT_EQ(l.prog.GetVers(id, text), QString());
        EXPECT_EQ(text, QString::fromUtf8(c.expected));
        EXPECT_EQ(QString::number(l.sim.stat(QStringLiteral("cmd8B"))), QString::fromLatin1(c.cmd8B));
    }
}

TEST(LoaderExchange, DoubledStartBytesOnTheWire)
{
    // ID 0x9B9B puts two 0x9B bytes into the request body.
    Loader l({QStringLiteral("--id"), QString::number(0x9B9B)});
    l.fixSpeed();
    uint32_t id = 0;
    ASSERT_EQ(l.prog.GetID(id, false), QString());
    ASSERT_EQ(id, 0x9B9Bu);
    QString text;
    ASSERT_EQ(l.prog.GetVers(id, text), QString());
    EXPECT_TRUE(l.sim.traceLines().join(QLatin1Char('\n')).contains(QStringLiteral("RX 9600-1 9B 0B 9B 9B 9B 9B")))
        << l.sim.traceLines().join(QLatin1Char('\n')).toStdString();
}

TEST(LoaderSpeed, NegotiatesOnceAndStepsDownBelowTheDevicesRate)
{
    // The device can do 115200 but the cable carries only 57600.
    Loader l({QStringLiteral("--max-baud"), QStringLiteral("115200"), QStringLiteral("--line-limit"),
              QStringLiteral("57600")});
    uint32_t id = 0;
    ASSERT_EQ(l.prog.GetID(id, false), QString()); // negotiates on its first success
    EXPECT_TRUE(l.prog.SpeedIsSet());
    EXPECT_EQ(l.port.Settings().BaudRate(), 57600u);
    EXPECT_EQ(l.prog.NominalSpeed(), 9600u);
    const qint64 before = l.frames();
    EXPECT_EQ(l.prog.SetMaxSpeed(id), QString());
    EXPECT_EQ(l.frames(), before) << "with the speed set nothing is sent";
    QString text;
    EXPECT_EQ(l.prog.GetVers(id, text), QString()) << "the device answers at the new rate";
    l.prog.SetNominalSpeed();
    EXPECT_EQ(l.port.Settings().BaudRate(), 9600u);
}

TEST(LoaderSpeed, TakesTheDevicesOwnHighestRate)
{
    Loader l({QStringLiteral("--max-baud"), QStringLiteral("38400")});
    EXPECT_EQ(l.prog.SetMaxSpeed(12345), QString());
    EXPECT_EQ(l.port.Settings().BaudRate(), 38400u);
}

TEST(LoaderSpeed, FailsBackToTheNominalRate)
{
    Loader l({QStringLiteral("--max-baud"), QStringLiteral("57600"), QStringLiteral("--line-limit"),
              QStringLiteral("9600")});
    EXPECT_EQ(l.prog.SetMaxSpeed(12345), QStringLiteral("Не удалось согласовать скорость"));
    EXPECT_EQ(l.port.Settings().BaudRate(), 9600u);
    uint32_t id = 0;
    EXPECT_EQ(l.prog.GetID(id, false), QString()) << "the device still answers at the nominal rate";
}

// Loaders that answer success alone with an empty item (04 00, 03 00), the item last in the reply.
TEST(LoaderTlv, EmptySpeedItemStillTestsTheRate)
{
    Loader l({QStringLiteral("--empty-tlv-items"), QStringLiteral("--max-baud"), QStringLiteral("115200"),
              QStringLiteral("--line-limit"), QStringLiteral("38400")});
    EXPECT_EQ(l.prog.SetMaxSpeed(12345), QString());
    EXPECT_EQ(l.port.Settings().BaudRate(), 38400u) << "the rates the cable cannot carry fail their test";
    EXPECT_EQ(l.sim.stat(QStringLiteral("speedconfirms")), 1);
    uint32_t id = 0;
    EXPECT_EQ(l.prog.GetID(id, false), QString()) << "the device is still reachable";
}

TEST(LoaderTlv, EmptyPasswordItemIsAnAcceptance)
{
    Loader l({QStringLiteral("--empty-tlv-items"), QStringLiteral("--password"), QStringLiteral("555")});
    l.fixSpeed();
    bool supported = false;
    EXPECT_EQ(l.prog.CheckPassCrypt(12345, 555, false, supported), QString());
    EXPECT_TRUE(supported);
    EXPECT_EQ(l.prog.CheckPass(12345, 555, false, true), QString());
    EXPECT_EQ(l.sim.stat(QStringLiteral("cmd8D")), 0) << "the password never went out in clear";
}

TEST(LoaderPassword, HashedCheckWithLockOutCountdown)
{
    Loader l({QStringLiteral("--password"), QStringLiteral("555"), QStringLiteral("--lock-after"), QStringLiteral("1"),
              QStringLiteral("--lock-seconds"), QStringLiteral("2")});
    l.fixSpeed();
    QVector<int> countdown;
    l.prog.SetOnProgress([&](int32_t size, int32_t done) {
        if (size == 0)
            countdown << done;
    });
    bool supported = false;
    EXPECT_EQ(l.prog.CheckPassCrypt(12345, 1, false, supported), QStringLiteral("Неверный пароль"));
    EXPECT_TRUE(supported);
    countdown.clear();
    // Locked now: the program waits out the lock a second at a time, then the right password passes.
    EXPECT_EQ(l.prog.CheckPass(12345, 555, false, true), QString());
    ASSERT_GE(countdown.size(), 2);
    EXPECT_GE(countdown.first(), 1);
    EXPECT_LE(countdown.first(), 2);
    EXPECT_EQ(countdown.last(), 0);
    EXPECT_EQ(l.sim.stat(QStringLiteral("cmd8D")), 0);
}

TEST(LoaderPassword, FallsBackToThePlainCheckWhenHashingIsUnsupported)
{
    Loader l({QStringLiteral("--password"), QStringLiteral("555"), QStringLiteral("--emergency-password"),
              QStringLiteral("123456"), QStringLiteral("--no-hashed-password")});
    l.fixSpeed();
    bool supported = true;
    (void)l.prog.CheckPassCrypt(12345, 555, false, supported);
    EXPECT_FALSE(supported);
    EXPECT_EQ(l.prog.CheckPass(12345, 555, false, true), QString());
    EXPECT_EQ(l.sim.stat(QStringLiteral("cmd8D")), 1);
    EXPECT_EQ(l.prog.CheckPass(12345, 123456, true, true), QString());
    EXPECT_EQ(l.sim.stat(QStringLiteral("cmd8F")), 1);
}

TEST(LoaderPassword, PasswordsNeverStandInTheLog)
{
    // Each check as it leaves: command, ID, then only "**" for the password (or the salt and the
    // digest it is hashed with) and the check value over it.
    struct
    {
        const char *name;
        QStringList device;
        bool emergency;
        bool tryHashed;
        const char *sent;
    } cases[] = {
        {"plain", {"--no-hashed-password", "--password", "287454020"}, false, false,
         R"( >> \[12\]  9B 8D 39 30 00 00( \*\*){6}\s*$)"},
        {"emergency", {"--no-hashed-password", "--emergency-password", "287454020"}, true, false,
         R"( >> \[12\]  9B 8F 39 30 00 00( \*\*){6}\s*$)"},
        {"hashed", {"--password", "287454020"}, false, true, R"( >> \[\d+\] *9B 10 25 00 39 30 00 00 03 19( \*\*){27,}\s*$)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        GetDbgLogger()->SetDir(dir.path());
        GetDbgLogger()->Close();
        {
            Loader l(c.device);
            l.fixSpeed();
            l.prog.SetUseLog(true);
            EXPECT_EQ(l.prog.CheckPass(12345, 0x11223344, c.emergency, c.tryHashed), QString());
            l.prog.SetUseLog(false);
        }
        const QString file = GetDbgLogger()->CurrentFile();
        GetDbgLogger()->Close();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString text = QString::fromLatin1(f.readAll());
        const QRegularExpression sent(QString::fromLatin1(c.sent), QRegularExpression::MultilineOption);
        EXPECT_TRUE(sent.match(text).hasMatch()) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("44 33 22 11"))) << text.toStdString();
    }
}

TEST(LoaderIdentity, RecordsAndTheirMismatchTexts)
{
    struct
    {
        const char *flag;
        const char *expected;
    } cases[] = {
        {nullptr, ""},
        {"--no-ident", "Не удалось получить идентификационную информацию: 1"},
        {"--ident-short", "Не удалось получить идентификационную информацию: некорректный размер"},
        {"--ident-wrong-r1", "Не удалось получить идентификационную информацию: ответ не соответствует запросу"},
        {"--ident-wrong-id", "Не удалось получить открытый ключ устройства: ответ не соответствует запросу"},
    };
    for (const auto &c : cases) {
        Loader l(c.flag ? QStringList{QString::fromLatin1(c.flag)} : QStringList{});
        l.fixSpeed();
        TIdentInfo info;
        EXPECT_EQ(l.prog.GetIdentInfo(12345, info), QString::fromUtf8(c.expected)) << (c.flag ? c.flag : "plain");
        if (!c.flag) {
            EXPECT_EQ(info.pba.ID, 12345u);
        }
    }
}

TEST(LoaderFailures, ClosedPortAndVanishingDevice)
{
    TMyComPort closed;
    TProg prog;
    prog.SetComPort(&closed);
    uint32_t id = 0;
    EXPECT_EQ(prog.GetID(id, true), QStringLiteral("COM-порт не открыт"));

    Loader l({});
    l.fixSpeed();
    ASSERT_EQ(l.prog.GetID(id, false), QString());
    ASSERT_TRUE(l.sim.stop());
    const auto t0 = steady_clock::now();
    EXPECT_FALSE(l.prog.GetID(id, false).isEmpty());
    EXPECT_LT(duration_cast<milliseconds>(steady_clock::now() - t0).count(), 6000);
    EXPECT_TRUE(l.port.Close()) << "the port object stays usable";
}
