// Packet reader: example packets, every argument form, damaged fields and resynchronisation, error
// keys under the three option modes, protocol errors, and round trips through the writer.
#include "uzrlArgs.h"
#include "uzrlErrors.h"
#include "uzrlReader.h"
#include "uzrlWriter.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The slots of command 0 of an information-only text, read without raising.
QVariantList slotsOf(const QByteArray &text, std::shared_ptr<TzrlReader> *keep = nullptr)
{
    auto r = TzrlReader::Create();
    r->InitChar(text, toptInfoOnly | toptNotRaise);
    if (keep)
        *keep = r;
    QVariantList out;
    for (qint32 i = 0; i < r->GetArgsCount(0); ++i)
        out << r->GetArg(0, i);
    return out;
}

// Same type and value: a currency 1.5 is not a double 1.5.
void expectSame(const QVariant &actual, const QVariant &expected)
{
    EXPECT_EQ(actual.metaType(), expected.metaType())
        << actual.metaType().name() << " instead of " << expected.metaType().name();
    EXPECT_EQ(actual, expected) << actual.toString().toStdString();
}

TEST(ZrlReader, ExamplePackets)
{
    auto r = TzrlReader::CreateBin(hex("D00700A99D5B5F"), TzrlOptions());
    EXPECT_EQ(r->Address(), (TzrlAddress{0, 1, addrBroadcastAnswer}));
    EXPECT_TRUE(r->Sync());
    ASSERT_EQ(r->Count(), 1);
    EXPECT_EQ(r->GetCommandCode(0), 99);
    EXPECT_EQ(r->GetArgsCount(0), 0);
    EXPECT_FALSE(r->HasParsingErrors());
    EXPECT_EQ(r->Buf(), QByteArray("D00700A99D5B5F"));

    r->InitBin(hex("D01300B29C02AE872EA3DD9137"), TzrlOptions());
    EXPECT_FALSE(r->Sync());
    ASSERT_EQ(r->Count(), 2);
    EXPECT_EQ(r->GetCommandCode(0), 29);
    EXPECT_EQ(r->GetArgsCount(0), 0);
    const TzrlCommand c = r->GetCommand(1);
    EXPECT_EQ(c.Code(), 2);
    ASSERT_EQ(c.Count(), 2);
    expectSame(c.GetArg(0), zrlReg({872}));
    expectSame(c.GetArg(1), QVariant(qint32(3)));

    r->InitBin(hex("D0070A100D08A1"), TzrlOptions());
    EXPECT_EQ(r->Address(), (TzrlAddress{0, 1, addrBroadcastNoAnswer}));
    EXPECT_EQ(r->GetCommandCode(0), 100);
}

