#pragma once
#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Check value of the loader frames: CRC-16, polynomial 0x1021, MSB first, augmented form with the
// register preset to 0xFFFF and the result complemented (equal to init 0x1D0F, xorout 0xFFFF).
// "123456789" gives 0x1A33; the one-byte body 0x0E gives 0xD2AD.
uint16_t Crc16(const uint8_t *data, size_t size);
uint16_t Crc16(const QByteArray &data);
