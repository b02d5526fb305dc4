#include "uSimCipher.h"

#include "uCryptConsts.h"

#include <QStringEncoder>

namespace {

uint32_t f(uint32_t x)
{
    const uint32_t s = uint32_t(kMagmaByteTables[0][x & 0xFF]) | uint32_t(kMagmaByteTables[1][(x >> 8) & 0xFF]) << 8
                     | uint32_t(kMagmaByteTables[2][(x >> 16) & 0xFF]) << 16
                     | uint32_t(kMagmaByteTables[3][x >> 24]) << 24;
    return (s << 11) | (s >> 21);
}

uint32_t wordAt(const QByteArray &b, qsizetype at)
{
    uint32_t w = 0;
    for (int i = 3; i >= 0; --i)
        w = (w << 8) | (at + i < b.size() ? uint8_t(b[at + i]) : 0u);
    return w;
}

void putWord(QByteArray &b, qsizetype at, uint32_t w)
{
    for (int i = 0; i < 4; ++i, w >>= 8)
        b[at + i] = char(w & 0xFF);
}

TSimWords blockAt(const QByteArray &b, qsizetype at)
{
    return {wordAt(b, at), wordAt(b, at + 4)};
}

void putBlock(QByteArray &b, qsizetype at, const TSimWords &w)
{
    putWord(b, at, w[0]);
    putWord(b, at + 4, w[1]);
}

} // namespace

TSimWords SimEncryptBlock(const TSimWords &key, const TSimWords &block)
{
    uint32_t a = block[0], b = block[1];
    for (int round = 0; round < 3; ++round) {
        b ^= f(key[0] + a);
        a ^= f(key[1] + b);
    }
    b ^= f(key[1] + a);
    a ^= f(key[0] + b);
    return {b, a};
}

TSimWords SimDecryptBlock(const TSimWords &key, const TSimWords &block)
{
    uint32_t b = block[0], a = block[1];
    a ^= f(key[0] + b);
    b ^= f(key[1] + a);
    for (int round = 0; round < 3; ++round) {
        a ^= f(key[1] + b);
        b ^= f(key[0] + a);
    }
    return {a, b};
}

TSimWords SimPasswordKey(const QString &password)
{
    QStringEncoder toCp1251("windows-1251");
    const QByteArray bytes = toCp1251(password);
    const TSimWords hashKey{kPassHashKey[0], kPassHashKey[1]};
    TSimWords state{0, 0};
    for (qsizetype at = 0; at < bytes.size(); at += 8) {
        state[0] ^= wordAt(bytes, at);
        state[1] ^= at + 4 < bytes.size() ? wordAt(bytes, at + 4) : 0u;
        state = SimEncryptBlock(hashKey, state);
    }
    return state;
}

QByteArray SimDecrypt(const TSimWords &key, uint32_t masterSync, uint32_t slaveSync, const QByteArray &cipher)
{
    if (cipher.size() < 8)
        return {};
    QByteArray plain = cipher;
    QByteArray reg(8, '\0');
    putBlock(reg, 0, {masterSync, slaveSync});
    for (qsizetype at = 0; at < cipher.size(); at += 8) {
        putBlock(reg, 0, SimEncryptBlock(key, blockAt(reg, 0)));
        for (qsizetype i = 0; i < 8 && at + i < cipher.size(); ++i) {
            plain[at + i] = char(cipher[at + i] ^ reg[i]);
            reg[i] = cipher[at + i];
        }
    }
    const qsizetype tail = plain.size() - 8;
    const TSimWords bound = SimDecryptBlock(key, blockAt(plain, tail));
    putBlock(plain, tail, {bound[0] ^ ~masterSync, bound[1] ^ ~slaveSync});
    return plain;
}
