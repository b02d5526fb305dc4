#pragma once
// Loader replies as bytes: how many are still due while one is read, what a whole one says, and the
// TLV items it carries. No port here: the exchange loop does the reading and decides on retries.

#include "uLoaderCmds.h"

#include <QByteArray>
#include <QString>
#include <QVector>

#include <cstdint>

// One TLV item of command 0x10.
struct TTlvCmd
{
    uint8_t tag = 0;
    QByteArray value;

    static TTlvCmd Create(uint8_t ATag, const QByteArray &AValue) { return TTlvCmd{ATag, AValue}; }
    static TTlvCmd Create(uint8_t ATag, const void *AValue, int ASize)
    {
        return TTlvCmd{ATag, QByteArray(static_cast<const char *>(AValue), ASize)};
    }
    int Len() const { return int(value.size()); }
    QByteArray ToBuf() const { return QByteArray(1, char(tag)) + QByteArray(1, char(value.size())) + value; }
    bool IsError() const { return tag & 0x80; }
    uint64_t AsUInt() const;
};
using TTlvCmdArray = QVector<TTlvCmd>;
int FindTlv(const TTlvCmdArray &items, uint8_t tag);

// Raw bytes still due for a reply taken off the line by `read`, given the bytes that arrived so far
// (start byte first, doubled 0x9B still doubled). -1: read on until the line is silent. `replyLen` is
// the row's fixed length, `tlvCount` the number of items the request carried.
int ReplyBytesDue(const QByteArray &raw, TReplyRead read, int replyLen, int tlvCount);

enum class TReplyKind {
    Ok,
    NoAnswer,      // nothing arrived
    BadStart,      // the first byte is no frame start
    Short,         // a fixed-length reply came back short
    BadCheck,      // the check value does not match
    InternalError, // status 0x01
    DeviceError,   // status 0x10 with a code
    Unreadable,    // any other status, or 0x10 without its code
};

struct TLoaderReply
{
    TReplyKind kind = TReplyKind::NoAnswer;
    QByteArray frame; // unstuffed, start byte to check; set for Ok
    uint8_t code = 0; // the device's error code for DeviceError, the first byte for BadStart
};

// The texts of a damaged reply: noise or a cut reply, and a wrong check value.
inline const QString kReplyReadError = QStringLiteral("Ошибка чтения из COM-порта");
inline const QString kReplyBadCheck = QStringLiteral("Неверная контрольная сумма");

// What a whole reply says. `replyLen` > 0 is the length a fixed reply must have; a short one still
// counts when its status tells an error, since error replies are shorter than the answer.
TLoaderReply DecodeReply(const QByteArray &raw, int replyLen);
// The user's text for a failed reply (empty for Ok).
QString ReplyErrorText(const TLoaderReply &reply);

// The items after the status byte of an unstuffed TLV reply, going on while at least three bytes
// remain (the last two being the check). False for an item that runs into the check or more than
// kMaxTlvItems items.
[[nodiscard]] bool SplitTlvItems(const QByteArray &frame, TTlvCmdArray &items);
