#pragma once
#include <array>
#include <cstdint>

// Constants of the session cipher that every copy (programmer, devices, devsim) must hold alike.

// The eight 4-bit substitution boxes of GOST R 34.12-2015 "Magma" (RFC 8891): box i substitutes
// nibble i of a 32-bit word, nibble 0 being the least significant. Taking the published boxes lets
// the round function be checked against the standard's own vectors.
extern const std::array<std::array<uint8_t, 16>, 8> kMagmaSBox;

// The cipher's four byte tables built from the boxes: table t maps a byte b to
// box[2t+1][b >> 4] * 16 + box[2t][b & 15], so byte t of a word goes through table t.
extern const std::array<std::array<uint8_t, 256>, 4> kMagmaByteTables;

// Key under which a password is hashed into a session key. It is fixed and public by nature
// (devices and programs must share it); it only spreads the password over the key, it adds no
// secrecy. Words h0, h1: the first 64 bits of the fractional part of pi, a value nobody chose.
extern const std::array<uint32_t, 2> kPassHashKey;
