// Packet format: nibbles, CRC, address record, argument kinds, register and error functions,
// the error classes' texts.
#include "uCrcModbus.h"
#include "uzrlArgs.h"
#include "uzrlErrors.h"
#include "uzrlNibbles.h"
#include "uzrlPacket.h"
#include "uzrlTypes.h"

#include <QPointF>
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(CrcModbus, CheckValueAndRanges)
{
    EXPECT_EQ(CrcModbus(QByteArray("123456789"), 0, 9), 0x4B37);
    // A range continues from a given register, and a range past the end is clipped.
    const QByteArray s("xx123456789yy");
    const uint16_t first = CrcModbus(s, 2, 4);
    EXPECT_EQ(CrcModbus(s, 6, 5, first), 0x4B37);
    EXPECT_EQ(CrcModbus(QByteArray("123456789"), 0, 100), 0x4B37);
    EXPECT_EQ(CrcModbus(QByteArray(), 0, 0), 0xFFFF);
}

// Broadcast without answer + command 100; broadcast with answer + 99; sync clear, 29 and 2 with a
// register and a number (even body, "DD").
const char *const kExamples[] = {"D0070A100D08A1", "D00700A99D5B5F", "D01300B29C02AE872EA3DD9137"};

TEST(ZrlPacket, ExamplePacketsBothWaysAndCrc)
{
    for (const char *text : kExamples) {
        SCOPED_TRACE(text);
        const QByteArray bin = zrlCharToBin(text);
        EXPECT_EQ(zrlBinToChar(bin), QByteArray(text));
        EXPECT_EQ(bin.size(), QByteArray(text).mid(1, 3).toInt());
        // The CRC of header and body, sent low byte first; over the whole packet it is 0.
        const uint16_t crc = CrcModbus(bin, 0, bin.size() - 2);
        EXPECT_EQ(crc, quint8(bin[bin.size() - 2]) | quint8(bin[bin.size() - 1]) << 8);
        EXPECT_EQ(CrcModbus(bin, 0, bin.size()), 0);
        EXPECT_TRUE(zrlCheckCrc(bin));
        QByteArray broken = bin;
        broken[3] = char(broken[3] ^ 0x01);
        EXPECT_FALSE(zrlCheckCrc(broken));
    }
}

TEST(ZrlPacket, FramingOfABody)
{
    EXPECT_EQ(zrlTerminate("0A100"), QByteArray("0A100D"));
    EXPECT_EQ(zrlTerminate("00A99"), QByteArray("00A99D"));
    EXPECT_EQ(zrlTerminate("00B29C02AE872EA3"), QByteArray("00B29C02AE872EA3DD"));
    EXPECT_EQ(zrlFramePacket("0A100D", false), QByteArray("D0070A100D0000"));
    EXPECT_EQ(zrlFramePacket("0A100D", true), hex("D0070A100D08A1"));
    EXPECT_EQ(zrlFullPacketNibbles(5), 14);
    EXPECT_EQ(zrlFullPacketNibbles(16), 26);
}

TEST(ZrlNibbles, TextToBinaryFailures)
{
    const struct {
        const char *text;
        const char *message;
    } cases[] = {
        {"ABC", "В бинарный буфер можно преобразовать только четное число символов"},
        {"ab", "В бинарный буфер можно преобразовать символы из диапазона 0-9A-F"},
        {"0G", "В бинарный буфер можно преобразовать символы из диапазона 0-9A-F"},
        {"A ", "В бинарный буфер можно преобразовать символы из диапазона 0-9A-F"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        try {
            (void)zrlCharToBin(c.text);
            ADD_FAILURE() << "no error";
        } catch (const EzrlError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.Error(), QStringLiteral("Ошибка программы"));
        }
    }
    EXPECT_EQ(zrlCharToBin(""), QByteArray());
    EXPECT_EQ(zrlCharToBin("09AF"), hex("09AF"));
}

TEST(ZrlAddress, Create)
{
    const struct {
        qint64 addr;
        qint32 devInd;
        TzrlAddressKind kind;
        TzrlAddress expected;
    } cases[] = {
        {-1, 0, _addrAuto, {0, 1, addrBroadcastAnswer}},
        {0, 0, _addrAuto, {0, 1, addrBroadcastNoAnswer}},
        {0, 3, _addrAuto, {0, 3, addrBroadcastNoAnswer}},
        {7, 0, _addrAuto, {7, 0, addrSimple}},
        {-2, 0, _addrAuto, {0xFFFFFFFEu, 0, addrSimple}},
        {5, 0, addrBroadcastAnswer, {0, 1, addrBroadcastAnswer}},
        {0x1'0000'0005LL, 0, addrID, {5, 1, addrID}},
        {12, 0, addrSimple, {12, 0, addrSimple}},
        {0, 0, addrMissed, {0, 0, addrMissed}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.addr << " " << c.devInd << " " << int(c.kind));
        const TzrlAddress a = TzrlAddress::Create(c.addr, c.devInd, c.kind);
        EXPECT_EQ(a.Addr, c.expected.Addr);
        EXPECT_EQ(a.DevInd, c.expected.DevInd);
        EXPECT_EQ(a.Kind, c.expected.Kind);
    }
}

