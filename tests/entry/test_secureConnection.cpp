// The secure connection against devsim's protected controller over a pseudo-terminal: sessions, the
// encrypted entry command, refusals, and the scanner that picks the session answer off the line.
#include "uCrypt.h"
#include "uDevsim.h"
#include "uMyComPort.h"
#include "uPacketScanner.h"
#include "uProtocol.h"
#include "uSecureConnection.h"
#include "uzrlReader.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QThread>

namespace {

const QString kSessionLine = QStringLiteral("9600-8-N-1");
const QString kEntryLine = QStringLiteral("19200-8-N-1");
constexpr uint32_t kLoaderId = 4321;
const QByteArray kZ1 = QByteArray::fromHex("D0070A100D08A1");

// A protected controller on a fresh devsim, the client port at the session's settings.
struct Protected
{
    TDevsim sim;
    TMyComPort port;

    explicit Protected(const QStringList &args)
        : sim(QStringList{QStringLiteral("protected"), QStringLiteral("--id"), QString::number(kLoaderId)} + args,
              TDevsim::Trace)
    {
        EXPECT_TRUE(sim.ok()) << sim.error().toStdString();
        EXPECT_TRUE(port.SetParams(kSessionLine, false));
        port.SetTimeouts(1, 1000, 0, 0, 100);
        EXPECT_TRUE(port.Open(sim.path(), true)) << port.LastErrorStr().toStdString();
    }
    // As the entry series sends it: at 19200-8-N-1, then the line goes back.
    void send(const QByteArray &command)
    {
        ASSERT_TRUE(port.SetParams(kEntryLine, true));
        ASSERT_EQ(port.WriteStr(command), uint32_t(command.size()));
        port.WaitChars(uint32_t(command.size()));
        QThread::msleep(50);
        ASSERT_TRUE(port.SetParams(kSessionLine, true));
    }
    // The loader answers its ID request: the device restarted into programming mode. A loaded machine
    // may take a while over the restart, so each of the nine tries waits longer than a session read.
    bool inLoader()
    {
        port.SetTimeouts(1, 1000, 0, 0, 400);
        (void)port.ApplyTimeouts();
        TProg prog;
        prog.SetComPort(&port);
        prog.SetSpeedIsSet(true);
        uint32_t id = 0;
        return prog.GetID(id, false).isEmpty() && id == kLoaderId;
    }
    qint64 stat(const char *key) { return sim.stat(QString::fromLatin1(key)); }
};

QStringList withPassword(const QString &password, const QStringList &more = {})
{
    return QStringList{QStringLiteral("--entry-password"), password} + more;
}

} // namespace

TEST(SecureEntry, NoPasswordGivesThePlainCommandWithoutExchange)
{
    for (const QString &password : {QString(), QStringLiteral("0")}) {
        Protected d({});
        QByteArray command;
        EXPECT_EQ(MakeEnterCommand(d.port, password, command), QString());
        EXPECT_EQ(command.toHex(' ').toStdString(), kZ1.toHex(' ').toStdString());
        EXPECT_EQ(d.stat("packets"), 0) << "nothing was exchanged";
        EXPECT_EQ(d.stat("worknoise"), 0);
        d.send(command);
        EXPECT_TRUE(d.inLoader()) << "an unprotected device obeys the plain command";
    }
}

// The cipher needs 8 bytes, the command 100 is 2: terminator bytes make up the rest, and a packet
// reader stops at the first of them.
TEST(SecureEntry, PayloadIsCommand100WithTerminatorFiller)
{
    const QByteArray payload = EnterPayload();
    EXPECT_EQ(payload.toHex().toUpper(), QByteArray("100DDDDDDDDDDDDD"));
    const auto r = TzrlReader::CreateBin(payload, toptInfoOnly | toptRaiseErrorsImmediately);
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->GetCommandCode(0), 100);
    EXPECT_EQ(r->GetArgsCount(0), 0);
    EXPECT_FALSE(r->HasParsingErrors());
}

TEST(SecureEntry, RightPasswordRestartsTheDeviceIntoItsLoader)
{
    // Digits, code page 1251 text, and a password of several 8-byte chunks.
    for (const QString &password : {QStringLiteral("12345"), QStringLiteral("Пароль№1"),
                                    QStringLiteral("a password of more than eight bytes")}) {
        Protected d(withPassword(password));
        QByteArray command;
        ASSERT_EQ(MakeEnterCommand(d.port, password, command), QString());
        EXPECT_EQ(d.stat("sessions"), 1);

        const quint32 now = TCrypt::ClockSeconds();
        const auto r = TzrlReader::CreateBin(command, toptRaiseErrorsImmediately);
        EXPECT_EQ(r->Address().Kind, addrBroadcastAnswer);
        EXPECT_TRUE(r->Sync());
        ASSERT_EQ(r->Count(), 1);
        EXPECT_EQ(r->GetCommandCode(0), 99);
        ASSERT_EQ(r->GetArgsCount(0), 2);
        EXPECT_LE(qAbs(qint64(r->GetArg(0, 0).toLongLong()) - qint64(now)), 5) << "master sync from the clock";
        EXPECT_EQ(r->GetArg(0, 1).toByteArray().size(), 8);

        d.send(command);
        EXPECT_TRUE(d.inLoader()) << password.toStdString();
        EXPECT_EQ(d.stat("entered"), 1);
    }
}