TEST(ZrlReader, AddressForms)
{
    const struct {
        const char *text;
        TzrlAddress addr;
    } cases[] = {
        {"D0000A1", {0, 1, addrBroadcastNoAnswer}},
        {"D0000E2A1", {0, 2, addrBroadcastNoAnswer}},
        {"D00000A1", {0, 1, addrBroadcastAnswer}},
        {"D00000E3A1", {0, 3, addrBroadcastAnswer}},
        {"D00017A1", {17, 0, addrSimple}},
        {"D0004294967295A1", {4294967295u, 0, addrSimple}},
        {"D0000123456A1", {123456, 1, addrID}},
        {"D0000123456E12A1", {123456, 12, addrID}},
        {"D0000EA1", {0, 0, addrBroadcastNoAnswer}},
        {"D000A1", {0, 0, addrMissed}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto r = TzrlReader::Create();
        r->InitChar(c.text, TzrlOptions());
        EXPECT_EQ(r->Address(), c.addr);
        EXPECT_EQ(r->GetCommandCode(0), 1);
    }
}

TEST(ZrlReader, ArgumentValues)
{
    const QVariant n = zrlNull();
    const struct {
        const char *text;
        QVariantList values;
    } cases[] = {
        {"A1E3", {qint32(1000)}},
        {"A100", {qint32(100)}},
        {"B25", {qint32(-25)}},
        {"B0", {qint32(0)}},
        {"A0E5", {qint32(0)}},
        {"A2147483647", {qint32(2147483647)}},
        {"B2147483648", {std::numeric_limits<qint32>::min()}},
        {"A2147483648", {qint64(2147483648)}},
        {"A5E18", {qint64(5000000000000000000)}},
        {"B9223372036854775808", {std::numeric_limits<qint64>::min()}},
        {"A1E19", {quint64(10000000000000000000ull)}},
        {"A18446744073709551615", {std::numeric_limits<quint64>::max()}},
        {"A15F1", {QVariant::fromValue(TCurrency::FromRaw(15000))}},
        {"B225F2", {QVariant::fromValue(TCurrency::FromRaw(-22500))}},
        {"A987654F6", {QVariant::fromValue(TCurrency::FromRaw(9876))}},
        {"A1F300", {QVariant::fromValue(TCurrency::FromRaw(0))}},
        {"A50F2", {QVariant::fromValue(TCurrency::FromRaw(5000))}},
        {"A1234567890123456789F2", {1234567890123456789.0 / 100}},
        {"AE872E2F5E", {zrlReg({872, -2, 5})}},
        {"AE872E2F3F4E", {zrlReg({872, -5, 4})}},
        {"AE872E2F", {zrlReg({872})}},
        {"AE0E", {zrlReg({0})}},
        {"AF3E17E", {zrlErr({3, 17})}},
        {"AF0E", {zrlErr({0})}},
        {"BF00258003", {QByteArray("\x01\x02\x03", 3)}},
        {"BF65535", {QByteArray("\xFF\xFF", 2)}},
        {"BF", {QByteArray()}},
        {"C3A1", {n, n, n, qint32(1)}},
        {"CA1", {n, qint32(1)}},
        {"A1C", {qint32(1), n}},
        {"A1B2AE5EBF001", {qint32(1), qint32(-2), zrlReg({5}), QByteArray("\x01", 1)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        std::shared_ptr<TzrlReader> r;
        const QVariantList got = slotsOf(QByteArray("9") + c.text, &r);
        EXPECT_FALSE(r->HasParsingErrors());
        ASSERT_EQ(got.size(), c.values.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            expectSame(got[i], c.values[i]);
    }
    std::shared_ptr<TzrlReader> r;
    EXPECT_EQ(slotsOf("9C100", &r).size(), 100);
}

// A damaged argument keeps its slot (Empty), its error is recorded under that slot, and reading
// goes on at the next field.
TEST(ZrlReader, DamagedArgumentsAndResynchronisation)
{
    const struct {
        const char *text;
        qint32 damagedSlot;
        const char *detail;
        qint32 pos;
        QVariant next; // the slot after the damaged one
    } cases[] = {
        // Positions count from 1 over the whole text, the command code 9 included.
        {"BF0025A7", 0, "Не могу распарсить строку - неверная длина", 4, qint32(7)},
        {"BF99999A7", 0, "Не могу распарсить строку - неверное число", 9, qint32(7)},
        {"BF001EA7", 0, "Не могу распарсить строку", 7, qint32(7)},
        {"AE872A7", 0, "Не могу распарсить регистр", 7, qint32(7)},
        {"AE872E0EA7", 0, "Не могу распарсить регистр", 9, qint32(7)},
        {"AE872E5A7", 0, "Не могу распарсить регистр", 9, qint32(7)},
        {"AFA7", 0, "Не могу распарсить ошибку", 4, qint32(7)},
        {"AF3FA7", 0, "Не могу распарсить ошибку", 5, qint32(7)},
        {"A5E3EA7", 0, "Не могу распарсить число", 6, qint32(7)},
        {"A99999999999999999999A7", 0, "Число не влезает в UInt64", 22, qint32(7)},
        {"A2E19A7", 0, "Число не влезает в UInt64", 7, qint32(7)},
        {"B9223372036854775809A7", 0, "Число не влезает в Int64", 22, qint32(7)},
        {"A1E301A7", 0, "Число 301 не лежит в диапазоне [0, 300]", 8, qint32(7)},
        {"C101A7", 0, "Число 101 не лежит в диапазоне [0, 100]", 6, qint32(7)},
        {"AE2147483648EA7", 0, "Число 2147483648 не лежит в диапазоне [0, 2147483647]", 14, qint32(7)},
        // Tokens no form takes must not hold the reader in place.
        {"AA7", 0, "Не могу распарсить аргумент", 2, qint32(7)},
        {"BEA7", 0, "Не могу распарсить аргумент", 2, qint32(7)},
        {"BA7", 0, "Не могу распарсить аргумент", 2, qint32(7)},
        {"BBA7", 1, "Не могу распарсить аргумент", 3, qint32(7)},
        {"A1ACA7", 1, "Не могу распарсить аргумент", 4, zrlNull()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QByteArray text = QByteArray("9") + c.text;
        std::shared_ptr<TzrlReader> r;
        const QVariantList got = slotsOf(text, &r);
        EXPECT_TRUE(r->HasParsingErrors());
        EXPECT_TRUE(r->HasParsingErrors(0));
        EXPECT_EQ(r->GetCommandCode(0), 9);
        ASSERT_GT(got.size(), c.damagedSlot + 1);
        EXPECT_FALSE(got[c.damagedSlot].isValid());
        expectSame(got[c.damagedSlot + 1], c.next);
        const EzrlError *e = r->RecordedError(TzrlReader::ErrorKey(0, c.damagedSlot));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Msg(), QString::fromUtf8(c.detail));
        EXPECT_EQ(e->Pos(), c.pos);
        EXPECT_EQ(e->Buf(), text);
    }
}

TEST(ZrlReader, ErrorKeysAndOptionModes)
{
    const qint64 addrKey = TzrlReader::ErrorKey(0, TzrlReader::kSlotAddress);
    const qint64 syncKey = TzrlReader::ErrorKey(0, TzrlReader::kSlotSync);
    const struct {
        const char *name;
        const char *text;
        qint64 key;
        const char *detail;
        qint32 pos;
        // neutral answers under toptNotRaise
        TzrlAddressKind kind;
        qint32 code0;
        qint32 code1;
    } cases[] = {
        {"empty", "", addrKey, "Буфер пакета пуст", 0, addrUnknown, -2, -2},
        {"bad character", "D0070a100D", addrKey, "Недопустимый символ", 6, addrUnknown, -2, -2},
        {"no sync", "D00700", syncKey, "Неверный синхробит", 7, addrBroadcastAnswer, -2, -2},
        {"address too large", "D0004294967296A1", addrKey, "Число 4294967296 не лежит в диапазоне [0, 4294967295]", 15,
         addrUnknown, 1, -1},
        {"code too large", "D0000A2147483648C05", TzrlReader::ErrorKey(0, TzrlReader::kSlotCode),
         "Число 2147483648 не лежит в диапазоне [0, 2147483647]", 17, addrBroadcastNoAnswer, -2, 5},
        {"argument of command 1", "D0000A1C02BF1", TzrlReader::ErrorKey(1, 0), "Не могу распарсить строку - неверная длина",
         13, addrBroadcastNoAnswer, 1, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString prefix = QStringLiteral("[test]");

        auto quiet = TzrlReader::Create();
        quiet->SetErrorPrefix(prefix);
        quiet->InitChar(c.text, toptNotRaise);
        const EzrlError *e = quiet->RecordedError(c.key);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Msg(), QString::fromUtf8(c.detail));
        EXPECT_EQ(e->Pos(), c.pos);
        EXPECT_EQ(e->Pref(), prefix);
        EXPECT_EQ(quiet->Address().Kind, c.kind);
        EXPECT_EQ(quiet->GetCommandCode(0), c.code0);
        EXPECT_EQ(quiet->GetCommandCode(1), c.code1);
        if (c.key == syncKey || c.key == addrKey) {
            EXPECT_TRUE(quiet->Sync());
        }
        if (c.code0 == -2) {
            EXPECT_EQ(quiet->GetArgsCount(0), 0);
            EXPECT_FALSE(quiet->GetArg(0, 0).isValid());
        }

        // Recorded: the question about the damaged field raises a copy of the recorded error.
        auto recorded = TzrlReader::Create();
        recorded->SetErrorPrefix(prefix);
        ASSERT_NO_THROW(recorded->InitChar(c.text, TzrlOptions()));
        EXPECT_TRUE(recorded->HasParsingErrors());
        const std::function<void()> question = c.key == addrKey ? std::function<void()>([&] { (void)recorded->Address(); })
                                               : c.key >= TzrlReader::ErrorKey(1, 0)
                                                   ? std::function<void()>([&] { (void)recorded->GetArg(1, 0); })
                                                   : std::function<void()>([&] { (void)recorded->GetCommandCode(0); });
        try {
            question();
            ADD_FAILURE() << "no error";
        } catch (const EzrlError &raised) {
            EXPECT_EQ(raised.Message(), e->Message());
            EXPECT_EQ(typeid(raised), typeid(*e));
            EXPECT_TRUE(raised.Message().startsWith(prefix + QStringLiteral(" Ошибка ")));
        }

        // Immediately: the first error leaves InitChar.
        auto immediate = TzrlReader::Create();
        immediate->SetErrorPrefix(prefix);
        try {
            immediate->InitChar(c.text, toptRaiseErrorsImmediately);
            ADD_FAILURE() << "no error";
        } catch (const EzrlError &raised) {
            EXPECT_EQ(raised.Message(), e->Message());
        }
    }
}

TEST(ZrlReader, PositionalMessage)
{
    auto r = TzrlReader::Create();
    r->SetErrorPrefix(QStringLiteral("[П]"));
    r->InitChar("D00700", TzrlOptions());
    try {
        (void)r->Sync();
        ADD_FAILURE() << "no error";
    } catch (const EzrlInvalidFormat &e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("[П] Ошибка Неверный формат пакета в позиции 7 пакета(D00700): Неверный синхробит"));
    }
}

TEST(ZrlReader, ProtocolErrors)
{
    auto r = TzrlReader::Create();
    r->InitChar("D00000A5AF3E17EC06A1", TzrlOptions());
    EXPECT_TRUE(r->HasProtoErrors());
    EXPECT_TRUE(r->HasProtoErrors(0));
    EXPECT_FALSE(r->HasProtoErrors(1));
    QVariant err;
    EXPECT_TRUE(r->GetCommand(0).HasProtoErrors(err));
    expectSame(err, zrlErr({3, 17}));
    EXPECT_EQ(zrlErrToStr(err), QStringLiteral("3.17"));
    EXPECT_FALSE(r->GetCommand(1).HasProtoErrors(err));
    expectSame(err, QVariant::fromValue(quint8(1)));
    // The last error argument is the one reported.
    r->InitChar("D00000A5AF1EA2AF4E5E", TzrlOptions());
    EXPECT_TRUE(r->GetCommand(0).HasProtoErrors(err));
    EXPECT_EQ(zrlErrToStr(err), QStringLiteral("4.5"));
    r->InitChar("D00000A5A1", TzrlOptions());
    EXPECT_FALSE(r->HasProtoErrors());
}

TEST(ZrlReader, OutOfRangeQuestions)
{
    auto r = TzrlReader::Create();
    r->InitChar("D00000A5A1", TzrlOptions());
    EXPECT_TRUE(zrlIsNull(r->GetArg(1, 0)));
    EXPECT_TRUE(zrlIsNull(r->GetArg(0, 1)));
    EXPECT_TRUE(zrlIsNull(r->GetArg(0, -1)));
    EXPECT_EQ(r->GetArgsCount(3), 0);
    EXPECT_EQ(r->GetCommandCode(1), -1);
    EXPECT_EQ(r->GetCommandCode(-1), -1);
    EXPECT_FALSE(r->HasParsingErrors(7));
    EXPECT_FALSE(r->HasProtoErrors(7));
    EXPECT_EQ(r->GetCommand(0).Reader.get(), r.get());
}

TEST(ZrlReader, CommandListAndSeparators)
{
    const struct {
        const char *text;
        QList<qint32> codes;
    } cases[] = {
        {"D00000A", {}},
        {"D00000AD", {}},
        {"D00000A1C02C03", {1, 2, 3}},
        {"D00000A1C0C02", {1, 0, 2}},
        {"D00000A1EEC05", {1, 5}},
        {"D00000A1A2AE5EC05", {1, 5}},
        {"D00000A12DC05", {12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto r = TzrlReader::Create();
        r->InitChar(c.text, TzrlOptions());
        ASSERT_EQ(r->Count(), c.codes.size());
        for (qint32 i = 0; i < r->Count(); ++i)
            EXPECT_EQ(r->GetCommandCode(i), c.codes[i]);
    }
}

TEST(ZrlReader, IncompatibleOptionsAndReuse)
{
    auto r = TzrlReader::Create();
    r->SetErrorPrefix(QStringLiteral("[r]"));
    r->InitChar("D00000A5C06", TzrlOptions());
    try {
        r->InitChar("D00000A7", toptRaiseErrorsImmediately | toptNotRaise);
        ADD_FAILURE() << "no error";
    } catch (const EzrlInvalidOperation &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("[r] Ошибка Недопустимая операция: TzrlReader: Опции "
                                              "toptRaiseErrorsImmediately и toptReaderNotRaise несовместимы"));
    }
    EXPECT_EQ(r->Buf(), QByteArray("D00000A5C06")); // nothing parsed
    // A packet that stops before its commands shows none of the last packet's.
    r->InitChar("D00000", toptNotRaise);
    EXPECT_EQ(r->Count(), 0);
    EXPECT_EQ(r->GetCommandCode(0), -2);
    EXPECT_EQ(r->Options(), TzrlOptions(toptNotRaise));
}

TEST(ZrlReader, RoundTripThroughTheWriter)
{
    const QVariant n = zrlNull();
    const struct {
        const char *name;
        QVariantList written;
        QVariantList read;
    } cases[] = {
        {"integers", {0, 7, -7, 1000, 120, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max()},
         {qint32(0), qint32(7), qint32(-7), qint32(1000), qint32(120), std::numeric_limits<qint32>::min(),
          std::numeric_limits<qint32>::max()}},
        {"small types", {QVariant::fromValue(qint8(-8)), QVariant::fromValue(quint16(65535)), true, false},
         {qint32(-8), qint32(65535), qint32(-1), qint32(0)}},
        {"64-bit", {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(),
                    std::numeric_limits<quint64>::max(), qint64(5000000000000000000)},
         {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), std::numeric_limits<quint64>::max(),
          qint64(5000000000000000000)}},
        // A mantissa from (2^63 - 1) / 10000 on comes back as a double.
        {"currency", {zrlCurr(1.5), zrlCurr(-0.0001), zrlCurr(10), QVariant::fromValue(TCurrency::FromRaw(922337203685476)),
                      QVariant::fromValue(TCurrency::FromRaw(922337203685477))},
         {zrlCurr(1.5), zrlCurr(-0.0001), qint32(10), QVariant::fromValue(TCurrency::FromRaw(922337203685476)),
          92233720368.5477}},
        {"doubles", {0.5, 2345.5, 100.0, -0.125, 1e19},
         {zrlCurr(0.5), zrlCurr(2345.5), qint32(100), zrlCurr(-0.125), quint64(10000000000000000000ull)}},
        {"register", {zrlReg({872, -2, 5}), zrlReg({1, 2, -1, -1, 3, -4})}, {zrlReg({872, -2, 5}), zrlReg({1, 2, -2, 3})}},
        {"error", {zrlErr({3, 17}), zrlErr({65535})}, {zrlErr({3, 17}), zrlErr({65535})}},
        {"strings", {QByteArray("\x01\x02\x03", 3), QByteArray(), QStringLiteral("Пароль 1")},
         {QByteArray("\x01\x02\x03", 3), QByteArray(), QByteArray("\xCF\xE0\xF0\xEE\xEB\xFC\x20\x31")}},
        {"skips", {n, 1, zrlSkip(3), 2, zrlSkip(101), 3}, {n, qint32(1), n, n, n, qint32(2)}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TzrlWriter w(TzrlOptions(), 999);
        ASSERT_TRUE(w.SetAddress(123456, 3, addrID));
        ASSERT_TRUE(w.SetSync(false));
        ASSERT_TRUE(w.WriteCommand(4000000000u % 2147483648u, c.written));
        ASSERT_TRUE(w.WriteCommand(6));
        auto r = TzrlReader::CreateBin(w.GetBuf(true, true), TzrlOptions());
        EXPECT_FALSE(r->HasParsingErrors());
        EXPECT_EQ(r->Address(), (TzrlAddress{123456, 3, addrID}));
        EXPECT_FALSE(r->Sync());
        ASSERT_EQ(r->Count(), 2);
        EXPECT_EQ(r->GetCommandCode(0), qint32(4000000000u % 2147483648u));
        EXPECT_EQ(r->GetCommandCode(1), 6);
        if (QByteArray(c.name) == "skips") {
            // The 101 skips before 3 are slots 6..106, then 3.
            ASSERT_EQ(r->GetArgsCount(0), 6 + 101 + 1);
            expectSame(r->GetArg(0, 106), n);
            expectSame(r->GetArg(0, 107), QVariant(qint32(3)));
        } else {
            ASSERT_EQ(r->GetArgsCount(0), c.read.size());
        }
        for (qsizetype i = 0; i < c.read.size(); ++i)
            expectSame(r->GetArg(0, qint32(i)), c.read[i]);
    }
}

} // namespace
