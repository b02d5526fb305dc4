// The wire form of protocol 2.0, pinned byte for byte: framing, the check byte, reply completeness
// and decoding, refusal codes and the extended value groups.
#include "uProto20.h"
#include "uProto20Packet.h"
#include "uReplyExercise.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

} // namespace

TEST(Proto20Frame, AddressAndIdForms)
{
    struct Case
    {
        int addr;
        uint64_t id;
        const char *head; // bytes before the data characters
    } cases[] = {
        {1, 0, "7f02215e"},
        {15, 0, "7f022f50"},
        {16, 0, "7f07215e"},
        {30, 0, "7f072f50"},
        {31, 0, "7f08215e"},
        {225, 0, "7f142f50"},
        {226, 0, "7f02"},
        {0, 0, "7f02"},
        {-3, 0, "7f02"},
        // The ID form wins over an address: "^" and ten digits.
        {5, 1234, "7f025e21304f304f304f304f304f304f314e324d334c344b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.addr);
        const QByteArray p = TProto20::FinalizePacket("1", c.addr, c.id);
        const QByteArray head = hex(c.head);
        ASSERT_TRUE(p.startsWith(head)) << p.toHex().toStdString();
        EXPECT_EQ(p.mid(head.size()).left(2), hex("314e")); // '1' and its complement
        EXPECT_EQ(p.size(), head.size() + 2 + 3);
        EXPECT_EQ(p.right(3).left(2), hex("0303"));
    }
}

TEST(Proto20Frame, CheckByteCoversCharactersAndOneEtx)
{
    // Address 1, data "N0": 0x21 ^ 'N' ^ '0' ^ 0x03, OR 0x40.
    const QByteArray p = TProto20::FinalizePacket("N0", 1, 0);
    EXPECT_EQ(p, hex("7f02215e4e31304f0303") + char((0x21 ^ 0x4E ^ 0x30 ^ 0x03) | 0x40));
    EXPECT_EQ(TProto20::CalcCRC(p), uint8_t(p.back()));
    // No-address form: the first data character is at offset 2.
    const QByteArray w = TProto20::FinalizePacket("W1?", 0, 0);
    EXPECT_EQ(w, hex("7f025728314e3f400303") + char(('W' ^ '1' ^ '?' ^ 0x03) | 0x40));
}

TEST(Proto20Frame, ReplyCompleteness)
{
    const QByteArray good = hex("7f02") + QByteArray("1N0O0O") + hex("0303") + char(('1' ^ '0' ^ '0' ^ 3) | 0x40);
    struct Case
    {
        QByteArray rx;
        bool complete;
    } cases[] = {
        {hex("06"), true},
        {hex("15"), true},
        {hex("18"), true},
        {hex("7f06"), true},
        {hex("7f18"), true},
        {hex("07"), false},
        {hex("0606"), false},
        {good, true},
        {good.mid(1), true}, // without the leading 0x7F the check is computed as if it were there
        {good.left(good.size() - 1), false},
        {good.left(good.size() - 1) + char(good.back() ^ 1), false}, // wrong check byte
        {QByteArray(), false},
        // Damage the check byte cannot see: bit 6 of a character is forced in the check, and the
        // complements are not in it at all. Only the complement pairs and the header show it.
        {hex("7f02") + QByteArray("1N0Op0") + hex("0303") + char(('1' ^ '0' ^ 'p' ^ 3) | 0x40), false},
        {hex("7f02") + QByteArray("1N0O0o") + hex("0303") + good.back(), false},
        {hex("7f03") + QByteArray("1N0O0O") + hex("0303") + good.back(), false},
        {hex("7f02") + QByteArray("1N0O") + char(0xB0) + char(0xCF) + hex("0303") + char(('1' ^ '0' ^ 0xB0 ^ 3) | 0x40),
         false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(p20::IsReplyComplete(c.rx), c.complete) << c.rx.toHex().toStdString();
}

TEST(Proto20Frame, ReplyDecoding)
{
    struct Case
    {
        QByteArray rx;
        int code;
        int dev;
        const char *data;
    } cases[] = {
        {hex("06"), 0, 0, ""},
        {hex("7f06"), 0, 0, ""},
        {hex("15"), -4, 21, ""},
        {hex("7f18"), -4, 24, ""},
        {hex("41"), -2, 0, ""},
        {QByteArray(), -1, 0, ""},
        {hex("7f02") + "1N2M" + hex("0303") + "x", 0, 0, "12"},
        {hex("02") + "1N2M" + hex("0303") + "x", 0, 0, "12"},
        {hex("7f02") + "1N2" + hex("0303") + "x", -2, 0, ""}, // odd: a character without its complement
        {hex("7f020303") + "x", 0, 0, ""},
        {hex("7f0303") + "x", -2, 0, ""},
        {hex("7f02") + "1N2L" + hex("0303") + "x", -2, 0, ""}, // a complement that does not match
        {hex("7f02") + "1N2M" + hex("0304") + "x", -2, 0, ""},
    };
    for (const Case &c : cases) {
        QByteArray data;
        const TErrCode e = p20::DecodeReply(c.rx, data);
        EXPECT_EQ(e.fCode, c.code) << c.rx.toHex().toStdString();
        EXPECT_EQ(e.DevCode(), c.dev) << c.rx.toHex().toStdString();
        EXPECT_EQ(data.toStdString(), c.data);
    }
}

// A complete reply that names another code than the one asked is a late answer to an earlier
// request; replies that name nothing cannot be told apart and are left to the guard time.
TEST(Proto20Frame, RepliesToOtherRequests)
{
    auto reply = [](const QByteArray &data) { return TProto20::FinalizePacket(data, 0, 0); };
    struct Case
    {
        const char *sent;
        QByteArray rx;
        bool foreign;
    } cases[] = {
        {"N<", reply("<1234"), false},
        {"N<", reply(">1234"), true},  // the answer to 0x3E
        {"N^x", reply("^x12"), false}, // 0xA6 echoes "^x"
        {"N^x", reply("^y12"), true},
        {"N^x", reply("x12"), true},
        {"N<", reply(""), false},      // no code to tell: the value parser refuses it
        {"N<", hex("06"), false},
        {"N", reply("012<"), false},
        {"N", reply("^x"), true},      // the extended list
        {"N^", reply("^x"), false},
        {"N^", reply("012"), true},
        {"LQ673", reply("Q673A10000"), false},
        {"LQ673", reply("Q601A5"), true},
        {"LQ673", reply("Q6730A5"), true},
        {"LQ673", reply("S673A9"), false},
        {"LQ673", reply("S601A9"), true},
        {"LQ673", reply("T9"), false},
        {"LR3", reply("Q900A5"), false}, // the third extended parameter, whatever its code
        {"LR3", reply("R3A5"), false},
        {"LR3", reply("R2A5"), true},
        {"MQ443A1", hex("06"), false},
        {"MQ443A1", reply("S443A7"), false},
        {"MQ443A1", reply("S501A6"), true},
        {"MQ443A1", reply("Q443A1"), true}, // a write is never answered with a value
        {"6", reply("000000123456000000654321"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(p20::IsForeignReply(c.sent, c.rx), c.foreign) << c.sent << " " << c.rx.toHex().toStdString();
}

TEST(Proto20Frame, RefusalCodeArithmetic)
{
    struct Case
    {
        const char *data;
        int code; // fCode
        int dev;  // device code when fCode is -4
    } cases[] = {
        {"S501A201", -4, -301},
        {"S1006A7", -4, -107},
        {"S123A5Q", -4, -105},
        {"S12A13R4", -4, -113},
        {"SA312", -4, -412},
        {"T9", -4, -209},
        {"T15", -4, -215},
        {"T", 0, 0},      // one character: not a refusal
        {"Tx", -5, 0},
        {"S501", -5, 0},  // no "A"
        {"S501AQ", -5, 0},
        {"T99999999999", -5, 0},
    };
    for (const Case &c : cases) {
        TErrCode e;
        const bool refusal = p20::ParseExRefusal(c.data, e);
        EXPECT_EQ(refusal, c.code != 0) << c.data;
        if (refusal) {
            EXPECT_EQ(e.fCode, c.code) << c.data;
            EXPECT_EQ(e.DevCode(), c.dev) << c.data;
        }
    }
}

TEST(Proto20ExValue, WrittenGroups)
{
    struct Case
    {
        const char *value;
        const char *groups; // nullptr: refused
    } cases[] = {
        {"0.5", "A5D1"},     {"12.50", "A1250D2"}, {"1000", "A1C3"},   {"100", "A100"},
        {"-3", "B3"},        {"0", "A0"},          {"0.000", "A0"},    {"007", "A7"},
        {"1,5", "A15D1"},    {"1.5E3", "A15C2"},   {"5e-20", "A5D20"}, {"-0.05", "B5D2"},
        {"10.000", "A1C1"},  {"12000000", "A12C6"}, {"1|2.5|-7", "A1A25D1B7"},
        {"", nullptr},       {"abc", nullptr},      {"1.2.3", nullptr}, {"1|", nullptr},
        {"--1", nullptr},    {"1E", nullptr},
    };
    for (const Case &c : cases) {
        QByteArray data;
        const bool ok = TProto20::Build_WriteParamEx(708, c.value, data);
        EXPECT_EQ(ok, c.groups != nullptr) << c.value;
        if (ok && c.groups) {
            EXPECT_EQ(data.toStdString(), std::string("MQ708") + c.groups) << c.value;
        }
    }
}

TEST(Proto20ExValue, ReadGroups)
{
    struct Case
    {
        const char *data;
        int fCode;
        int code;
        const char *value;
    } cases[] = {
        {"Q708A5D1", 0, 708, "0.5"},
        {"Q708A1250D2", 0, 708, "12.50"},
        {"Q708A1C3", 0, 708, "1000"},
        {"Q708A100", 0, 708, "100"},
        {"Q5B3", 0, 5, "-3"},
        {"Q708A5D3", 0, 708, "0.005"},
        {"Q708A12345D2", 0, 708, "123.45"},
        {"Q708", 0, 708, "0"},
        {"Q900E", 0, 900, "0"},
        {"Q900G", 0, 900, "0|0|0"},
        {"Q900FA7", 0, 900, "0|0|7"},
        {"Q900O", 0, 900, "0|0|0|0|0|0|0|0|0|0|0"},
        {"R3A1", 0, -3, "1"},
        {"Q1A5C20", 0, 1, "5E20"},
        {"Q1A5D20", 0, 1, "5E-20"},
        {"Q1A12345678901234", 0, 1, "12345678901234"},
        {"Q1A1C13", 0, 1, "10000000000000"},
        {"Q1A1C14", 0, 1, "1E14"},
        {"Q1A1D13", 0, 1, "0.0000000000001"},
        {"Q1A1D14", 0, 1, "1E-14"},
        {"T9", -4, 0, ""},
        {"S708A7", -4, 0, ""},
        {"Q708A", -5, 0, ""},
        {"Q708AD1", -5, 0, ""},
        {"Q708A1C", -5, 0, ""},
        {"Q708X", -5, 0, ""},
        {"QA1", -5, 0, ""},
        {"X708A1", -5, 0, ""},
        {"", -5, 0, ""},
    };
    for (const Case &c : cases) {
        int code = 0;
        QString value;
        const TErrCode e = TProto20::Translate_ReadParamEx(c.data, code, value);
        EXPECT_EQ(e.fCode, c.fCode) << c.data;
        if (e.IsOk()) {
            EXPECT_EQ(code, c.code) << c.data;
            EXPECT_EQ(value.toStdString(), c.value) << c.data;
        }
    }
}

TEST(Proto20ExValue, WrittenValuesReadBackAsWritten)
{
    for (const char *v : {"0.5", "12.50", "1000", "100", "-3", "0", "1|2.5|-7", "-0.05", "123456.789"}) {
        QByteArray data;
        ASSERT_TRUE(TProto20::Build_WriteParamEx(1, v, data)) << v;
        int code = 0;
        QString back;
        ASSERT_TRUE(TProto20::Translate_ReadParamEx("Q" + data.mid(2), code, back).IsOk()) << v;
        EXPECT_EQ(back.toStdString(), v);
    }
}

TEST(Proto20ExValue, ParamCodeText)
{
    EXPECT_EQ(TProto20::ParCodeToStr(75).toStdString(), "0x4B");
    EXPECT_EQ(TProto20::ParCodeToStr(48).toStdString(), "0x30");
    EXPECT_EQ(TProto20::ParCodeToStr(139).toStdString(), "0x8B");
    EXPECT_EQ(TProto20::ParCodeToStr(673).toStdString(), "673");
    EXPECT_EQ(TProto20::ParCodeToStr(47).toStdString(), "47");
    EXPECT_EQ(TProto20::Build_WriteParam(94, "1"), QByteArray("O^01"));
    EXPECT_EQ(TProto20::Build_WriteParam(93, "1"), QByteArray("O]1"));
}

// Bounded random input for the reply decoder and the value parser, run in every test run under the
// sanitizers: nothing may crash, hang or read out of bounds, and what decodes must be consistent.
TEST(Proto20Fuzz, DecoderAndValueParserTakeAnyBytes)
{
    std::mt19937 rng(20240611);
    const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789|^.-";
    for (int round = 0; round < 20000; ++round) {
        QByteArray rx;
        const int n = int(rng() % 48);
        const bool structured = rng() % 2;
        for (int i = 0; i < n; ++i)
            rx.append(structured ? alphabet[int(rng() % alphabet.size())] : char(rng()));
        if (structured && rng() % 2)
            rx = TProto20::FinalizePacket(rx, 0, 0);
        const QString problem = ExerciseReply(kExerciseSent[rng() % std::size(kExerciseSent)], rx);
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
        QByteArray data;
        (void)p20::DecodeReply(rx, data);
        int code = 0;
        QString value;
        const TErrCode t = TProto20::Translate_ReadParamEx(structured ? rx : data, code, value);
        EXPECT_TRUE(t.IsOk() || t.fCode == -4 || t.fCode == -5);
        TErrCode r;
        (void)p20::ParseExRefusal(rx, r);
        QByteArray groups;
        (void)p20::BuildExValue(QString::fromLatin1(rx), groups);
    }
}
