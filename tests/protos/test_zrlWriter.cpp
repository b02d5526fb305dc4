// Packet writer: example packets, argument texts, skips, address forms, the length limit and the
// two failure policies.
#include "uzrlArgs.h"
#include "uzrlErrors.h"
#include "uzrlPacket.h"
#include "uzrlWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

template <class E>
void expectError(const std::function<void()> &call, const QString &message)
{
    try {
        call();
        ADD_FAILURE() << "no error, expected " << message.toStdString();
    } catch (const E &e) {
        EXPECT_EQ(e.Message(), message);
    }
}

TEST(ZrlWriter, ExamplePackets)
{
    TzrlWriter w(TzrlOptions(), 175);
    ASSERT_TRUE(w.SetAddress(0, 1, addrBroadcastAnswer));
    ASSERT_TRUE(w.SetSync(true));
    ASSERT_TRUE(w.WriteCommand(99));
    EXPECT_EQ(w.GetBuf(true, true), hex("D00700A99D5B5F"));
    EXPECT_EQ(w.GetBuf(false, true), QByteArray("D00700A99D0000"));
    EXPECT_EQ(w.BytesLength(), 7);

    w.Init(TzrlOptions(), 175);
    ASSERT_TRUE(w.SetAddress(0, 1, addrBroadcastNoAnswer));
    ASSERT_TRUE(w.WriteCommand(100));
    EXPECT_EQ(w.GetBuf(true, true), hex("D0070A100D08A1"));

    w.Init(TzrlOptions(), 175);
    ASSERT_TRUE(w.SetAddress(-1, 0, _addrAuto));
    ASSERT_TRUE(w.SetSync(false));
    ASSERT_TRUE(w.WriteCommand(29));
    ASSERT_TRUE(w.WriteCommand(2, {zrlReg({872}), 3}));
    EXPECT_EQ(w.GetBuf(true, true), hex("D01300B29C02AE872EA3DD9137"));
    EXPECT_EQ(w.Count(), 2);

    TzrlWriter info(toptInfoOnly, 122);
    ASSERT_TRUE(info.WriteCommand(100));
    EXPECT_EQ(info.GetBuf(true, true), hex("100D"));
    EXPECT_EQ(info.GetBuf(false, false), QByteArray("100"));
    EXPECT_EQ(info.GetBuf(false, true), QByteArray("100D"));
    expectError<EzrlError>([&] { (void)info.GetBuf(true, false); },
                           QStringLiteral("В бинарный буфер можно преобразовать только четное число символов"));
}