TEST(ZrlAddress, CheckValid)
{
    const struct {
        TzrlAddress addr;
        const char *message; // nullptr: valid
    } cases[] = {
        {{0, 1, addrBroadcastNoAnswer}, nullptr},
        {{0, 2, addrBroadcastAnswer}, nullptr},
        {{1, 1, addrBroadcastNoAnswer}, "Для широковещательных адресов адрес устройства должен быть 0"},
        {{0, 0, addrBroadcastAnswer}, "Номер устройства должен быть >= 1"},
        {{5, 0, addrSimple}, nullptr},
        {{0, 0, addrSimple}, "В простом адресе адрес устройства должен быть больше 0"},
        {{5, 1, addrSimple}, "В простом адресе номер устройства недопустим и должен быть равен 0"},
        {{123456, 1, addrID}, nullptr},
        {{0, 1, addrID}, "ID номер должен быть не нулевым"},
        {{9, -1, addrID}, "Номер устройства должен быть >= 1"},
        {{77, -5, addrMissed}, nullptr},
        {{0, 1, addrUnknown}, "Недопустимый тип адреса 5"},
        {{0, 1, _addrAuto}, "Недопустимый тип адреса 6"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.addr.Addr << " " << c.addr.DevInd << " " << int(c.addr.Kind));
        if (!c.message) {
            EXPECT_NO_THROW(c.addr.CheckValid());
            continue;
        }
        try {
            c.addr.CheckValid();
            ADD_FAILURE() << "no error";
        } catch (const EzrlInvalidArgType &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
}

TEST(ZrlArgs, KindOfVariant)
{
    const struct {
        QVariant value;
        TzrlArgKind kind;
    } cases[] = {
        {QVariant(true), akNumber},
        {QVariant::fromValue(qint8(-3)), akNumber},
        {QVariant::fromValue(quint8(3)), akNumber},
        {QVariant::fromValue(qint16(-3)), akNumber},
        {QVariant::fromValue(quint16(3)), akNumber},
        {QVariant(qint32(-3)), akNumber},
        {QVariant(quint32(3)), akNumber},
        {QVariant(qint64(-3)), akNumber},
        {QVariant(quint64(3)), akNumber},
        {QVariant(1.5f), akNumber},
        {QVariant(1.5), akNumber},
        {zrlCurr(1.5), akNumber},
        {zrlReg({872, 2}), akRegister},
        {zrlErr({3, 17}), akError},
        {QVariant::fromValue(TzrlBytes{1, 2}), akBytes},
        {QVariant(QStringLiteral("текст")), akString},
        {QVariant(QByteArray("ab")), akString},
        {QVariant::fromValue(TzrlWords{1, -2}), akWords},
        {zrlNull(), akSkip},
        {zrlSkip(4), akSkip},
        {QVariant(), akUnknown},
        {QVariant(QPointF(1, 2)), akUnknown},
        {QVariant::fromValue(QList<qint64>{1}), akUnknown},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value.metaType().name());
        EXPECT_EQ(zrlArgKind(c.value), c.kind);
    }
    EXPECT_FALSE(zrlIsNull(QVariant()));
    EXPECT_TRUE(zrlIsNull(zrlNull()));
}

TEST(ZrlArgs, RegisterFields)
{
    const QVariant reg = zrlReg({872, -2, 5});
    const qint32 expected[] = {872, 1, 1, 5, 1, 1};
    for (qint32 n = 0; n < 6; ++n)
        EXPECT_EQ(zrlRegField(reg, n), expected[n]) << "N = " << n;
    // A positive element after a run of negatives; a negative run that overshoots N.
    const QVariant reg2 = zrlReg({15, 3, -3, 7});
    const qint32 expected2[] = {15, 3, 1, 1, 1, 7, 1};
    for (qint32 n = 0; n < 7; ++n)
        EXPECT_EQ(zrlRegField(reg2, n), expected2[n]) << "N = " << n;
    EXPECT_EQ(zrlRegRawCnt(reg), 3);
    EXPECT_EQ(zrlRegItem(reg, 1), -2);
    EXPECT_THROW((void)zrlRegItem(reg, 3), EzrlOverflow);
}

TEST(ZrlArgs, RegisterAndErrorFunctionsRefuseOtherKinds)
{
    const QVariant number(5);
    const struct {
        std::function<void()> call;
        const char *message;
    } cases[] = {
        {[&] { (void)zrlRegField(number, 0, QStringLiteral("[x]")); },
         "[x] Ошибка Ошибка программы: zrlRegField вызвана для не регистра"},
        {[&] { (void)zrlRegRawCnt(number); }, " Ошибка Ошибка программы: zrlRegRawCnt вызвана для не регистра"},
        {[&] { (void)zrlRegItem(zrlErr({1}), 0); },
         " Ошибка Ошибка программы: zrlRegItem вызвана для не регистра"},
        {[&] { (void)zrlErrToStr(zrlReg({1})); },
         " Ошибка Ошибка программы в позиции 0 пакета(): zrlErrToStr вызвана для не ошибки"},
        {[&] { (void)zrlErrFieldCnt(number); }, "zrlErrFieldCnt вызвана для не скипа"},
    };
    for (const auto &c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for " << c.message;
        } catch (const EzrlError &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_THROW((void)zrlErrFieldCnt(QVariant()), EzrlInvalidArgType);
}

TEST(ZrlArgs, ErrorTextAndSkipCount)
{
    EXPECT_EQ(zrlErrToStr(zrlErr({3, 17})), QStringLiteral("3.17"));
    EXPECT_EQ(zrlErrToStr(zrlErr({65535})), QStringLiteral("65535"));
    EXPECT_EQ(zrlErrToStr(QVariant::fromValue(TzrlErrorCodes{})), QString());
    EXPECT_EQ(zrlErrFieldCnt(zrlNull()), 1);
    EXPECT_EQ(zrlErrFieldCnt(zrlSkip(4)), 4);
}

TEST(ZrlArgs, CurrencyText)
{
    EXPECT_EQ(TCurrency::FromDouble(1.5).ToString(), QStringLiteral("1.5"));
    EXPECT_EQ(TCurrency::FromDouble(10).ToString(), QStringLiteral("10"));
    EXPECT_EQ(TCurrency::FromRaw(-625).ToString(), QStringLiteral("-0.0625"));
    EXPECT_EQ(TCurrency::FromRaw(INT64_MIN).ToString(), QStringLiteral("-922337203685477.5808"));
}

TEST(ZrlErrors, MessageFormsAndClone)
{
    const EzrlInvalidFormat positional(7, "D0070A", QStringLiteral("[dev]"), QStringLiteral("Неверный синхробит"));
    EXPECT_EQ(positional.Message(),
              QStringLiteral("[dev] Ошибка Неверный формат пакета в позиции 7 пакета(D0070A): Неверный синхробит"));
    EXPECT_EQ(positional.Pos(), 7);
    EXPECT_EQ(positional.Buf(), QByteArray("D0070A"));
    EXPECT_EQ(positional.Pref(), QStringLiteral("[dev]"));
    EXPECT_EQ(positional.Msg(), QStringLiteral("Неверный синхробит"));

    const EzrlOverflow prefixed(QStringLiteral("[dev]"), QStringLiteral("много"));
    EXPECT_EQ(prefixed.Message(), QStringLiteral("[dev] Ошибка Переполнение: много"));
    EXPECT_EQ(prefixed.Pos(), 0);
    EXPECT_TRUE(prefixed.Pref().isEmpty());

    const auto plain = EzrlNotEnouthLength::CreateFrm(QStringLiteral("Не хватает %1 символов").arg(4));
    EXPECT_EQ(plain.Message(), QStringLiteral("Не хватает 4 символов"));

    const struct {
        const EzrlError &error;
        const char *classText;
    } cases[] = {
        {EzrlError(0, "", "", ""), "Ошибка программы"},
        {EzrlInvalidArgType(0, "", "", ""), "Неверный тип аргумента"},
        {EzrlEOF(0, "", "", ""), "Попытка чтения из конца потока"},
        {EzrlOverflow(0, "", "", ""), "Переполнение"},
        {EzrlNotEnouthLength(0, "", "", ""), "Недостаточно места в буфере"},
        {EzrlInvalidOperation(0, "", "", ""), "Недопустимая операция"},
        {positional, "Неверный формат пакета"},
        {plain, "Недостаточно места в буфере"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.classText);
        EXPECT_EQ(c.error.Error(), QString::fromUtf8(c.classText));
        // A copy keeps its class, its fields and its message, and is thrown as its own class.
        const auto copy = c.error.Clone();
        EXPECT_EQ(typeid(*copy), typeid(c.error));
        EXPECT_EQ(copy->Message(), c.error.Message());
        EXPECT_EQ(copy->Pos(), c.error.Pos());
        EXPECT_EQ(copy->Buf(), c.error.Buf());
        try {
            copy->Raise();
        } catch (const EzrlError &e) {
            EXPECT_EQ(typeid(e), typeid(c.error));
        }
    }
}

} // namespace
