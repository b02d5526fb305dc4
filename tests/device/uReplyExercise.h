#pragma once
// Shared by the seeded random test and the libFuzzer target: one reply of protocol 2.0 through
// every decoder a reply meets, checking what each promises.
#include "uProto20Packet.h"

#include <QByteArray>
#include <QString>

// The command texts the replies are held against: short and extended reads, a relative read, a
// write, the totalizers and a command that names no code.
inline const QByteArray kExerciseSent[] = {"N<", "N^x", "N", "N^", "LQ673", "LR3", "MQ443A1", "6", "W1?"};

// Empty when the decoders kept their promises; otherwise what went wrong. `sent` is the command
// text the reply is held against.
inline QString ExerciseReply(const QByteArray &sent, const QByteArray &rx)
{
    const bool complete = p20::IsReplyComplete(rx);
    QByteArray data;
    const TErrCode e = p20::DecodeReply(rx, data);
    if (complete && rx.size() > 2) {
        // A complete packet is exactly the framing of its characters: nothing in it went unchecked.
        if (!e.IsOk())
            return QStringLiteral("complete but not decoded: ") + QString::fromLatin1(rx.toHex());
        const QByteArray framed = rx[0] == p20::SYNC ? rx : QByteArray(1, p20::SYNC) + rx;
        if (p20::FinalizePacket(data, 0, 0) != framed)
            return QStringLiteral("complete but not the framing of its data: ") + QString::fromLatin1(rx.toHex());
    }
    for (char c : data)
        if (uint8_t(c) & 0x80)
            return QStringLiteral("an 8-bit character decoded: ") + QString::fromLatin1(rx.toHex());
    (void)p20::IsForeignReply(sent, rx);
    int32_t code = 0;
    QString value;
    const TErrCode t = p20::TranslateExValue(data, code, value);
    if (!t.IsOk() && t.fCode != TErrCode::errRefused && t.fCode != TErrCode::errParse)
        return QStringLiteral("value parser gave %1").arg(t.fCode);
    TErrCode r;
    (void)p20::ParseExRefusal(data, r);
    return {};
}