TEST(ZrlWriter, ArgumentTexts)
{
    const struct {
        const char *name;
        QVariant arg;
        const char *text;
    } cases[] = {
        {"1000", 1000, "A1E3"},
        {"100", 100, "A100"},
        {"-25", -25, "B25"},
        {"0", 0, "A0"},
        {"12000", 12000, "A12E3"},
        {"-120 as int8", QVariant::fromValue(qint8(-120)), "B120"},
        {"true", true, "B1"},
        {"false", false, "A0"},
        {"uint32 max", QVariant(quint32(4294967295u)), "A4294967295"},
        {"int64 min", QVariant(std::numeric_limits<qint64>::min()), "B9223372036854775808"},
        {"uint64 max", QVariant(std::numeric_limits<quint64>::max()), "A18446744073709551615"},
        {"uint64 round", QVariant(quint64(10000000000000000000ull)), "A1E19"},
        {"currency 1.5", zrlCurr(1.5), "A15F1"},
        {"currency 10", zrlCurr(10), "A10"},
        {"currency 0.0001", zrlCurr(0.0001), "A1F4"},
        {"currency -2.25", zrlCurr(-2.25), "B225F2"},
        {"currency 1000", zrlCurr(1000), "A1E3"},
        {"double 0.5", 0.5, "A5F1"},
        {"double 2345.5", 2345.5, "A23455F1"},
        {"double 100", 100.0, "A1E2"},
        {"double 1/3, all 15 digits", 1.0 / 3, "A333333333333333F15"},
        {"double -1e-20", -1e-20, "B1F20"},
        {"double 1.5e300", 1.5e300, "A15E299"},
        {"double 0", 0.0, "A0"},
        {"float 0.5", 0.5f, "A5F1"},
        {"register", zrlReg({872, -2, 5}), "AE872E2F5E"},
        {"register code 0", zrlReg({0}), "AE0E"},
        {"error", zrlErr({3, 17}), "AF3E17E"},
        {"string 1 2 3", QVariant(QByteArray("\x01\x02\x03", 3)), "BF00258003"},
        {"string two bytes", QVariant(QByteArray("\xFF\xFF", 2)), "BF65535"},
        {"empty string", QVariant(QByteArray()), "BF"},
        {"text in code page 1251", QVariant(QStringLiteral("Ая")), "BF49407"},
        {"bytes write nothing", QVariant::fromValue(TzrlBytes{1, 2}), ""},
        {"words write nothing", QVariant::fromValue(TzrlWords{1, 2}), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TzrlWriter w(toptInfoOnly, 122);
        ASSERT_TRUE(w.WriteCommand(7));
        ASSERT_TRUE(w.WriteArg(c.arg));
        EXPECT_EQ(w.GetBuf(false, false), "7" + QByteArray(c.text));
    }
}

TEST(ZrlWriter, Skips)
{
    const struct {
        const char *name;
        QVariantList args;
        const char *text;
    } cases[] = {
        {"one skip", {zrlNull(), 3}, "5CA3"},
        {"three skips", {zrlSkip(3), 3}, "5C3A3"},
        {"skips add up", {zrlNull(), zrlSkip(2), 3}, "5C3A3"},
        {"skip at the end", {1, zrlSkip(3)}, "5A1"},
        {"bytes between keep the skip", {zrlNull(), QVariant::fromValue(TzrlBytes{1}), 3}, "5CA3"},
        // The receiving side takes at most 100 per skip field.
        {"150 skips", {zrlSkip(100), zrlSkip(50), 3}, "5C100C50A3"},
        {"101 skips", {zrlSkip(100), zrlNull(), 3}, "5C100CA3"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TzrlWriter w(toptInfoOnly, 122);
        ASSERT_TRUE(w.WriteCommand(5, c.args));
        EXPECT_EQ(w.GetBuf(false, false), QByteArray(c.text));
    }
    // A new command drops the skips left over from the last one.
    TzrlWriter w(toptInfoOnly, 122);
    ASSERT_TRUE(w.WriteCommand(1, {zrlNull()}));
    EXPECT_EQ(w.PendingSkips(), 1);
    ASSERT_TRUE(w.WriteCommand(2, {4}));
    EXPECT_EQ(w.GetBuf(false, false), QByteArray("1C02A4"));
}

TEST(ZrlWriter, AddressForms)
{
    const struct {
        TzrlAddress addr;
        const char *text;
    } cases[] = {
        {{0, 1, addrBroadcastNoAnswer}, "0"},
        {{0, 2, addrBroadcastNoAnswer}, "0E2"},
        {{0, 1, addrBroadcastAnswer}, "00"},
        {{0, 3, addrBroadcastAnswer}, "00E3"},
        {{17, 0, addrSimple}, "17"},
        {{4294967295u, 0, addrSimple}, "4294967295"},
        {{123456, 1, addrID}, "0123456"},
        {{123456, 12, addrID}, "0123456E12"},
        {{0, 0, addrMissed}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TzrlWriter w(TzrlOptions(), 175);
        ASSERT_TRUE(w.SetAddress(c.addr));
        ASSERT_TRUE(w.WriteCommand(1));
        const QByteArray body = QByteArray(c.text) + "A1";
        EXPECT_EQ(w.GetBuf(false, true), zrlFramePacket(zrlTerminate(body), false));
    }
    TzrlWriter w(TzrlOptions(), 175);
    expectError<EzrlInvalidArgType>([&] { (void)w.SetAddress(5, 1, addrSimple); },
                                     QStringLiteral("В простом адресе номер устройства недопустим и должен быть равен 0"));
}

// The running length must be the exact length of the finished packet after every operation:
// the limit is checked against it.
TEST(ZrlWriter, RunningLengthIsExact)
{
    for (TzrlOptions opt : {TzrlOptions(), TzrlOptions(toptInfoOnly)}) {
        TzrlWriter w(opt, 999);
        const auto check = [&](const char *step) {
            EXPECT_EQ(w.CurrentLength(), w.GetBuf(false, true).size()) << step;
            EXPECT_EQ(w.BytesLength(), w.GetBuf(true, true).size()) << step;
        };
        check("empty");
        if (!opt.testFlag(toptInfoOnly)) {
            ASSERT_TRUE(w.SetAddress(123456, 2, addrID));
            check("address");
            ASSERT_TRUE(w.SetSync(false));
            check("sync");
        }
        ASSERT_TRUE(w.WriteCommand(100));
        check("first command");
        ASSERT_TRUE(w.WriteArg(5));
        check("argument");
        ASSERT_TRUE(w.WriteCommand(7));
        check("second command");
        ASSERT_TRUE(w.WriteArgs({zrlNull(), 2.5, zrlReg({1, -3, 4})}));
        check("arguments of the second");
        ASSERT_TRUE(w.WriteRowCommands("12A1"));
        check("raw command");
        w.RemoveLastCommand();
        check("removed");
        w.RemoveLastCommand();
        w.RemoveLastCommand();
        w.RemoveLastCommand();
        check("all removed");
        EXPECT_EQ(w.Count(), 0);
    }
}

TEST(ZrlWriter, LengthLimitFailsAtTheRightMomentAndKeepsThePacket)
{
    // 7 bytes hold exactly the broadcast command 100; one argument more does not fit.
    TzrlWriter w(TzrlOptions(), 7);
    ASSERT_TRUE(w.SetAddress(0, 1, addrBroadcastNoAnswer));
    ASSERT_TRUE(w.WriteCommand(100));
    const QByteArray before = w.GetBuf(true, true);
    EXPECT_EQ(before, hex("D0070A100D08A1"));
    expectError<EzrlNotEnouthLength>([&] { (void)w.WriteArg(3); }, QStringLiteral("Не хватает 2 символов"));
    expectError<EzrlNotEnouthLength>([&] { (void)w.WriteCommand(5); }, QStringLiteral("Не хватает 4 символов"));
    expectError<EzrlNotEnouthLength>([&] { (void)w.SetAddress(10, 0, addrSimple); },
                                     QStringLiteral("Не хватает 2 символов"));
    ASSERT_TRUE(w.WriteArg(zrlNull())); // a skip alone costs nothing yet
    expectError<EzrlNotEnouthLength>([&] { (void)w.WriteArg(3); }, QStringLiteral("Не хватает 4 символов"));
    EXPECT_EQ(w.GetBuf(true, true), before);
    EXPECT_EQ(w.Count(), 1);
    EXPECT_EQ(w.PendingSkips(), 1);
    EXPECT_EQ(w.BytesLength(), 7);

    // The "C0" before a second command counts when it is appended and when it grows.
    TzrlWriter info(toptInfoOnly, 4);
    ASSERT_TRUE(info.WriteCommand(100));
    ASSERT_TRUE(info.WriteCommand(5)); // 100C05 + DD: 4 bytes
    EXPECT_EQ(info.GetBuf(true, true), hex("100C05DD"));
    expectError<EzrlNotEnouthLength>([&] { (void)info.WriteArg(1); }, QStringLiteral("Не хватает 2 символов"));
    TzrlWriter info3(toptInfoOnly, 3);
    ASSERT_TRUE(info3.WriteCommand(100));
    expectError<EzrlNotEnouthLength>([&] { (void)info3.WriteCommand(5); }, QStringLiteral("Не хватает 2 символов"));
    EXPECT_EQ(info3.GetBuf(false, false), QByteArray("100"));
}

TEST(ZrlWriter, NotRaiseRefusesAfterTheFirstError)
{
    TzrlWriter w(toptNotRaise, 175);
    EXPECT_FALSE(w.WriteArg(1));
    EXPECT_FALSE(w.WriteResult());
    // Every write refuses at once now, even a valid one.
    EXPECT_FALSE(w.WriteCommand(1));
    EXPECT_FALSE(w.SetSync(false));
    EXPECT_FALSE(w.SetAddress(0, 1, addrBroadcastAnswer));
    EXPECT_FALSE(w.WriteRowCommands("1"));
    EXPECT_FALSE(w.WriteArgs({}));
    EXPECT_EQ(w.Count(), 0);
    EXPECT_EQ(w.GetBuf(false, true), QByteArray("D005AD0000"));
    for (int i = 0; i < 2; ++i) // the stored error stays
        expectError<EzrlInvalidOperation>([&] { w.RaiseWriteException(); },
                                           QStringLiteral("Не могу добавить аргумент - сначала надо добавить команду"));
    w.Init(toptNotRaise, 175);
    EXPECT_TRUE(w.WriteResult());
    EXPECT_NO_THROW(w.RaiseWriteException());
    EXPECT_TRUE(w.WriteCommand(1, {2}));

    // The first error is the one kept, with its own text.
    TzrlWriter small(toptNotRaise, 5);
    EXPECT_FALSE(small.WriteCommand(100));
    EXPECT_FALSE(small.WriteCommand(0));
    expectError<EzrlNotEnouthLength>([&] { small.RaiseWriteException(); }, QStringLiteral("Не хватает 4 символов"));
    EXPECT_EQ(small.GetBuf(false, true), QByteArray("D005AD0000"));
}

TEST(ZrlWriter, Errors)
{
    const struct {
        const char *name;
        TzrlOptions opt;
        std::function<void(TzrlWriter &)> call;
        const char *message;
    } cases[] = {
        {"argument first", {}, [](auto &w) { (void)w.WriteArg(1); },
         "Не могу добавить аргумент - сначала надо добавить команду"},
        {"command 0", {}, [](auto &w) { (void)w.WriteCommand(0); }, "Команда не может быть 0"},
        {"negative code", {}, [](auto &w) { (void)w.WriteCommand(1, {zrlReg({-1, 2})}); }, "Код параметра должен быть >=0"},
        {"empty variant", {}, [](auto &w) { (void)w.WriteCommand(1, {QVariant()}); }, "Не знаю что делать с variant типа 0"},
        {"address of info-only", toptInfoOnly, [](auto &w) { (void)w.SetAddress(0, 1, addrBroadcastAnswer); },
         "Нельзя установить адрес в пакете с только информационной частью"},
        {"sync of info-only", toptInfoOnly, [](auto &w) { (void)w.SetSync(true); },
         "Нельзя установить синхробит в пакете с только информационной частью"},
        {"bad address", {}, [](auto &w) { (void)w.SetAddress(TzrlAddress{0, 1, addrUnknown}); },
         "Недопустимый тип адреса 5"},
        {"short full packet", {}, [](auto &w) { w.Init(TzrlOptions(), 4); },
         "Длина выходного пакета 4 недопустима! Минимальная длина - 5"},
        {"short info-only packet", toptInfoOnly, [](auto &w) { w.Init(toptInfoOnly, 0); },
         "Длина выходного пакета 0 недопустима! Минимальная длина - 1"},
        {"Init is outside the policy", toptNotRaise, [](auto &w) { w.Init(toptNotRaise, 1); },
         "Длина выходного пакета 1 недопустима! Минимальная длина - 5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TzrlWriter w(c.opt, 175);
        expectError<EzrlError>([&] { c.call(w); }, QString::fromUtf8(c.message));
    }
    TzrlWriter w(TzrlOptions(), 175);
    ASSERT_TRUE(w.WriteCommand(1));
    EXPECT_THROW(w.WriteArg(std::nan("")), EzrlInvalidArgType);
    EXPECT_THROW(w.WriteArg(INFINITY), EzrlInvalidArgType);
}

TEST(ZrlWriter, RawCommandsAndRemoval)
{
    TzrlWriter w(toptInfoOnly, 122);
    ASSERT_TRUE(w.WriteCommand(1));
    ASSERT_TRUE(w.WriteRowCommands("2A5"));
    ASSERT_TRUE(w.WriteCommand(3, {zrlNull()}));
    EXPECT_EQ(w.Count(), 3);
    w.RemoveLastCommand();
    EXPECT_EQ(w.PendingSkips(), 0);
    ASSERT_TRUE(w.WriteArg(4)); // goes to the raw command, no skip in front
    EXPECT_EQ(w.GetBuf(false, false), QByteArray("1C02A5A4"));

    const IzrlWriterPtr shared = TzrlWriter::Create(toptInfoOnly, 122);
    EXPECT_EQ(shared->Writer()->MaxPacketLength(), 122);
    shared->SetErrorPrefix(QStringLiteral("[w]"));
    EXPECT_EQ(shared->GetErrorPrefix(), QStringLiteral("[w]"));
    EXPECT_EQ(shared->Options(), TzrlOptions(toptInfoOnly));
}

} // namespace
