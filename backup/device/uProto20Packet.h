#pragma once
// The wire form of protocol 2.0: framing a command text, the check byte, when a reply is complete,
// taking a reply apart, refusals and the extended value groups. No state, no port.

#include "uBackupRecords.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace p20 {

constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char CAN = 0x18;
constexpr char ETX = 0x03;
constexpr char SYNC = 0x7F;
constexpr int32_t devNak = 21;
constexpr int32_t devCan = 24;

// XOR of the byte at offset 2 and every second byte after it, up to and including the first ETX,
// then OR 0x40. `frame` starts with 0x7F.
uint8_t CalcCRC(const QByteArray &frame);

// ID form when ID != 0, else address form for 1..225, else the no-address form.
QByteArray FinalizePacket(const QByteArray &RawData, int32_t Addr, uint64_t ID);

// The channel's completion test: a lone ACK/NAK/CAN (optionally after 0x7F), or a packet whose
// header, character complements, ETX ETX and check byte all hold.
bool IsReplyComplete(const QByteArray &rx);

// An accepted reply: one byte ACK is success with empty data, NAK/CAN are refusals 21/24, a packet
// gives its data characters; a packet whose characters and complements disagree is a bad answer.
TErrCode DecodeReply(const QByteArray &rx, QByteArray &data);

// Refusals of extended-parameter replies: "S...A<n>" is -n-100, "T<n>" is -n-200. False when `data`
// is neither (then `err` is untouched).
bool ParseExRefusal(const QByteArray &data, TErrCode &err);

// Whether a complete reply answers another request than the one whose command text is `sent`: a
// parameter read echoes its code, an extended read or write names it (a late reply to an earlier
// request must not be taken for this one's answer). Replies that name nothing are not foreign.
bool IsForeignReply(const QByteArray &sent, const QByteArray &rx);

// "12.50|-3" -> "A1250D2B3". False for a text that is not a list of decimal numbers.
bool BuildExValue(const QString &value, QByteArray &groups);

// "Q<code><groups>" or "R<code><groups>" -> the code (negative for R) and the value text.
TErrCode TranslateExValue(const QByteArray &data, int32_t &code, QString &value);

// The ID as the "]" commands carry it: below 100000 five digits and no rest, else ten digits split 5+5.
void SplitId(uint64_t ID, QByteArray &part, QByteArray &rest);

} // namespace p20
