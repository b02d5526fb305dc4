#pragma once
#include <QByteArray>

// The frame of a protocol 2.0 packet around its data text: 0x7F, the group byte, the address or
// ID header, every character followed by its 7-bit complement, 0x03 0x03 and the check byte.
// The ID form when `id` is not 0, else the address form for addresses 1..225, else none.
[[nodiscard]] QByteArray Frame20Packet(const QByteArray &data, quint32 addr, quint64 id);

// XOR of the bytes at offsets 2, 4, 6, ... up to and including the first 0x03, then OR 0x40;
// `frame` starts with 0x7F. 0 when the frame holds no ETX.
[[nodiscard]] quint8 Frame20Check(const QByteArray &frame);
