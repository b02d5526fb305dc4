// Protocol 2.0 data text and frame of the password command sent during programming-mode entry.
#include "uFrame20.h"
#include "uUniPacketBuilder.h"
#include "uzrlArgs.h"

#include <QPointF>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(UniPacketBuilder, DataText)
{
    const struct {
        const char *name;
        std::function<void(TUniPacketBuilder &)> build;
        const char *data;
    } cases[] = {
        {"register 501", [](auto &b) { b.AddReg(QStringLiteral("501")); }, "MQ501"},
        {"register as number", [](auto &b) { b.AddReg(501); }, "MQ501"},
        {"negative code", [](auto &b) { b.AddReg(zrlReg({-3})); }, "MR3"},
        {"forced prefix", [](auto &b) { b.AddReg(7, pr20, u'L'); }, "ML7"},
        // A non-positive element skips fields; skips left at the end are dropped.
        {"register fields", [](auto &b) { b.AddReg(QStringLiteral("872.2.-3.5.0")); }, "MQ872@2G@5"},
        {"password", [](auto &b) { b.AddReg(501); b.AddNum(QStringLiteral("1234")); }, "MQ501A1234"},
        {"skip 12", [](auto &b) { b.AddSkip(12); b.AddNum(3); }, "MOEA3"},
        {"skip 11", [](auto &b) { b.AddSkip(11); b.AddNum(3); }, "MOA3"},
        {"skip 1 and 22", [](auto &b) { b.AddNum(zrlNull()); b.AddNum(1); b.AddSkip(22); b.AddNum(2); }, "MEA1OOA2"},
        {"skip kinds", [](auto &b) { b.AddNum(zrlSkip(3)); b.AddNum(1); }, "MGA1"},
        {"register drops pending skips", [](auto &b) { b.AddSkip(2); b.AddReg(5); }, "MQ5"},
        {"numbers", [](auto &b) {
             b.AddNum(QStringLiteral("12.50"));
             b.AddNum(1000);
             b.AddNum(100);
             b.AddNum(0.5);
             b.AddNum(-25);
             b.AddNum(zrlCurr(1.5));
             b.AddNum(QStringLiteral("0,25"));
             b.AddNum(QStringLiteral("1.5e3"));
             b.AddNum(QStringLiteral("007"));
             b.AddNum(1e-7);
             b.AddNum(quint64(18000000000000000000ull));
             b.AddNum(0);
         },
         "MA1250D2A1C3A100A5D1B25A15D1A25D2A15C2A7A1D7A18C18A0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TUniPacketBuilder b('M');
        c.build(b);
        EXPECT_EQ(b.DataText(), QByteArray(c.data));
    }
}

TEST(UniPacketBuilder, CommandCharacters)
{
    EXPECT_EQ(TUniPacketBuilder(0).DataText(), QByteArray());
    EXPECT_EQ(TUniPacketBuilder('W').DataText(), QByteArray("W"));
    EXPECT_EQ(TUniPacketBuilder(0x4C51).DataText(), QByteArray("LQ"));
}

TEST(UniPacketBuilder, RefusesWhatIsNoNumber)
{
    TUniPacketBuilder b('M');
    try {
        b.AddNum(QVariant(QPointF(1, 2)));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Ошибка при сборке пакета: неизвестный тип аргумента \"QPointF\""));
    }
    EXPECT_THROW(b.AddNum(true), std::runtime_error);
    for (const char *text : {"", "abc", "1.2.3", "1e", "--1", "1 2"})
        EXPECT_THROW(b.AddNum(QString::fromLatin1(text)), std::runtime_error) << text;
    EXPECT_THROW(b.AddReg(QStringLiteral("501.x")), std::runtime_error);
    EXPECT_EQ(b.DataText(), QByteArray("M"));
}

TEST(Frame20, AddressIdAndNoAddressForms)
{
    const struct {
        const char *data;
        quint32 addr;
        quint64 id;
        const char *frame;
    } cases[] = {
        // The fixed W1 command of the entry series: data W??, no address.
        {"W??", 0, 0, "7F0257283F403F40030354"},
        {"1", 15, 0, "7F022F50314E03035D"},
        {"1", 16, 0, "7F07215E314E030353"},
        {"1", 30, 0, "7F072F50314E03035D"},
        {"1", 225, 0, "7F142F50314E03035D"},
        {"1", 226, 0, "7F02314E030372"},
        {"1", 0, 0, "7F02314E030372"},
        {"8", 7, 1234567, "7F025E21304F304F304F314E324D334C344B354A364937483847030365"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.frame);
        EXPECT_EQ(Frame20Packet(c.data, c.addr, c.id), hex(c.frame));
    }
    EXPECT_EQ(Frame20Check(hex("7F0257283F40")), 0);
}

TEST(UniPacketBuilder, PasswordPacketAndAddressForms)
{
    TUniPacketBuilder b('M');
    b.AddReg(501);
    b.AddNum(QStringLiteral("1234"));
    b.addr = TzrlAddress::Create(1234567, 1, addrID);
    EXPECT_EQ(b.Packet(), hex("7F025E21304F304F304F314E324D334C344B354A364937484D32512E354A304F314E413E314E"
                              "324D334C344B030370"));
    const struct {
        TzrlAddress addr;
        QByteArray expected;
    } forms[] = {
        {TzrlAddress::Create(0, 2, addrBroadcastNoAnswer), Frame20Packet("MQ501A1234", 0, 0)},
        {TzrlAddress::Create(-1, 1, _addrAuto), Frame20Packet("MQ501A1234", 0, 0)},
        {TzrlAddress::Create(17, 0, addrSimple), Frame20Packet("MQ501A1234", 17, 0)},
        {TzrlAddress::Create(225, 0, addrMissed), Frame20Packet("MQ501A1234", 225, 0)},
        {TzrlAddress::Create(300, 0, addrSimple), Frame20Packet("MQ501A1234", 0, 0)},
    };
    for (const auto &f : forms) {
        b.addr = f.addr;
        EXPECT_EQ(b.Packet(), f.expected) << int(f.addr.Kind) << " " << f.addr.Addr;
    }
}

} // namespace
