#pragma once
// ECDSA verification over secp256k1, in the encodings of the identity records.
#include <QByteArray>

// PublicKey: X then Y, 32 bytes each, big-endian. Digest: 32 bytes, read as a big-endian integer.
// Signature: r then s, 32 bytes each, big-endian. True only for a valid signature; never raises,
// anything malformed (wrong sizes, a point off the curve, r or s of 0 or not below n) is false.
// High-S signatures are valid, as in SEC 1: only 0 < r, s < n is required.
[[nodiscard]] bool EcdsaVerify(const QByteArray &PublicKey, const QByteArray &Digest, const QByteArray &Signature);

// The order n of the base point, 32 bytes big-endian.
QByteArray Secp256k1Order();
