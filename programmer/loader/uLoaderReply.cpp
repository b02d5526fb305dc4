#include "uLoaderReply.h"

#include "uCrc16.h"
#include "uLoaderFrames.h"

#include <algorithm>

namespace {

bool isSuccessStatus(uint8_t s)
{
    return s == 0x00 || s == 0x80 || s == 0xFF;
}

// The bytes of a reply so far with each doubled 0x9B taken once; `pending` tells that the last byte
// is a 0x9B whose partner has not arrived.
QByteArray unstuffSoFar(const QByteArray &raw, bool &pending)
{
    UnstuffedLength(raw, &pending);
    return UnstuffFrame(pending ? raw.left(raw.size() - 1) : raw);
}

} // namespace

uint64_t TTlvCmd::AsUInt() const
{
    switch (value.size()) {
    case 1:
    case 2:
    case 4:
    case 8: return GetLE(value, 0, int(value.size()));
    default: return ~uint64_t(0);
    }
}

int FindTlv(const TTlvCmdArray &items, uint8_t tag)
{
    for (int i = 0; i < items.size(); ++i)
        if ((items[i].tag & 0x7F) == (tag & 0x7F))
            return i;
    return -1;
}

int ReplyBytesDue(const QByteArray &raw, TReplyRead read, int replyLen, int tlvCount)
{
    if (read == TReplyRead::None)
        return 0;
    if (read == TReplyRead::UntilSilence)
        return -1;
    if (raw.isEmpty())
        return 1;
    bool pending = false;
    const QByteArray got = unstuffSoFar(raw, pending);
    const int have = int(got.size());
    if (read == TReplyRead::Fixed) {
        // A lone 0x9B at the end stands for one byte once its partner has come.
        return pending ? std::max(1, replyLen - have) : std::max(0, replyLen - have);
    }
    if (pending)
        return 1;
    if (read == TReplyRead::TlvItems) {
        // Status, first tag and first length; each length then makes its value and the next tag and
        // length due, or after the last item the two check bytes.
        int end = 1 + 3;
        for (int items = tlvCount; items > 0 && have >= end; --items)
            end += uint8_t(got[end - 1]) + 2;
        return std::max(0, end - have);
    }
    // The version text begins after the status; its closing 0x00 is followed by the check.
    const int zero = int(got.indexOf('\0', 2));
    return zero < 0 ? 1 : std::max(0, zero + 3 - have);
}

TLoaderReply DecodeReply(const QByteArray &raw, int replyLen)
{
    TLoaderReply r;
    if (raw.isEmpty())
        return r;
    if (uint8_t(raw[0]) != kFrameStart) {
        r.kind = TReplyKind::BadStart;
        r.code = uint8_t(raw[0]);
        return r;
    }
    const QByteArray reply = UnstuffFrame(raw);
    const uint8_t status = reply.size() > 1 ? uint8_t(reply[1]) : 0;
    const bool errorStatus = status == 0x01 || status == 0x10;
    if (reply.size() < 2 || (replyLen > 0 && reply.size() < replyLen && !errorStatus)) {
        r.kind = TReplyKind::Short;
        return r;
    }
    if (reply.size() < 4) {
        r.kind = TReplyKind::BadCheck;
        return r;
    }
    const QByteArray body = reply.mid(1, reply.size() - 3);
    const uint16_t got = uint16_t(uint8_t(reply[reply.size() - 2]) << 8 | uint8_t(reply[reply.size() - 1]));
    if (Crc16(body) != got) {
        r.kind = TReplyKind::BadCheck;
        return r;
    }
    if (isSuccessStatus(status)) {
        r.kind = TReplyKind::Ok;
        r.frame = reply;
    } else if (status == 0x01) {
        r.kind = TReplyKind::InternalError;
    } else if (status == 0x10 && body.size() >= 2) {
        r.kind = TReplyKind::DeviceError;
        r.code = uint8_t(body[1]);
    } else {
        r.kind = TReplyKind::Unreadable;
    }
    return r;
}

QString ReplyErrorText(const TLoaderReply &reply)
{
    switch (reply.kind) {
    case TReplyKind::Ok: return QString();
    case TReplyKind::NoAnswer: return QStringLiteral("Устройство не отвечает");
    case TReplyKind::BadStart:
    case TReplyKind::Short: return kReplyReadError;
    case TReplyKind::BadCheck: return kReplyBadCheck;
    case TReplyKind::InternalError: return QStringLiteral("Внутренняя ошибка устройства");
    case TReplyKind::DeviceError: return DeviceErrorText(reply.code);
    case TReplyKind::Unreadable: break;
    }
    return QStringLiteral("Ошибка при разборе ответа");
}

bool SplitTlvItems(const QByteArray &frame, TTlvCmdArray &items)
{
    items.clear();
    const int checkAt = int(frame.size()) - 2;
    int pos = 2; // after the start byte and the status
    while (int(frame.size()) - pos >= 3) {
        if (items.size() == kMaxTlvItems)
            return false;
        const int len = uint8_t(frame[pos + 1]);
        if (pos + 2 + len > checkAt)
            return false;
        items.push_back(TTlvCmd{uint8_t(frame[pos]), frame.mid(pos + 2, len)});
        pos += 2 + len;
    }
    return true;
}
