#pragma once
// Shared by the seeded random test and the libFuzzer targets: a loader reply taken off the line the
// way the exchange reads it, and a firmware file cut into its image, each checked for what the
// units promise. Empty when every promise held; otherwise what went wrong.
#include "uCifImage.h"
#include "uCifUtils.h"
#include "uCrc16.h"
#include "uLoaderReply.h"

#include <QByteArray>
#include <QString>

// First byte: the command row and the TLV item count; the rest arrives as the line gives it.
inline QString ExerciseLoaderReply(const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    const uint8_t sel = uint8_t(input[0]);
    const TLoaderCmd &cmd = kLoaderCmds[sel % kLoaderCmds.size()];
    const int tlvCount = (sel >> 4) % 4;
    const QByteArray line = input.mid(1);
    QByteArray raw = line.left(1);
    qsizetype at = raw.size();
    while (at < line.size() && cmd.read != TReplyRead::None) {
        const int due = ReplyBytesDue(raw, cmd.read, cmd.replyLen, tlvCount);
        if (due < -1)
            return QStringLiteral("negative bytes due");
        if (cmd.read == TReplyRead::Fixed && due > cmd.replyLen)
            return QStringLiteral("more due than the reply is long");
        if (cmd.read == TReplyRead::TlvItems && due > 255 + 2)
            return QStringLiteral("more due than one item and the check");
        if (due == 0)
            break;
        const qsizetype take = due < 0 ? line.size() - at : qMin<qsizetype>(due, line.size() - at);
        raw += line.mid(at, take);
        at += take;
    }
    const int fixedLen = cmd.read == TReplyRead::Fixed ? cmd.replyLen : 0;
    for (const QByteArray &r : {raw, line}) {
        const TLoaderReply reply = DecodeReply(r, fixedLen);
        if ((reply.kind == TReplyKind::Ok) == !ReplyErrorText(reply).isEmpty())
            return QStringLiteral("an error without a text, or a text for success");
        if (reply.kind != TReplyKind::Ok)
            continue;
        const QByteArray &f = reply.frame;
        if (f.size() < 4 || f.size() < fixedLen || uint8_t(f[0]) != 0x9B)
            return QStringLiteral("a short frame taken");
        const uint16_t check = uint16_t(uint8_t(f[f.size() - 2]) << 8 | uint8_t(f[f.size() - 1]));
        if (Crc16(f.mid(1, f.size() - 3)) != check)
            return QStringLiteral("a frame with a wrong check taken");
        TTlvCmdArray items;
        if (!SplitTlvItems(f, items))
            continue;
        qsizetype used = 0;
        for (const TTlvCmd &item : items)
            used += 2 + item.Len();
        if (items.size() > kMaxTlvItems || used != f.size() - 4)
            return QStringLiteral("TLV items that do not cover the reply up to its check");
    }
    return {};
}

// First byte: single or multi-write; the rest is the file.
inline QString ExerciseCifImage(const QByteArray &input)
{
    if (input.isEmpty())
        return {};
    const bool multi = input[0] & 1;
    const QByteArray file = input.mid(1);
    QByteArray image;
    int32_t size = -1;
    const QString err = CifWriteImage(file, multi, image, size);
    if (err.isEmpty()) {
        if (size <= 0 || uint32_t(size) > kMaxWireLength)
            return QStringLiteral("a size the start command cannot carry");
        if (image.size() < size || !file.endsWith(image))
            return QStringLiteral("an image the file does not hold");
    } else if (size != 0 || !image.isEmpty()) {
        return QStringLiteral("a refusal that left an image");
    }
    (void)IsLoaderCif(file);
    try {
        (void)CifHasRecord(file, cLoaderRecordType);
    } catch (const ECif &) {
    }
    return {};
}
