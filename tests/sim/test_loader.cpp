// devsim's loader model seen from a bare termios client: the frames on the wire, the line rules and
// the counters the client-side tests rely on.
#include "uDevsim.h"
#include "uRawLine.h"

#include <QCryptographicHash>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

QByteArray Le32(uint32_t v)
{
    QByteArray b;
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}

std::string Str(const QByteArray &b)
{
    return b.toHex(' ').toStdString();
}

struct TSimFixture : ::testing::Test {
    std::unique_ptr<TDevsim> sim;
    std::unique_ptr<TRawLine> line;

    void Start(const QStringList &args, unsigned baud = 9600, TDevsim::TTrace trace = TDevsim::NoTrace)
    {
        sim = std::make_unique<TDevsim>(QStringList{"loader"} + args, trace);
        ASSERT_TRUE(sim->ok()) << sim->error().toStdString();
        line = std::make_unique<TRawLine>(sim->path());
        ASSERT_TRUE(line->ok());
        ASSERT_TRUE(line->Set(baud));
    }
    // The reply body of one request; fails the test when no good frame came back.
    QByteArray Ask(const QByteArray &wire)
    {
        const QByteArray reply = line->Exchange(wire);
        QByteArray body;
        EXPECT_TRUE(ParseReply(reply, body)) << "reply: " << Str(reply);
        return body;
    }
};

// ---- request and reply frames -----------------------------------------------------------------

struct TFrameCase {
    const char *name;
    QStringList args;
    QByteArray request; // wire bytes
    QByteArray reply;   // wire bytes; empty = no reply
};

