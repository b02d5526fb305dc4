// Loader replies as bytes, with no port: what a whole reply says, how many bytes are still due while
// one arrives, and the TLV items it carries.
#include "uCrc16.h"
#include "uLoaderReply.h"
#include "uQtPrint.h"

#include <gtest/gtest.h>

namespace {

// Start byte, body and its check, high byte first; a body without 0x9B needs no doubling.
QByteArray Reply(const char *bodyHex)
{
    const QByteArray body = QByteArray::fromHex(bodyHex);
    const uint16_t crc = Crc16(body);
    return QByteArray(1, char(0x9B)) + body + QByteArray(1, char(crc >> 8)) + QByteArray(1, char(crc & 0xFF));
}

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

const char *KindName(TReplyKind k)
{
    switch (k) {
    case TReplyKind::Ok: return "Ok";
    case TReplyKind::NoAnswer: return "NoAnswer";
    case TReplyKind::BadStart: return "BadStart";
    case TReplyKind::Short: return "Short";
    case TReplyKind::BadCheck: return "BadCheck";
    case TReplyKind::InternalError: return "InternalError";
    case TReplyKind::DeviceError: return "DeviceError";
    case TReplyKind::Unreadable: return "Unreadable";
    }
    return "?";
}

} // namespace

TEST(LoaderReply, DecodeTellsWhatAWholeReplySays)
{
    QByteArray badCheck = Reply("003930");
    badCheck[badCheck.size() - 1] = char(badCheck[badCheck.size() - 1] ^ 1);
    struct
    {
        const char *name;
        QByteArray raw;
        int replyLen;
        TReplyKind kind;
        uint8_t code;
        const char *text;
    } cases[] = {
        {"silence", {}, 6, TReplyKind::NoAnswer, 0, "Устройство не отвечает"},
        {"noise first", Hex("55"), 6, TReplyKind::BadStart, 0x55, "Ошибка чтения из COM-порта"},
        {"ID reply", Reply("003930"), 6, TReplyKind::Ok, 0, ""},
        {"0x80 and 0xFF are success too", Reply("ff"), 4, TReplyKind::Ok, 0, ""},
        {"cut short", Reply("003930").left(4), 6, TReplyKind::Short, 0, "Ошибка чтения из COM-порта"},
        {"start byte alone", Hex("9b"), 0, TReplyKind::Short, 0, "Ошибка чтения из COM-порта"},
        {"wrong check", badCheck, 6, TReplyKind::BadCheck, 0, "Неверная контрольная сумма"},
        {"status and one byte", Hex("9b0012"), 0, TReplyKind::BadCheck, 0, "Неверная контрольная сумма"},
        // An error reply is shorter than the answer it stands for.
        {"coded error, short of the ID reply", Reply("1003"), 6, TReplyKind::DeviceError, 3, "Неверный пароль"},
        {"internal error", Reply("01"), 6, TReplyKind::InternalError, 0, "Внутренняя ошибка устройства"},
        {"0x10 without its code", Reply("10"), 4, TReplyKind::Unreadable, 0, "Ошибка при разборе ответа"},
        {"unknown status", Reply("423930"), 6, TReplyKind::Unreadable, 0, "Ошибка при разборе ответа"},
        {"doubled 0x9B in the data", Hex("9b009b9b30") + Reply("009b30").right(2), 6, TReplyKind::Ok, 0, ""},
    };
    for (const auto &c : cases) {
        const TLoaderReply r = DecodeReply(c.raw, c.replyLen);
        EXPECT_STREQ(KindName(r.kind), KindName(c.kind)) << c.name;
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_EQ(ReplyErrorText(r), QString::fromUtf8(c.text)) << c.name;
        if (c.kind == TReplyKind::Ok) {
            EXPECT_EQ(r.frame.size(), c.replyLen > 0 ? c.replyLen : 4) << c.name;
        }
    }
}

TEST(LoaderReply, BytesDueWhileAReplyArrives)
{
    struct
    {
        const char *name;
        QByteArray raw;
        TReplyRead read;
        int replyLen;
        int tlvCount;
        int due;
    } cases[] = {
        {"fixed: the rest in one read", Hex("9b"), TReplyRead::Fixed, 516, 0, 515},
        {"fixed: a doubled 0x9B counts once", Hex("9b009b9b"), TReplyRead::Fixed, 6, 0, 3},
        {"fixed: a lone 0x9B last waits for its partner", Hex("9b00309b"), TReplyRead::Fixed, 6, 0, 3},
        {"fixed: complete", Reply("003930"), TReplyRead::Fixed, 6, 0, 0},
        {"TLV: status, tag and length first", Hex("9b"), TReplyRead::TlvItems, 0, 2, 3},
        {"TLV: a value then the next tag and length", Hex("9b000104"), TReplyRead::TlvItems, 0, 2, 6},
        // The speed probe answered with its rate and an empty tag-4 item, then the check.
        {"TLV: empty item last", Hex("9b00010400c2010004"), TReplyRead::TlvItems, 0, 2, 1},
        {"TLV: empty item last, its length in", Hex("9b00010400c201000400"), TReplyRead::TlvItems, 0, 2, 2},
        {"TLV: empty item first", Hex("9b000300"), TReplyRead::TlvItems, 0, 2, 2},
        {"TLV: a doubled 0x9B inside a value", Hex("9b0004029b9b"), TReplyRead::TlvItems, 0, 1, 3},
        {"version text: up to its 0x00", Hex("9b004142"), TReplyRead::ZeroEnded, 0, 0, 1},
        {"version text: a 0x00 status is no end", Hex("9b00"), TReplyRead::ZeroEnded, 0, 0, 1},
        {"version text: the check after the 0x00", Hex("9b00414200"), TReplyRead::ZeroEnded, 0, 0, 2},
        {"until silence", Hex("9b00"), TReplyRead::UntilSilence, 0, 0, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReplyBytesDue(c.raw, c.read, c.replyLen, c.tlvCount), c.due) << c.name;
}

TEST(LoaderReply, TlvItemsSplitUpToTheCheck)
{
    struct
    {
        const char *name;
        QByteArray frame; // unstuffed, start byte to check
        bool ok;
        QVector<QByteArray> items; // tag byte, then value
    } cases[] = {
        {"rate and an empty speed item last", Reply("00010400c2010004 00"), true, {Hex("0100c20100"), Hex("04")}},
        {"accepted password as an empty item", Reply("000300"), true, {Hex("03")}},
        {"empty item in the middle", Reply("00040001020a0b"), true, {Hex("04"), Hex("010a0b")}},
        {"error item", Reply("00830101"), true, {Hex("8301")}},
        {"no items", Reply("00"), true, {}},
        {"a value running into the check", Reply("000105aabb"), false, {}},
        {"a lone tag before the check", Reply("0003"), false, {}},
    };
    for (const auto &c : cases) {
        TTlvCmdArray items;
        EXPECT_EQ(SplitTlvItems(c.frame, items), c.ok) << c.name;
        if (!c.ok)
            continue;
        ASSERT_EQ(items.size(), c.items.size()) << c.name;
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(QByteArray(1, char(items[i].tag)) + items[i].value, c.items[i]) << c.name << " item " << i;
    }
    // A hundred items are taken, one more is not.
    QByteArray hundred("00"), more;
    for (int i = 0; i < 100; ++i)
        hundred += "0400";
    more = hundred + "0400";
    TTlvCmdArray items;
    EXPECT_TRUE(SplitTlvItems(Reply(hundred.constData()), items));
    EXPECT_EQ(items.size(), 100);
    EXPECT_FALSE(SplitTlvItems(Reply(more.constData()), items));
}
