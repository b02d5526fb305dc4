#pragma once
#include <QByteArray>
#include <cstddef>
#include <cstdint>

// Check value of the device command packets: CRC-16/MODBUS (reflected polynomial 0xA001, register
// preset 0xFFFF, no final XOR), sent low byte first. "123456789" gives 0x4B37; a packet run through
// it together with its own two check bytes gives 0.
uint16_t CrcModbus(const uint8_t *data, size_t size, uint16_t init = 0xFFFF);

// The packet units' form: `count` bytes of `bytes` from `start` on, continuing from `init`.
// A range reaching outside `bytes` is clipped to it.
uint16_t CrcModbus(const QByteArray &bytes, qsizetype start, qsizetype count, uint16_t init = 0xFFFF);