TEST(SecureEntry, WrongPasswordStaleSyncAndPlainCommandAreRefused)
{
    const QString right = QStringLiteral("right");
    Protected d(withPassword(right));
    QByteArray command;
    ASSERT_EQ(MakeEnterCommand(d.port, QStringLiteral("wrong"), command), QString());
    d.send(command);
    EXPECT_EQ(d.stat("refused"), 1);
    EXPECT_EQ(d.stat("badkey"), 1);

    // A sync handed out before the latest session no longer opens the device.
    quint32 first = 0, second = 0;
    ASSERT_EQ(OpenSession(d.port, first), QString());
    ASSERT_EQ(OpenSession(d.port, second), QString());
    EXPECT_NE(first, second);
    ASSERT_EQ(MakeCryptCommand(right, first, command), QString());
    d.send(command);
    EXPECT_EQ(d.stat("refused"), 2);
    EXPECT_EQ(d.stat("stale"), 1);

    d.send(PlainEnterCommand());
    EXPECT_EQ(d.stat("plainrefused"), 1);
    EXPECT_EQ(d.stat("loader"), 0) << "still in its working program";

    ASSERT_EQ(MakeEnterCommand(d.port, right, command), QString());
    d.send(command);
    EXPECT_TRUE(d.inLoader());
}

TEST(SecureSession, AnswerPickedOutOfTheLine)
{
    const struct
    {
        QStringList args;
        const char *error; // nullptr: a sync comes back
    } cases[] = {
        {{QStringLiteral("--reply-noise"), QStringLiteral("64")}, nullptr},
        {{QStringLiteral("--bad-crc-copies"), QStringLiteral("2")}, nullptr},
        {{QStringLiteral("--reply-noise"), QStringLiteral("9"), QStringLiteral("--bad-crc-copies"), QStringLiteral("1")},
         nullptr},
        {{QStringLiteral("--session-error"), QStringLiteral("3.17")}, "3.17"},
        {{QStringLiteral("--session-code"), QStringLiteral("98")}, "Ошибка при разборе ответа"},
        // A reader error ends the session with its message; so does a sync that is not a number.
        {{QStringLiteral("--session-body"), QStringLiteral("00")},
         "Ошибка при установлении защищенного соединения:  Ошибка Неверный формат пакета в позиции 7 пакета(D006"
         "00DD18BC): Неверный синхробит"},
        {{QStringLiteral("--session-body"), QStringLiteral("00A99BF00258")},
         "Ошибка при установлении защищенного соединения: синхропосылка устройства не является целым числом"},
    };
    for (const auto &c : cases) {
        const std::string name = c.args.join(QLatin1Char(' ')).toStdString();
        Protected d(withPassword(QStringLiteral("pw"), c.args));
        quint32 sync = 0;
        const QString err = OpenSession(d.port, sync);
        if (!c.error) {
            EXPECT_EQ(err, QString()) << name;
            EXPECT_NE(sync, 0u) << name;
            QByteArray command;
            ASSERT_EQ(MakeCryptCommand(QStringLiteral("pw"), sync, command), QString()) << name;
            d.send(command);
            EXPECT_TRUE(d.inLoader()) << name << ": the sync taken is the device's";
        } else {
            EXPECT_EQ(err.toStdString(), c.error) << name;
            EXPECT_EQ(sync, 0u) << name;
        }
    }
}

// A device that stays silent, or whose answers never check, costs the 5000 ms and no more.
class SecureSessionTimeout : public ::testing::TestWithParam<const char *>
{
};

TEST_P(SecureSessionTimeout, NoLinkAfterFiveSeconds)
{
    Protected d(withPassword(QStringLiteral("pw"), QString::fromLatin1(GetParam()).split(QLatin1Char(' '))));
    QByteArray command;
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(MakeEnterCommand(d.port, QStringLiteral("pw"), command), QStringLiteral("Нет связи с устройством"));
    const qint64 ms = t.elapsed();
    EXPECT_TRUE(command.isEmpty());
    EXPECT_GE(ms, kSessionWaitMs);
    EXPECT_LT(ms, kSessionWaitMs + 10000) << "the wait is bounded";
    EXPECT_EQ(d.stat("sessions"), 1) << "one request, no retries";
}

INSTANTIATE_TEST_SUITE_P(Faults, SecureSessionTimeout, ::testing::Values("--silent", "--bad-crc 1"),
                         [](const auto &info) { return info.index == 0 ? std::string("Silent") : std::string("BadCrc"); });

TEST(PacketScanner, NoiseRestartsAndBadCrc)
{
    QByteArray broken = kZ1;
    broken[6] = char(broken[6] ^ 0x01);
    const struct
    {
        const char *name;
        QByteArray stream;
        bool found;
        int dropped;
    } cases[] = {
        {"packet alone", kZ1, true, 0},
        {"noise first", QByteArray::fromHex("00117F9B1DFD") + kZ1, true, 0},
        {"a header cut short by the next", QByteArray::fromHex("D31234") + kZ1, true, 0},
        {"bad CRC, then a good packet", broken + kZ1, true, 1},
        {"bad CRC alone", broken, false, 1},
        {"no CRC yet", kZ1.left(5), false, 0},
    };
    for (const auto &c : cases) {
        TPacketScanner s;
        bool found = false;
        for (const char b : c.stream)
            if (!found && s.Feed(b))
                found = true;
        EXPECT_EQ(found, c.found) << c.name;
        if (c.found) {
            EXPECT_EQ(s.Packet().toHex().toStdString(), kZ1.toHex().toStdString()) << c.name;
        }
        EXPECT_EQ(s.Dropped(), c.dropped) << c.name;
    }
}
