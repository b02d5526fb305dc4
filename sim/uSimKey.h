#pragma once
#include <QByteArray>
#include <QString>

#include <memory>

typedef struct evp_pkey_st EVP_PKEY;

// A key pair on secp256k1 for the identity records: the test maker key or a device key. No key of
// the real system exists here; every key is made at test time.
class TSimKey {
public:
    ~TSimKey();
    TSimKey(const TSimKey &) = delete;
    TSimKey &operator=(const TSimKey &) = delete;

    static std::unique_ptr<TSimKey> Generate(QString &error);
    static std::unique_ptr<TSimKey> Load(const QString &pemFile, QString &error);
    [[nodiscard]] QString Save(const QString &pemFile) const;

    // X then Y, 32 bytes each, big-endian.
    QByteArray PublicRaw() const;
    // ECDSA over a 32-byte digest: r then s, 32 bytes each, big-endian.
    QByteArray Sign(const QByteArray &digest) const;

private:
    explicit TSimKey(EVP_PKEY *key) : fKey(key) {}
    EVP_PKEY *fKey;
};

// Digest of an identity record's signed part: SHA-1, extended to 32 bytes by its own first 12 bytes.
QByteArray IdentDigest(const QByteArray &signedPart);
