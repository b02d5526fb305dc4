#include "uzrlPacket.h"

#include "uCrcModbus.h"
#include "uzrlNibbles.h"

QByteArray zrlTerminate(const QByteArray &body)
{
    return body + (body.size() % 2 ? "D" : "DD");
}

QByteArray zrlFramePacket(const QByteArray &terminatedBody, bool bin)
{
    const QByteArray text = 'D' + QByteArray::number(terminatedBody.size() / 2 + 4).rightJustified(3, '0')
                            + terminatedBody;
    if (!bin)
        return text + "0000";
    QByteArray out = zrlCharToBin(text);
    const uint16_t crc = CrcModbus(out, 0, out.size());
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
    return out;
}

bool zrlCheckCrc(const QByteArray &bin)
{
    return bin.size() > 2 && CrcModbus(bin, 0, bin.size()) == 0;
}
