// Session cipher: round function against the published Magma vectors, key derivation, CryptBuffer.
#include "uCodePage.h"
#include "uCrypt.h"
#include "uCryptConsts.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <bit>

namespace {

// GOST R 34.12-2015 appendix A (RFC 8891 section A.2): t is the substitution alone,
// g[k](a) = t(k + a) rotated left by 11, which is the round function of k + a.
const struct {
    quint32 in, out;
} kTVectors[] = {
    {0xfdb97531, 0x2a196f34},
    {0x2a196f34, 0xebd9f03a},
    {0xebd9f03a, 0xb039bb3d},
    {0xb039bb3d, 0x68695433},
};
const struct {
    quint32 k, a, out;
} kGVectors[] = {
    {0x87654321, 0xfedcba98, 0xfdcbc20c},
    {0xfdcbc20c, 0x87654321, 0x7e791a4b},
    {0x7e791a4b, 0xfdcbc20c, 0xc76549ec},
    {0xc76549ec, 0x7e791a4b, 0x9791c849},
};

TEST(CryptRound, MagmaVectors)
{
    for (const auto &v : kTVectors)
        EXPECT_EQ(std::rotr(TCrypt::Round(v.in), 11), v.out) << std::hex << v.in;
    for (const auto &v : kGVectors)
        EXPECT_EQ(TCrypt::Round(v.k + v.a), v.out) << std::hex << v.k;
}

// The boxes in the shared test data must be the boxes compiled into every copy of the cipher.
TEST(CryptRound, BoxesMatchTheTestData)
{
    // The published data sits beside the checkout, where a checkout elsewhere does not have it.
    const QByteArray dir = qgetenv("ZRL_TESTDATA");
    if (dir.isEmpty() || !QFileInfo::exists(QString::fromLocal8Bit(dir) + QStringLiteral("/magma-sboxes.md")))
        GTEST_SKIP() << "no published test data at " << dir.constData();
    QFile f(QString::fromLocal8Bit(dir) + QStringLiteral("/magma-sboxes.md"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    QRegularExpression row(QStringLiteral("^box (\\d): ([\\d ]+)$"), QRegularExpression::MultilineOption);
    int rows = 0;
    for (auto it = row.globalMatch(text); it.hasNext(); ++rows) {
        const auto m = it.next();
        const int box = m.captured(1).toInt();
        const QStringList cells = m.captured(2).split(u' ', Qt::SkipEmptyParts);
        ASSERT_EQ(cells.size(), 16);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(kMagmaSBox[box][i], cells[i].toInt()) << "box " << box << " entry " << i;
    }
    EXPECT_EQ(rows, 8);
}

// Inverse of the block transform, for checking that the ciphertext carries the plaintext.
uint32_2t untransform(const uint32_2t &key, const uint32_2t &out)
{
    quint32 n2 = out[0], n1 = out[1];
    n1 ^= TCrypt::Round(key[0] + n2);
    n2 ^= TCrypt::Round(key[1] + n1);
    for (int i = 0; i < 3; ++i) {
        n1 ^= TCrypt::Round(key[1] + n2);
        n2 ^= TCrypt::Round(key[0] + n1);
    }
    return {n1, n2};
}

quint32 word(const QByteArray &b, qsizetype at)
{
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16
           | quint32(quint8(b[at + 3])) << 24;
}

void putWord(QByteArray &b, qsizetype at, quint32 w)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(w >> (8 * i));
}

QByteArray decrypt(const uint32_2t &key, quint32 master, quint32 slave, const QByteArray &cipher)
{
    QByteArray plain = cipher;
    QByteArray reg(8, '\0');
    putWord(reg, 0, master);
    putWord(reg, 4, slave);
    for (qsizetype at = 0; at < cipher.size(); at += 8) {
        const uint32_2t r = TCrypt::Transform(key, {word(reg, 0), word(reg, 4)});
        putWord(reg, 0, r[0]);
        putWord(reg, 4, r[1]);
        for (qsizetype i = 0; i < 8 && at + i < cipher.size(); ++i) {
            plain[at + i] = char(cipher[at + i] ^ reg[i]);
            reg[i] = cipher[at + i];
        }
    }
    const qsizetype tail = plain.size() - 8;
    const uint32_2t w = untransform(key, {word(plain, tail), word(plain, tail + 4)});
    putWord(plain, tail, w[0] ^ ~master);
    putWord(plain, tail + 4, w[1] ^ ~slave);
    return plain;
}

class TFixedClockCrypt : public TCrypt {
public:
    quint32 next = 0;

protected:
    quint32 NewMasterSync() const override { return next; }
};

TEST(CryptTransform, InverseUndoesIt)
{
    const uint32_2t key = {0x01234567, 0x89ABCDEF};
    for (const uint32_2t &b : {uint32_2t{0, 0}, uint32_2t{0xFFFFFFFF, 1}, uint32_2t{0xDEADBEEF, 0x12345678}})
        EXPECT_EQ(untransform(key, TCrypt::Transform(key, b)), b);
    EXPECT_NE(TCrypt::Transform(key, {1, 2}), (uint32_2t{2, 1}));
}

TEST(CryptKey, DerivationSteps)
{
    const auto step = [](uint32_2t s, const QByteArray &chunk) {
        QByteArray c = chunk.leftJustified(8, '\0');
        s[0] ^= word(c, 0);
        s[1] ^= word(c, 4);
        return TCrypt::Transform(kPassHashKey, s);
    };
    const struct {
        const char *name;
        QString pass;
        uint32_2t key;
    } cases[] = {
        {"empty", QString(), {0, 0}},
        {"3 bytes", QStringLiteral("123"), step({0, 0}, "123")},
        {"8 bytes, one step", QStringLiteral("12345678"), step({0, 0}, "12345678")},
        {"9 bytes, two steps", QStringLiteral("123456789"), step(step({0, 0}, "12345678"), "9")},
        {"code page 1251", QStringLiteral("пароль"), step({0, 0}, ToCp1251(QStringLiteral("пароль")))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCrypt crypt;
        crypt.SetSlaveSync(5);
        crypt.SetKey(c.pass);
        EXPECT_EQ(crypt.Key(), c.key);
        EXPECT_EQ(crypt.IsNewKeyEmpty(), c.pass.isEmpty());
        EXPECT_EQ(crypt.IsReady(), !c.pass.isEmpty());
    }
}

TEST(CryptBuffer, RefusesWhenNotReadyOrShort)
{
    const struct {
        const char *name;
        quint32 slave;
        const char *pass;
        qsizetype size;
    } cases[] = {
        {"slave sync 0", 0, "1234", 8},
        {"no key", 77, "", 8},
        {"7 bytes", 77, "1234", 7},
        {"empty input", 77, "1234", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TCrypt crypt;
        crypt.SetSlaveSync(c.slave);
        crypt.SetKey(QString::fromLatin1(c.pass));
        QByteArray out("leftover");
        EXPECT_FALSE(crypt.CryptBuffer(QByteArray(c.size, '\x5A'), out));
        EXPECT_TRUE(out.isEmpty());
    }
    TCrypt crypt;
    crypt.SetKey(QStringLiteral("1234"));
    crypt.SetMasterSync(9); // the master sync plays no part in readiness
    EXPECT_TRUE(crypt.SyncIsEmpty());
    EXPECT_FALSE(crypt.IsReady());
}

TEST(CryptBuffer, EightBytesAreOneBoundBlockAndOneFeedbackBlock)
{
    TFixedClockCrypt crypt;
    crypt.SetSlaveSync(0x11223344);
    crypt.SetKey(QStringLiteral("7531"));
    crypt.next = 0xE8F1A2B3;
    const QByteArray in = QByteArray::fromHex("100DDDDDDDDDDDDD");
    QByteArray out;
    ASSERT_TRUE(crypt.CryptBuffer(in, out));
    EXPECT_EQ(crypt.MasterSync(), 0xE8F1A2B3u);
    const uint32_2t k = crypt.Key();
    const uint32_2t bound = TCrypt::Transform(k, {word(in, 0) ^ ~0xE8F1A2B3u, word(in, 4) ^ ~0x11223344u});
    const uint32_2t stream = TCrypt::Transform(k, {0xE8F1A2B3u, 0x11223344u});
    EXPECT_EQ(word(out, 0), bound[0] ^ stream[0]);
    EXPECT_EQ(word(out, 4), bound[1] ^ stream[1]);
}

TEST(CryptBuffer, CiphertextCarriesThePlaintext)
{
    for (qsizetype size : {8, 9, 13, 16, 17, 61}) {
        SCOPED_TRACE(size);
        TFixedClockCrypt crypt;
        crypt.SetSlaveSync(0xCAFE0001);
        crypt.SetKey(QStringLiteral("secret"));
        crypt.next = 1000 + quint32(size);
        QByteArray in(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            in[i] = char(i * 37 + 1);
        QByteArray out;
        ASSERT_TRUE(crypt.CryptBuffer(in, out));
        ASSERT_EQ(out.size(), size);
        EXPECT_NE(out, in);
        EXPECT_EQ(decrypt(crypt.Key(), crypt.MasterSync(), 0xCAFE0001, out), in);
    }
}

TEST(CryptBuffer, NewMasterSyncNewCiphertext)
{
    TFixedClockCrypt crypt;
    crypt.SetSlaveSync(42);
    crypt.SetKey(QStringLiteral("1234"));
    const QByteArray in = QByteArray::fromHex("100DDDDDDDDDDDDD");
    QByteArray first, second, again;
    crypt.next = 3913228800u;
    ASSERT_TRUE(crypt.CryptBuffer(in, first));
    crypt.next = 3913228801u;
    ASSERT_TRUE(crypt.CryptBuffer(in, second));
    crypt.next = 3913228800u;
    ASSERT_TRUE(crypt.CryptBuffer(in, again));
    EXPECT_NE(first, second);
    EXPECT_EQ(first, again);
}

TEST(CryptBuffer, MasterSyncIsTheClock)
{
    EXPECT_EQ(TCrypt::SecondsSince1899(QDateTime(QDate(1899, 12, 30), QTime(0, 0))), 0u);
    EXPECT_EQ(TCrypt::SecondsSince1899(QDateTime(QDate(1900, 1, 1), QTime(0, 0, 5))), 2u * 86400 + 5);
    // 2024-01-01 is day 45292 of the date-time type.
    EXPECT_EQ(TCrypt::SecondsSince1899(QDateTime(QDate(2024, 1, 1), QTime(12, 0, 1))), 45292u * 86400 + 43201);
    // Past 2036 the count wraps to its low 32 bits.
    EXPECT_EQ(TCrypt::SecondsSince1899(QDateTime(QDate(2040, 1, 1), QTime(0, 0))),
              quint32((QDate(2040, 1, 1).toJulianDay() - QDate(1899, 12, 30).toJulianDay()) * 86400));

    TCrypt crypt;
    crypt.SetSlaveSync(42);
    crypt.SetKey(QStringLiteral("1234"));
    const quint32 before = TCrypt::ClockSeconds();
    QByteArray out;
    ASSERT_TRUE(crypt.CryptBuffer(QByteArray(8, '\1'), out));
    const quint32 after = TCrypt::ClockSeconds();
    EXPECT_GE(crypt.MasterSync(), before);
    EXPECT_LE(crypt.MasterSync(), after);
}

} // namespace
