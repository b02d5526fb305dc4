#pragma once
// The device side of the session cipher, written on its own: the key a device derives from its
// password, and decryption of a protected command under that key and both sync values.
#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

using TSimWords = std::array<uint32_t, 2>;

// E(k; N1, N2) and its inverse; the first word of a result block is the last half worked on.
TSimWords SimEncryptBlock(const TSimWords &key, const TSimWords &block);
TSimWords SimDecryptBlock(const TSimWords &key, const TSimWords &block);

// The key of a password (code page 1251), hashed in 8-byte chunks under the shared hash key.
TSimWords SimPasswordKey(const QString &password);

// Undoes the programmer's encryption: the feedback stream from (master, slave), then the binding of
// the last 8 bytes to the inverted syncs. Fewer than 8 bytes give an empty result.
QByteArray SimDecrypt(const TSimWords &key, uint32_t masterSync, uint32_t slaveSync, const QByteArray &cipher);
