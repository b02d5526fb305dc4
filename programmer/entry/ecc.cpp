#include "ecc.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int kCoord = 32;

constexpr std::array<uint8_t, kCoord> kOrder = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE,
    0xBA, 0xAE, 0xDC, 0xE6, 0xAF, 0x48, 0xA0, 0x3B, 0xBF, 0xD2, 0x5E, 0x8C, 0xD0, 0x36, 0x41, 0x41,
};

template <class T, void (*Free)(T *)>
struct TFree {
    void operator()(T *p) const { Free(p); }
};
using TParamBld = std::unique_ptr<OSSL_PARAM_BLD, TFree<OSSL_PARAM_BLD, OSSL_PARAM_BLD_free>>;
using TParams = std::unique_ptr<OSSL_PARAM, TFree<OSSL_PARAM, OSSL_PARAM_free>>;
using TPkeyCtx = std::unique_ptr<EVP_PKEY_CTX, TFree<EVP_PKEY_CTX, EVP_PKEY_CTX_free>>;
using TPkey = std::unique_ptr<EVP_PKEY, TFree<EVP_PKEY, EVP_PKEY_free>>;
using TSig = std::unique_ptr<ECDSA_SIG, TFree<ECDSA_SIG, ECDSA_SIG_free>>;

const unsigned char *bytes(const QByteArray &b)
{
    return reinterpret_cast<const unsigned char *>(b.constData());
}

// 0 < v < n for a 32-byte big-endian v: big-endian bytes of equal length compare as numbers.
bool inScalarRange(const unsigned char *v)
{
    const bool zero = std::all_of(v, v + kCoord, [](unsigned char c) { return c == 0; });
    return !zero && std::lexicographical_compare(v, v + kCoord, kOrder.begin(), kOrder.end());
}

TPkey publicKey(const QByteArray &xy)
{
    const QByteArray point = QByteArray(1, '\x04') + xy; // uncompressed SEC 1 form
    TParamBld bld(OSSL_PARAM_BLD_new());
    if (!bld || !OSSL_PARAM_BLD_push_utf8_string(bld.get(), OSSL_PKEY_PARAM_GROUP_NAME, "secp256k1", 0)
        || !OSSL_PARAM_BLD_push_octet_string(bld.get(), OSSL_PKEY_PARAM_PUB_KEY, point.constData(), size_t(point.size())))
        return nullptr;
    TParams params(OSSL_PARAM_BLD_to_param(bld.get()));
    TPkeyCtx ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
    EVP_PKEY *key = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0
        || EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0)
        return nullptr;
    TPkey owned(key);
    // A point off the curve must never reach the verifier.
    TPkeyCtx check(EVP_PKEY_CTX_new(owned.get(), nullptr));
    if (!check || EVP_PKEY_public_check(check.get()) != 1)
        return nullptr;
    return owned;
}

QByteArray derSignature(const QByteArray &rs)
{
    TSig sig(ECDSA_SIG_new());
    BIGNUM *r = BN_bin2bn(bytes(rs), kCoord, nullptr);
    BIGNUM *s = BN_bin2bn(bytes(rs) + kCoord, kCoord, nullptr);
    if (!sig || !r || !s || !ECDSA_SIG_set0(sig.get(), r, s)) {
        BN_free(r);
        BN_free(s);
        return {};
    }
    unsigned char *der = nullptr;
    const int len = i2d_ECDSA_SIG(sig.get(), &der);
    QByteArray out;
    if (len > 0)
        out = QByteArray(reinterpret_cast<const char *>(der), len);
    OPENSSL_free(der);
    return out;
}

} // namespace

QByteArray Secp256k1Order()
{
    return QByteArray(reinterpret_cast<const char *>(kOrder.data()), kCoord);
}

bool EcdsaVerify(const QByteArray &PublicKey, const QByteArray &Digest, const QByteArray &Signature)
{
    if (PublicKey.size() != 2 * kCoord || Digest.size() != kCoord || Signature.size() != 2 * kCoord)
        return false;
    if (!inScalarRange(bytes(Signature)) || !inScalarRange(bytes(Signature) + kCoord))
        return false;
    bool ok = false;
    if (TPkey key = publicKey(PublicKey)) {
        const QByteArray der = derSignature(Signature);
        TPkeyCtx ctx(EVP_PKEY_CTX_new(key.get(), nullptr));
        ok = !der.isEmpty() && ctx && EVP_PKEY_verify_init(ctx.get()) > 0
          && EVP_PKEY_verify(ctx.get(), bytes(der), size_t(der.size()), bytes(Digest), size_t(Digest.size())) == 1;
    }
    // A failed check leaves OpenSSL's error queue filled; this thread's next caller must not see it.
    ERR_clear_error();
    return ok;
}
