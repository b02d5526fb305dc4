#pragma once
#include <QByteArray>

// The outer layer of a command packet: terminator, length header and CRC around the body
// (address, sync and commands as nibble text).

// The body closed with "D" when its nibble count is odd, "DD" when even, so it fills whole bytes.
[[nodiscard]] QByteArray zrlTerminate(const QByteArray &body);

// Length in nibbles of a whole packet whose body has `bodyNibbles` nibbles: header 4, the
// terminator, CRC 4.
constexpr qsizetype zrlFullPacketNibbles(qsizetype bodyNibbles)
{
    return (bodyNibbles + 9 + 1) / 2 * 2;
}

// "D" + the total length in bytes (3 digits) in front of a terminated body; with `bin` the packet
// as bytes with its CRC-16/MODBUS appended low byte first, else as text with "0000" for the CRC.
[[nodiscard]] QByteArray zrlFramePacket(const QByteArray &terminatedBody, bool bin);

// True when the binary packet's last two bytes are its CRC (the CRC over the whole packet is 0).
[[nodiscard]] bool zrlCheckCrc(const QByteArray &bin);
