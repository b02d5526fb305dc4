// Frames, check values and the small texts of the loader line: pinned to published or quoted values.
#include "uCrc16.h"
#include "uProtocol.h"

#include <gtest/gtest.h>

TEST(LoaderFrames, CheckValues)
{
    EXPECT_EQ(Crc16(QByteArray("123456789")), 0x1A33);
    EXPECT_EQ(Crc16(QByteArray(1, '\x0E')), 0xD2AD);
    EXPECT_EQ(MakeFrame(QByteArray(1, '\x0E')), QByteArray::fromHex("9b0ed2ad"));
}

TEST(LoaderFrames, StuffingDoublesEvery9BAfterTheStart)
{
    // A body with 0x9B in it, and bodies whose check bytes come out as 0x9B.
    const QByteArray body = QByteArray::fromHex("8d9b00");
    const QByteArray frame = MakeFrame(body);
    EXPECT_EQ(frame.left(4), QByteArray::fromHex("9b8d9b9b"));
    EXPECT_EQ(UnstuffFrame(frame), QByteArray::fromHex("9b") + body + QByteArray::fromHex(QByteArray::number(Crc16(body), 16).rightJustified(4, '0')));
    int found = 0;
    for (int v = 0; v < 0x10000 && found < 2; ++v) {
        QByteArray b(2, '\0');
        b[0] = char(v >> 8);
        b[1] = char(v);
        const uint16_t crc = Crc16(b);
        if ((crc >> 8) != 0x9B && (crc & 0xFF) != 0x9B)
            continue;
        const QByteArray f = MakeFrame(b);
        EXPECT_EQ(f.count(char(0x9B)), 1 + 2 * (b.count(char(0x9B)) + ((crc >> 8) == 0x9B) + ((crc & 0xFF) == 0x9B)));
        EXPECT_EQ(UnstuffFrame(f).mid(1, 2), b);
        ++found;
    }
    EXPECT_EQ(found, 2);
    EXPECT_EQ(UnstuffedLength(QByteArray::fromHex("9b019b9b02")), 4);
    bool pending = false;
    EXPECT_EQ(UnstuffedLength(QByteArray::fromHex("9b019b"), &pending), 3);
    EXPECT_TRUE(pending);
}

TEST(LoaderFrames, VersionAndErrorTexts)
{
    struct
    {
        uint8_t v;
        const char *text;
    } versions[] = {{29, "2.9"}, {5, "0.5"}, {0, "0.0"}, {123, "12.3"}, {10, "1.0"}};
    for (auto c : versions)
        EXPECT_EQ(VersionToStr(c.v), QString::fromLatin1(c.text));
    struct
    {
        uint8_t code;
        const char *text;
    } errors[] = {
        {1, "Неподдерживаемый запрос"},
        {2, "Требуется пароль"},
        {3, "Неверный пароль"},
        {4, "Исчерпано количество попыток ввода пароля"},
        {10, "Устройство временно заблокировано. Повторите попытку через 10 секунд"},
        {11, "Устройство временно заблокировано. Повторите попытку через 1 секунд"},
        {39, "Устройство временно заблокировано. Повторите попытку через 29 секунд"},
        {40, "Неизвестная ошибка, код 0х28"},
        {0xAB, "Неизвестная ошибка, код 0хAB"},
    };
    for (auto c : errors)
        EXPECT_EQ(DeviceErrorText(c.code), QString::fromUtf8(c.text)) << int(c.code);
}

TEST(LoaderFrames, TlvItemsAndSpeeds)
{
    EXPECT_EQ(TTlvCmd::Create(4, QByteArray("ab")).ToBuf(), QByteArray("\x04\x02" "ab", 4));
    struct
    {
        QByteArray value;
        uint64_t expected;
    } values[] = {{QByteArray::fromHex("2a"), 0x2A},
                  {QByteArray::fromHex("0001"), 0x100},
                  {QByteArray::fromHex("00c20100"), 115200},
                  {QByteArray::fromHex("0102030405060708"), 0x0807060504030201ull},
                  {QByteArray::fromHex("010203"), ~uint64_t(0)},
                  {QByteArray(), ~uint64_t(0)}};
    for (const auto &c : values)
        EXPECT_EQ(TTlvCmd::Create(1, c.value).AsUInt(), c.expected);
    const TTlvCmdArray items{TTlvCmd::Create(2, QByteArray()), TTlvCmd::Create(0x81, QByteArray(1, '\x05'))};
    EXPECT_EQ(FindTlv(items, 1), 1);
    EXPECT_TRUE(items[1].IsError());
    EXPECT_EQ(FindTlv(items, 4), -1);
    EXPECT_EQ(SpeedIndex(4799), -1);
    EXPECT_EQ(SpeedIndex(4800), 0);
    EXPECT_EQ(SpeedIndex(200000), 5);
    EXPECT_EQ(SpeedIndex(5000000), 9);
}

TEST(LoaderFrames, RecordHashIsSha1ExtendedToThirtyTwoBytes)
{
    // SHA-1("abc") = a9993e36 4706816a ba3e2571 7850c26c 9cd0d89d
    const QByteArray h = RecordHash(QByteArray("abc"));
    EXPECT_EQ(h.toHex(), QByteArray("a9993e364706816aba3e25717850c26c9cd0d89d") + "a9993e364706816aba3e2571");
    TIdentAnswer a;
    a.R1 = 0x0102030405060708ull;
    a.R2 = 1;
    EXPECT_EQ(a.GetHash(), RecordHash(a.Bytes().left(16)));
    EXPECT_EQ(TIdentAnswer::FromBytes(a.Bytes()).R1, a.R1);
}

TEST(LoaderFrames, ExchangeBusyFlag)
{
    SetExchangeBusy(false);
    EXPECT_FALSE(TestAndSetExchangeBusy());
    EXPECT_TRUE(TestAndSetExchangeBusy());
    EXPECT_TRUE(IsExchangeBusy());
    SetExchangeBusy(false);
    EXPECT_FALSE(IsExchangeBusy());
}
