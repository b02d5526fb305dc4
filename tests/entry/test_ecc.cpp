// ECDSA over secp256k1 against vectors made and checked by the openssl command (data/), a tool
// independent of this code, and the range rules of r and s.
#include "ecc.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

struct TVector
{
    QByteArray key, digest, sig;
};

QList<TVector> OpensslVectors()
{
    QFile f(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("data/ecdsa_secp256k1_openssl.txt")));
    QList<TVector> out;
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() == 3)
            out << TVector{QByteArray::fromHex(parts[0]), QByteArray::fromHex(parts[1]), QByteArray::fromHex(parts[2])};
    }
    return out;
}

// a - b for 32-byte big-endian numbers, a >= b.
QByteArray Sub(const QByteArray &a, const QByteArray &b)
{
    QByteArray out(32, '\0');
    int borrow = 0;
    for (int i = 31; i >= 0; --i) {
        int d = uint8_t(a[i]) - uint8_t(b[i]) - borrow;
        borrow = d < 0;
        out[i] = char(d + (borrow ? 256 : 0));
    }
    return out;
}

QByteArray Add(const QByteArray &a, uint8_t small)
{
    QByteArray out = a;
    int carry = small;
    for (int i = 31; i >= 0 && carry; --i) {
        const int d = uint8_t(out[i]) + carry;
        out[i] = char(d & 0xFF);
        carry = d >> 8;
    }
    return out;
}

bool HighS(const QByteArray &s)
{
    // n / 2 rounded down: 7FFF...5D576E73 57A4501D DFE92F46 681B20A0.
    const QByteArray half = QByteArray::fromHex("7FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF5D576E7357A4501DDFE92F46681B20A0");
    return s > half; // equal-length big-endian bytes compare as numbers
}

class Ecdsa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        vectors = OpensslVectors();
        ASSERT_GE(vectors.size(), 8) << "data/ecdsa_secp256k1_openssl.txt missing";
    }
    QList<TVector> vectors;
};

} // namespace

TEST_F(Ecdsa, OpensslVectorsVerifyAndAFlippedBitAnywhereFails)
{
    for (const TVector &v : std::as_const(vectors)) {
        EXPECT_TRUE(EcdsaVerify(v.key, v.digest, v.sig)) << v.digest.toHex().constData();
        for (int bit : {0, 100, 255, 300, 511}) {
            QByteArray sig = v.sig;
            sig[bit / 8] = char(sig[bit / 8] ^ (0x80 >> (bit % 8)));
            EXPECT_FALSE(EcdsaVerify(v.key, v.digest, sig)) << "signature bit " << bit;
        }
        for (int bit : {0, 129, 255}) {
            QByteArray digest = v.digest;
            digest[bit / 8] = char(digest[bit / 8] ^ (0x80 >> (bit % 8)));
            EXPECT_FALSE(EcdsaVerify(v.key, digest, v.sig)) << "digest bit " << bit;
        }
        // Another key that is a valid point: the first vector's key against the others' signatures.
        if (v.key != vectors.front().key) {
            EXPECT_FALSE(EcdsaVerify(vectors.front().key, v.digest, v.sig));
        }
    }
}

// (r, n - s) is as valid as (r, s); the check must not insist on the low form.
TEST_F(Ecdsa, BothFormsOfSVerify)
{
    int high = 0;
    for (const TVector &v : std::as_const(vectors)) {
        const QByteArray r = v.sig.left(32), s = v.sig.mid(32);
        const QByteArray other = Sub(Secp256k1Order(), s);
        high += HighS(s) + HighS(other);
        EXPECT_TRUE(EcdsaVerify(v.key, v.digest, r + other)) << v.digest.toHex().constData();
    }
    EXPECT_EQ(high, vectors.size()) << "each pair holds one high-S signature";
}

TEST_F(Ecdsa, ROrSOutOfRangeFails)
{
    const TVector &v = vectors.front();
    const QByteArray r = v.sig.left(32), s = v.sig.mid(32);
    const QByteArray zero(32, '\0'), n = Secp256k1Order(), ones(32, char(0xFF));
    const struct
    {
        const char *name;
        QByteArray sig;
    } cases[] = {
        {"r = 0", zero + s},
        {"s = 0", r + zero},
        {"r = n", n + s},
        {"s = n", r + n},
        {"r = n + 1", Add(n, 1) + s},
        {"s = n + 1", r + Add(n, 1)},
        {"r = all ones", ones + s},
        {"s = all ones", r + ones},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(EcdsaVerify(v.key, v.digest, c.sig)) << c.name;
    EXPECT_TRUE(EcdsaVerify(v.key, v.digest, v.sig));
}

TEST_F(Ecdsa, MalformedInputsFail)
{
    const TVector &v = vectors.front();
    QByteArray offCurve = v.key;
    offCurve[63] = char(offCurve[63] ^ 0x01); // y changed: no longer on the curve
    const struct
    {
        const char *name;
        QByteArray key, digest, sig;
    } cases[] = {
        {"key off the curve", offCurve, v.digest, v.sig},
        {"key of zeros", QByteArray(64, '\0'), v.digest, v.sig},
        {"short key", v.key.left(63), v.digest, v.sig},
        {"compressed-size key", v.key.left(33), v.digest, v.sig},
        {"short digest", v.key, v.digest.left(31), v.sig},
        {"20-byte digest", v.key, v.digest.left(20), v.sig},
        {"long signature", v.key, v.digest, v.sig + '\0'},
        {"empty", {}, {}, {}},
    };
    for (const auto &c : cases)
        EXPECT_FALSE(EcdsaVerify(c.key, c.digest, c.sig)) << c.name;
}
