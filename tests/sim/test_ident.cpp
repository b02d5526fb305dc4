// The identity records devsim signs must verify the way the authenticity check verifies them; here
// they are checked with OpenSSL's own ECDSA, independent of devsim's signing code.
#include "uDevsim.h"
#include "uRawLine.h"

#include <QCryptographicHash>
#include <QTemporaryDir>

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <gtest/gtest.h>

namespace {

// SHA-1 of the signed part, extended to 32 bytes by its own first 12 bytes.
QByteArray RecordDigest(const QByteArray &signedPart)
{
    const QByteArray sha = QCryptographicHash::hash(signedPart, QCryptographicHash::Sha1);
    return sha + sha.left(12);
}

// ECDSA over secp256k1 with a raw X||Y public key and a raw r||s signature.
bool Verify(const QByteArray &publicKey, const QByteArray &digest, const QByteArray &signature)
{
    const QByteArray point = QByteArray(1, '\x04') + publicKey;
    OSSL_PARAM_BLD *bld = OSSL_PARAM_BLD_new();
    OSSL_PARAM_BLD_push_utf8_string(bld, OSSL_PKEY_PARAM_GROUP_NAME, "secp256k1", 0);
    OSSL_PARAM_BLD_push_octet_string(bld, OSSL_PKEY_PARAM_PUB_KEY, point.constData(), size_t(point.size()));
    OSSL_PARAM *params = OSSL_PARAM_BLD_to_param(bld);
    EVP_PKEY_CTX *fromCtx = EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr);
    EVP_PKEY *key = nullptr;
    bool ok = fromCtx && EVP_PKEY_fromdata_init(fromCtx) > 0
           && EVP_PKEY_fromdata(fromCtx, &key, EVP_PKEY_PUBLIC_KEY, params) > 0;
    EVP_PKEY_CTX_free(fromCtx);
    OSSL_PARAM_free(params);
    OSSL_PARAM_BLD_free(bld);

    ECDSA_SIG *sig = ECDSA_SIG_new();
    const auto *raw = reinterpret_cast<const unsigned char *>(signature.constData());
    ECDSA_SIG_set0(sig, BN_bin2bn(raw, 32, nullptr), BN_bin2bn(raw + 32, 32, nullptr));
    unsigned char *der = nullptr;
    const int derLen = i2d_ECDSA_SIG(sig, &der);
    ECDSA_SIG_free(sig);

    EVP_PKEY_CTX *ctx = ok ? EVP_PKEY_CTX_new(key, nullptr) : nullptr;
    ok = ctx && EVP_PKEY_verify_init(ctx) > 0
      && EVP_PKEY_verify(ctx, der, size_t(derLen), reinterpret_cast<const unsigned char *>(digest.constData()),
                         size_t(digest.size())) == 1;
    EVP_PKEY_CTX_free(ctx);
    OPENSSL_free(der);
    EVP_PKEY_free(key);
    return ok;
}

struct TIdentCase {
    const char *name;
    const char *fault; // devsim option, or "" for none
    bool makerSignOk;
    bool deviceSignOk;
    bool r1Echoed;
    bool idOk;
    int size;
};

void PrintTo(const TIdentCase &c, std::ostream *os)
{
    *os << c.name;
}

class LoaderIdent : public ::testing::TestWithParam<TIdentCase> {};

TEST_P(LoaderIdent, RecordsVerify)
{
    const TIdentCase &c = GetParam();
    QTemporaryDir dir;
    const QString makerPublic = TDevsim::keygen(dir.path());
    ASSERT_EQ(makerPublic.size(), 128);

    QStringList args{"loader", "--id", "0x12345", "--maker-key", dir.filePath("maker-private.pem")};
    if (*c.fault)
        args << c.fault;
    TDevsim sim(args);
    ASSERT_TRUE(sim.ok()) << sim.error().toStdString();
    TRawLine line(sim.path());
    ASSERT_TRUE(line.Set(9600));

    const QByteArray r1 = QByteArray::fromHex("0102039B05060708");
    QByteArray body;
    ASSERT_TRUE(ParseReply(line.Exchange(TlvFrame(0x12345, QByteArray::fromHex("0208") + r1)), body));
    ASSERT_GE(body.size(), 3);
    ASSERT_EQ(uint8_t(body[1]), 2); // tag 2, not an error item
    const QByteArray records = body.mid(3, uint8_t(body[2]));
    ASSERT_EQ(records.size(), c.size);
    if (c.size < 212)
        return;

    const QByteArray ida = records.left(80);
    const QByteArray pba = records.mid(80, 132);
    EXPECT_EQ(ida.left(8) == r1, c.r1Echoed);
    EXPECT_EQ(pba.left(4) == QByteArray::fromHex("45230100"), c.idOk);
    EXPECT_EQ(Verify(QByteArray::fromHex(makerPublic.toLatin1()), RecordDigest(pba.left(68)), pba.mid(68, 64)), c.makerSignOk);
    EXPECT_EQ(Verify(pba.mid(4, 64), RecordDigest(ida.left(16)), ida.mid(16, 64)), c.deviceSignOk);
}

const TIdentCase kIdentCases[] = {
    {"Genuine", "", true, true, true, true, 212},
    {"BadChallengeSignature", "--bad-ident-sign", true, false, true, true, 212},
    {"DeviceKeyNotFromMaker", "--ident-unsigned-key", false, true, true, true, 212},
    {"ChallengeChanged", "--ident-wrong-r1", true, true, false, true, 212},
    {"OtherId", "--ident-wrong-id", true, true, true, false, 212},
    {"Short", "--ident-short", true, true, true, true, 200},
};

INSTANTIATE_TEST_SUITE_P(Sim, LoaderIdent, ::testing::ValuesIn(kIdentCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
