#include "uFrame20.h"

namespace {

void putChar(QByteArray &out, char c)
{
    out.append(c);
    out.append(char(c ^ 0x7F));
}

} // namespace

QByteArray Frame20Packet(const QByteArray &data, quint32 addr, quint64 id)
{
    QByteArray out;
    out.append(char(0x7F));
    if (id != 0) {
        out.append(char(0x02));
        putChar(out, '^');
        for (char c : QByteArray::number(id % 10000000000ull).rightJustified(10, '0'))
            putChar(out, c);
    } else if (addr >= 1 && addr <= 225) {
        // Addresses above 15 are counted in groups of 15, each group with its own header byte.
        out.append(char(addr <= 15 ? 0x02 : (addr - 1) / 15 + 6));
        putChar(out, char(addr <= 15 ? addr + 0x20 : (addr - 1) % 15 + 0x21));
    } else {
        out.append(char(0x02));
    }
    for (char c : data)
        putChar(out, c);
    out.append(char(0x03));
    out.append(char(0x03));
    out.append(char(Frame20Check(out)));
    return out;
}

quint8 Frame20Check(const QByteArray &frame)
{
    quint8 x = 0;
    for (qsizetype i = 2; i < frame.size(); i += 2) {
        x ^= quint8(frame[i]);
        if (frame[i] == 0x03)
            return x | 0x40;
    }
    return 0;
}