void PrintTo(const TFrameCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoaderFrames : public TSimFixture, public ::testing::WithParamInterface<TFrameCase> {};

TEST_P(LoaderFrames, ReplyOnTheWire)
{
    const TFrameCase &c = GetParam();
    Start(c.args);
    EXPECT_EQ(Str(line->Exchange(c.request)), Str(c.reply));
}

const TFrameCase kFrameCases[] = {
    // ID 1234 = D2 04; check values worked out by hand from the published CRC parameters.
    {"ShortId", {"--id", "1234"}, Hex("9B0CF2EF"), Hex("9B00D204DD32")},
    {"LongIdAsksForTheLongForm", {"--id", "0x12345"}, Frame(Hex("0C")), Frame(Hex("00FFFF"))},
    {"LongId", {"--id", "0x12345"}, Frame(Hex("8C")), Frame(Hex("0045230100"))},
    {"Versions", {"--id", "1234", "--loader-ver", "25", "--prog-ver", "10"}, Hex("9B0BD2042DC3"), Hex("9B00190AF652")},
    // 0x9B inside the ID is doubled in the request and in the reply.
    {"DoubledStartByte", {"--id", "0x9B9B"}, Frame(Hex("0C")), Frame(Hex("009B9B"))},
    {"VersionsForADoubledId", {"--id", "0x9B9B", "--loader-ver", "0x9B"}, Frame(Hex("0B9B9B")), Frame(Hex("009B0A"))},
    {"VersionsText", {"--id", "7", "--vers-text", "Версия 3.1"}, Frame(Hex("8B07000000")), Frame(Hex("00C2E5F0F1E8FF20332E3100"))},
    {"VersionsForAnotherId", {"--id", "7"}, Frame(Hex("0B0800")), {}},
    {"PlainPasswordRight", {"--id", "7", "--password", "777"}, Frame(Hex("8D07000000") + Le32(777)), Frame(Hex("00"))},
    {"PlainPasswordWrong", {"--id", "7", "--password", "777"}, Frame(Hex("8D07000000") + Le32(778)), Frame(Hex("1003"))},
    {"EmergencyPassword", {"--id", "7", "--password", "1", "--emergency-password", "2"}, Frame(Hex("8F07000000") + Le32(2)), Frame(Hex("00"))},
    {"BadCheckIsIgnored", {"--id", "7"}, Hex("9B0CF2EE"), {}},
    {"UnknownCommand", {"--id", "7"}, Frame(Hex("55")), Frame(Hex("1001"))},
    {"LeaveHasNoReply", {"--id", "7"}, Hex("9B0ED2AD"), {}},
};

INSTANTIATE_TEST_SUITE_P(Sim, LoaderFrames, ::testing::ValuesIn(kFrameCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- line rules ---------------------------------------------------------------------------------

TEST_F(TSimFixture, BytesAtAnotherRateAreNoise)
{
    Start({"--id", "1234"}, 19200, TDevsim::Trace);
    EXPECT_TRUE(line->Exchange(Frame(Hex("0C"))).isEmpty());
    EXPECT_EQ(sim->stat("frames"), 0);
    EXPECT_EQ(sim->stat("noise"), 1);

    ASSERT_TRUE(line->Set(9600));
    EXPECT_EQ(Str(Ask(Frame(Hex("0C")))), Str(Hex("00D204")));
    EXPECT_EQ(sim->stat("frames"), 1);
    EXPECT_EQ(sim->stat("cmd0C"), 1);
    EXPECT_EQ(sim->traceLines(),
              (QStringList{"NOISE 19200-1 9B 0C F2 EF", "RX 9600-1 9B 0C F2 EF", "TX 9600-1 9B 00 D2 04 DD 32"}));
}

TEST_F(TSimFixture, StopBitsCount)
{
    Start({"--id", "1234", "--line", "9600-8-N-2"});
    EXPECT_TRUE(line->Exchange(Frame(Hex("0C"))).isEmpty());
    ASSERT_TRUE(line->Set(9600, 2));
    Ask(Frame(Hex("0C")));
    EXPECT_EQ(sim->stat("noise"), 1);
    EXPECT_EQ(sim->stat("frames"), 1);
}

TEST_F(TSimFixture, ReplyHeardAtAnotherRateIsGarbage)
{
    Start({"--id", "1234", "--reply-delay", "300"});
    line->Write(Frame(Hex("0C")));
    QThread::msleep(100);
    ASSERT_TRUE(line->Set(19200));
    const QByteArray heard = line->Read(500);
    EXPECT_FALSE(heard.isEmpty());
    EXPECT_EQ(heard.indexOf(char(0x9B)), -1) << Str(heard);
}

// ---- speed negotiation ------------------------------------------------------------------------

TEST_F(TSimFixture, SpeedTestAtTheAgreedRateThenConfirm)
{
    Start({"--id", "7", "--max-baud", "57600"});
    // Proposal 115200 with an empty test item: the device answers its own highest rate and switches
    // to the smaller of the two.
    EXPECT_EQ(Str(Ask(TlvFrame(7, Hex("0104") + Le32(115200) + Hex("0400")))),
              Str(Hex("00") + Hex("0104") + Le32(57600) + Hex("040100")));
    ASSERT_TRUE(line->Set(57600));
    const QByteArray data = Hex("9B000102039B9BFF");
    EXPECT_EQ(Str(Ask(TlvFrame(7, Hex("0409") + Hex("01") + data))), Str(Hex("000408") + data));
    EXPECT_EQ(Str(Ask(TlvFrame(7, Hex("040102")))), Str(Hex("00040100")));
    QThread::msleep(1700);
    EXPECT_EQ(Str(Ask(Frame(Hex("0C")))), Str(Hex("000700")));
    EXPECT_EQ(sim->stat("fallbacks"), 0);
    EXPECT_EQ(sim->stat("baud"), 57600);
}

TEST_F(TSimFixture, FailedSpeedTestFallsBack)
{
    // The cable carries 19200 at most: the test frame at 57600 is noise, the device goes back.
    Start({"--id", "7", "--max-baud", "57600", "--line-limit", "19200"});
    Ask(TlvFrame(7, Hex("0104") + Le32(57600) + Hex("0400")));
    ASSERT_TRUE(line->Set(57600));
    EXPECT_TRUE(line->Exchange(TlvFrame(7, Hex("040201AA"))).isEmpty());
    QThread::msleep(1700);
    ASSERT_TRUE(line->Set(9600));
    EXPECT_EQ(Str(Ask(Frame(Hex("0C")))), Str(Hex("000700")));
    EXPECT_EQ(sim->stat("fallbacks"), 1);
    EXPECT_EQ(sim->stat("noise"), 1);
}

// ---- passwords --------------------------------------------------------------------------------

QByteArray HashedItem(bool emergency, uint32_t salt, uint32_t pass)
{
    const QByteArray digest = QCryptographicHash::hash(Le32(salt) + Le32(pass), QCryptographicHash::Sha1);
    return Hex("0319") + QByteArray(1, char(emergency ? 1 : 0)) + Le32(salt) + digest;
}

TEST_F(TSimFixture, HashedPassword)
{
    Start({"--id", "7", "--password", "123456", "--emergency-password", "42"});
    EXPECT_EQ(Str(Ask(TlvFrame(7, HashedItem(false, 0x9B000001, 123456)))), Str(Hex("00030100")));
    EXPECT_EQ(Str(Ask(TlvFrame(7, HashedItem(false, 5, 123457)))), Str(Hex("00830103")));
    EXPECT_EQ(Str(Ask(TlvFrame(7, HashedItem(true, 6, 42)))), Str(Hex("00030100")));
    EXPECT_EQ(sim->stat("passok"), 2);
    EXPECT_EQ(sim->stat("wrongpass"), 1);
}

TEST_F(TSimFixture, HashedPasswordUnsupported)
{
    Start({"--id", "7", "--password", "1", "--no-hashed-password"});
    EXPECT_EQ(Str(Ask(TlvFrame(7, HashedItem(false, 5, 1)))), Str(Hex("00830101")));
}

TEST_F(TSimFixture, LockOutCountsDown)
{
    Start({"--id", "7", "--password", "5", "--lock-after", "2", "--lock-seconds", "3"});
    const QByteArray wrong = Frame(Hex("8D07000000") + Le32(6));
    EXPECT_EQ(Str(Ask(wrong)), Str(Hex("1003")));
    EXPECT_EQ(Str(Ask(wrong)), Str(Hex("1003")));
    // Locked: even the right password gets the countdown code 10 + seconds left.
    const QByteArray locked = Ask(TlvFrame(7, HashedItem(false, 9, 5)));
    ASSERT_EQ(locked.size(), 4);
    EXPECT_EQ(Str(locked.left(3)), Str(Hex("008301")));
    EXPECT_GE(uint8_t(locked[3]), 11);
    EXPECT_LE(uint8_t(locked[3]), 13);
    QThread::msleep(3100);
    EXPECT_EQ(Str(Ask(Frame(Hex("8D07000000") + Le32(5)))), Str(Hex("00")));
}

// ---- faults -----------------------------------------------------------------------------------

TEST_F(TSimFixture, BadCheckThenGood)
{
    Start({"--id", "7", "--bad-crc", "1"});
    QByteArray body;
    EXPECT_FALSE(ParseReply(line->Exchange(Frame(Hex("0C"))), body));
    EXPECT_EQ(Str(Ask(Frame(Hex("0C")))), Str(Hex("000700")));
}

TEST_F(TSimFixture, FaultRatesSpoilReplies)
{
    for (const char *fault : {"--corrupt-rate", "--drop-rate"}) {
        Start({"--id", "7", fault, "1"});
        QByteArray body;
        const QByteArray reply = line->Exchange(Frame(Hex("0C")));
        EXPECT_FALSE(ParseReply(reply, body)) << fault << ": " << Str(reply);
        EXPECT_EQ(sim->stat("replies"), 1) << fault;
    }
}

TEST_F(TSimFixture, SilentAfterFrames)
{
    Start({"--id", "7", "--silent-after", "1"});
    Ask(Frame(Hex("0C")));
    EXPECT_TRUE(line->Exchange(Frame(Hex("0C"))).isEmpty());
    EXPECT_EQ(sim->stat("frames"), 2);
    EXPECT_EQ(sim->stat("unanswered"), 1);
}

TEST_F(TSimFixture, DevicesAnsweringTogetherCollide)
{
    Start({"--ids", "1,2"});
    QByteArray body;
    EXPECT_FALSE(ParseReply(line->Exchange(Frame(Hex("0C"))), body));
    EXPECT_EQ(Str(Ask(Frame(Hex("0B0200")))), Str(Hex("00190A")));
    EXPECT_EQ(sim->stat("collisions"), 1);
}

TEST_F(TSimFixture, LeaveAndExit)
{
    Start({"--id", "7", "--exit-on-leave"});
    line->Write(Hex("9B0ED2AD"));
    EXPECT_TRUE(sim->waitForExit());
    EXPECT_EQ(sim->exitCode(), 0);
}

} // namespace
