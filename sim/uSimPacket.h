#pragma once
// The device side of the command packets, written on its own: nibble text, the packets a device
// picks out of the line, the few argument forms a protected controller reads, and its answers.
#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// An argument as the device reads it.
struct TSimArg {
    enum TKind { Number, Bytes, Error, Other };
    TKind kind = Other;
    bool negative = false;
    uint64_t mantissa = 0;
    int exponent = 0;
    QByteArray bytes;      // Bytes
    QList<uint32_t> codes; // Error

    // A whole number that fits 64 bits unsigned, as an integer; false for anything else.
    bool AsUnsigned(uint64_t &out) const;
};

struct TSimCommand {
    uint32_t code = 0;
    QList<TSimArg> args;
};

struct TSimPacket {
    QByteArray address; // nibbles as sent ("00", "0E2", "12345"); empty for none
    bool sync = true;
    QList<TSimCommand> commands;
};

// Bytes as upper-case nibble text and back (an odd or foreign text gives an empty result).
QByteArray SimNibbles(const QByteArray &bytes);
QByteArray SimBytes(const QByteArray &nibbles);

// A whole packet (length header to CRC) whose CRC has been checked; false with a reason when the
// text breaks the syntax. Info-only text holds commands alone.
[[nodiscard]] bool SimParsePacket(const QByteArray &packet, TSimPacket &out, QString &why);
[[nodiscard]] bool SimParseCommands(const QByteArray &nibbles, QList<TSimCommand> &out, int &end, QString &why);

// A full packet around the body nibbles (address, sync, commands): terminator, length header, CRC.
QByteArray SimFramePacket(const QByteArray &body);

// Argument texts.
QByteArray SimNumberArg(uint64_t value);
QByteArray SimErrorArg(const QList<uint32_t> &codes);

// Packets on the line: a packet starts with a byte whose high nibble is D and ends two bytes after
// the first byte whose low nibble is D; those with a wrong CRC are counted and dropped.
class TSimPacketFinder {
public:
    QList<QByteArray> Feed(const QByteArray &bytes);
    void Reset() { fBuf.clear(); }
    int TakeDropped();

private:
    QByteArray fBuf;
    int fDropped = 0;
};
