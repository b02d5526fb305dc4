#include "uSimKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

#include <QFile>

namespace {

QString OpenSslError(const char *what)
{
    char buf[256] = {};
    ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
    return QString("%1: %2").arg(QLatin1String(what), QLatin1String(buf));
}

QByteArray Bn32(const BIGNUM *bn)
{
    QByteArray out(32, '\0');
    BN_bn2binpad(bn, reinterpret_cast<unsigned char *>(out.data()), 32);
    return out;
}

} // namespace

TSimKey::~TSimKey()
{
    EVP_PKEY_free(fKey);
}

std::unique_ptr<TSimKey> TSimKey::Generate(QString &error)
{
    EVP_PKEY *key = EVP_EC_gen("secp256k1");
    if (!key) {
        error = OpenSslError("EVP_EC_gen");
        return nullptr;
    }
    return std::unique_ptr<TSimKey>(new TSimKey(key));
}

std::unique_ptr<TSimKey> TSimKey::Load(const QString &pemFile, QString &error)
{
    QFile f(pemFile);
    if (!f.open(QIODevice::ReadOnly)) {
        error = QString("%1: %2").arg(pemFile, f.errorString());
        return nullptr;
    }
    const QByteArray pem = f.readAll();
    BIO *bio = BIO_new_mem_buf(pem.constData(), int(pem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key) {
        error = OpenSslError(qPrintable(pemFile));
        return nullptr;
    }
    char group[64] = {};
    size_t len = 0;
    if (!EVP_PKEY_get_utf8_string_param(key, OSSL_PKEY_PARAM_GROUP_NAME, group, sizeof group, &len)
        || QLatin1String(group) != QLatin1String("secp256k1")) {
        EVP_PKEY_free(key);
        error = QString("%1: not a secp256k1 key").arg(pemFile);
        return nullptr;
    }
    return std::unique_ptr<TSimKey>(new TSimKey(key));
}

QString TSimKey::Save(const QString &pemFile) const
{
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, fKey, nullptr, nullptr, 0, nullptr, nullptr);
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    const QByteArray pem(data, int(n));
    BIO_free(bio);
    QFile f(pemFile);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(pem) != pem.size())
        return QString("%1: %2").arg(pemFile, f.errorString());
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return {};
}

QByteArray TSimKey::PublicRaw() const
{
    BIGNUM *x = nullptr;
    BIGNUM *y = nullptr;
    QByteArray out;
    if (EVP_PKEY_get_bn_param(fKey, OSSL_PKEY_PARAM_EC_PUB_X, &x) && EVP_PKEY_get_bn_param(fKey, OSSL_PKEY_PARAM_EC_PUB_Y, &y))
        out = Bn32(x) + Bn32(y);
    BN_free(x);
    BN_free(y);
    return out;
}

QByteArray TSimKey::Sign(const QByteArray &digest) const
{
    QByteArray out;
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(fKey, nullptr);
    size_t len = 0;
    const auto *tbs = reinterpret_cast<const unsigned char *>(digest.constData());
    if (ctx && EVP_PKEY_sign_init(ctx) > 0 && EVP_PKEY_sign(ctx, nullptr, &len, tbs, size_t(digest.size())) > 0) {
        QByteArray der(int(len), '\0');
        auto *derData = reinterpret_cast<unsigned char *>(der.data());
        if (EVP_PKEY_sign(ctx, derData, &len, tbs, size_t(digest.size())) > 0) {
            const unsigned char *p = derData;
            ECDSA_SIG *sig = d2i_ECDSA_SIG(nullptr, &p, long(len));
            if (sig) {
                out = Bn32(ECDSA_SIG_get0_r(sig)) + Bn32(ECDSA_SIG_get0_s(sig));
                ECDSA_SIG_free(sig);
            }
        }
    }
    EVP_PKEY_CTX_free(ctx);
    return out;
}

QByteArray IdentDigest(const QByteArray &signedPart)
{
    QByteArray sha(SHA_DIGEST_LENGTH, '\0');
    SHA1(reinterpret_cast<const unsigned char *>(signedPart.constData()), size_t(signedPart.size()),
         reinterpret_cast<unsigned char *>(sha.data()));
    return sha + sha.left(12);
}
