// The item-building rule and the named sequences held against the encoders of the protocols they
// belong to.
#include "uCrcModbus.h"
#include "uEnterItems.h"
#include "uFrame20.h"
#include "uLoaderFrames.h"
#include "uSecureConnection.h"

#include <gtest/gtest.h>

TEST(EnterItems, CommandTextIsCharactersOrHexPairs)
{
    struct
    {
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"FB", QByteArray::fromHex("FB")},                   // two characters: hexadecimal
        {"FBC", QByteArray("FBC")},                          // three without a space: characters
        {"_UPDATE\r", QByteArray("_UPDATE\r")},              // a control character is a character too
        {"7F 02", QByteArray::fromHex("7F02")},              // a space: hexadecimal
        {"7F 02 5", QByteArray::fromHex("7F02")},            // a half pair at the end is dropped
        {QString::fromUtf8("Пуск"), QByteArray("\xCF\xF3\xF1\xEA")}, // characters go out in code page 1251
        {"", QByteArray()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EnterCmdFromText(c.text).toHex(' '), c.bytes.toHex(' ')) << c.text.toStdString();
    EXPECT_THROW((void)EnterCmdFromText("7F 0G"), std::runtime_error);
}

TEST(EnterItems, NamedSequencesAreWhatTheirProtocolsMake)
{
    // 2.0 packets without an address around their data texts.
    EXPECT_EQ(EnterCommandBytes("W1"), Frame20Packet("W?" "?", 0, 0));
    EXPECT_EQ(EnterCommandBytes("W2"), Frame20Packet("W?" "?>", 0, 0));
    EXPECT_EQ(EnterCommandBytes("W3"), Frame20Packet("W?" "??", 0, 0));
    // Loader frames.
    EXPECT_EQ(EnterCommandBytes("L1"), MakeFrame(QByteArray::fromHex("8101")));
    EXPECT_EQ(EnterCommandBytes("L2"), MakeFrame(QByteArray::fromHex("FFFFFF") + QByteArray(15, '\0')));
    // Device packets and Modbus frames check to zero over their own CRC; Z1 is the plain switch.
    for (const char *name : {"Z1", "Z2", "Z3", "M1", "M2"}) {
        const QByteArray b = EnterCommandBytes(name);
        EXPECT_EQ(CrcModbus(b, 0, b.size()), 0) << name;
    }
    EXPECT_EQ(EnterCommandBytes("Z1"), PlainEnterCommand());
    EXPECT_EQ(EnterCommandBytes("T1"), QByteArray("_SET_UPDATE_SOFTWARE_MODE_", 27));
    EXPECT_EQ(EnterCommandBytes("T2"), QByteArray("_SET_UPDATE_SOFTWARE_MODE_"));
    EXPECT_TRUE(EnterCommandBytes("Q9").isEmpty());
}

TEST(EnterItems, PasswordPacketInTheIdForm)
{
    // "M", register 501, the number: each character followed by its 7-bit complement, after "^" and the ID.
    const QByteArray p = TEnter20PassItem::PassPacket(777, "1234", 501);
    EXPECT_EQ(p, Frame20Packet("MQ501A1234", 0, 777));
    EXPECT_EQ(TEnter20PassItem::PassPacket(777, "1234", 511), Frame20Packet("MQ511A1234", 0, 777));
}
