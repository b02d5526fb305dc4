#pragma once
// The loader's command set as one table: each request's codes, its ID field, how its reply is read
// and how often it is sent. A call names its row; no code, length or count stands at a call.

#include <QByteArray>

#include <array>
#include <cstdint>

enum class TLoaderOp {
    ReadId,
    ReadIdOnce,
    ReadLongId,
    Versions,
    VersionText,
    Password,
    EmergencyPassword,
    Tlv,
    StartWrite,
    WriteBlock,
    Broadcast,
    ConfirmWrite,
    StartRead,
    ReadBlock,
    Leave,
};

// The ID a request carries after its command byte.
enum class TIdField {
    None,   // no ID
    BySize, // 16 bits with the short code below 0x10000, else 32 bits with the long code
    Long,   // always 32 bits
};

// How a reply is taken off the line.
enum class TReplyRead {
    None,         // no reply: the frame's transmission time is waited for
    Fixed,        // `replyLen` bytes of the unstuffed frame, start byte and check included
    TlvItems,     // counted off item by item (status, then tag, length and value for each item)
    ZeroEnded,    // up to a 0x00 byte after the status, then the two check bytes
    UntilSilence, // byte by byte until a read returns nothing
};

struct TLoaderCmd
{
    TLoaderOp op;
    uint8_t code;     // with a 16-bit ID, or the only code
    uint8_t longCode; // with a 32-bit ID
    TIdField id;
    TReplyRead read;
    int replyLen; // for TReplyRead::Fixed
    int attempts; // the largest number of sends
    bool alternates; // block commands: code + 1 marks the next block, so a repeat can be told apart
};

// Ordinary requests are sent up to nine times; a TLV request and the once-only ID request (the loader
// search) once, because their callers decide what a missing answer means.
constexpr int kLoaderAttempts = 9;
// A read block: start, status, 512 data bytes, check.
constexpr int kLoaderBlock = 512;
constexpr int kReadBlockReply = 1 + 1 + kLoaderBlock + 2;
// A multi-write broadcasts a block at most this often before giving up on it.
constexpr int kMultiWriteTries = 11;
// A TLV reply is taken with at most this many items.
constexpr int kMaxTlvItems = 100;
// Lengths on the wire (start of a write or read) are 24 bits.
constexpr uint32_t kMaxWireLength = 0xFFFFFF;
// The reply time-out both fronts start with (the port's read constant, in ms); the user may change it.
constexpr uint32_t kDefaultReplyMs = 500;

// clang-format off
inline constexpr std::array<TLoaderCmd, 15> kLoaderCmds = {{
    {TLoaderOp::ReadId,            0x0C, 0x0C, TIdField::None,   TReplyRead::Fixed,        6,               kLoaderAttempts, false},
    {TLoaderOp::ReadIdOnce,        0x0C, 0x0C, TIdField::None,   TReplyRead::Fixed,        6,               1,               false},
    {TLoaderOp::ReadLongId,        0x8C, 0x8C, TIdField::None,   TReplyRead::Fixed,        8,               kLoaderAttempts, false},
    {TLoaderOp::Versions,          0x0B, 0x0B, TIdField::BySize, TReplyRead::Fixed,        6,               kLoaderAttempts, false},
    {TLoaderOp::VersionText,       0x8B, 0x8B, TIdField::Long,   TReplyRead::ZeroEnded,    0,               kLoaderAttempts, false},
    {TLoaderOp::Password,          0x8D, 0x8D, TIdField::Long,   TReplyRead::Fixed,        4,               kLoaderAttempts, false},
    {TLoaderOp::EmergencyPassword, 0x8F, 0x8F, TIdField::Long,   TReplyRead::Fixed,        4,               kLoaderAttempts, false},
    {TLoaderOp::Tlv,               0x10, 0x10, TIdField::None,   TReplyRead::TlvItems,     0,               1,               false},
    {TLoaderOp::StartWrite,        0x02, 0x82, TIdField::BySize, TReplyRead::UntilSilence, 0,               kLoaderAttempts, false},
    {TLoaderOp::WriteBlock,        0x04, 0x84, TIdField::BySize, TReplyRead::Fixed,        4,               kLoaderAttempts, true},
    {TLoaderOp::Broadcast,         0x06, 0x06, TIdField::None,   TReplyRead::None,         0,               kLoaderAttempts, true},
    {TLoaderOp::ConfirmWrite,      0x0A, 0x8A, TIdField::BySize, TReplyRead::Fixed,        4,               kLoaderAttempts, false},
    {TLoaderOp::StartRead,         0x03, 0x83, TIdField::BySize, TReplyRead::UntilSilence, 0,               kLoaderAttempts, false},
    {TLoaderOp::ReadBlock,         0x08, 0x88, TIdField::BySize, TReplyRead::Fixed,        kReadBlockReply, kLoaderAttempts, true},
    {TLoaderOp::Leave,             0x0E, 0x0E, TIdField::None,   TReplyRead::None,         0,               1,               false},
}};
// clang-format on

constexpr const TLoaderCmd &LoaderCmd(TLoaderOp op)
{
    return kLoaderCmds[size_t(op)];
}

constexpr bool LoaderCmdsInOrder()
{
    for (size_t i = 0; i < kLoaderCmds.size(); ++i)
        if (size_t(kLoaderCmds[i].op) != i)
            return false;
    return true;
}
static_assert(LoaderCmdsInOrder(), "one row per TLoaderOp, in its order");

// Command byte and ID as the row says; `second` picks the upper code of an alternating pair.
QByteArray LoaderCmdBody(TLoaderOp op, uint32_t ID = 0, bool second = false);
