#include "uSimPacket.h"

#include "uCrcModbus.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isMarker(char c)
{
    return c >= 'A' && c <= 'F';
}

// Reads the nibble text from a position; past the end it reads as the terminator.
class TCursor {
public:
    explicit TCursor(const QByteArray &t, int pos = 0) : fText(t), fPos(pos) {}
    char Peek(int ahead = 0) const
    {
        const int at = fPos + ahead;
        return at < fText.size() ? fText[at] : 'D';
    }
    char Take()
    {
        const char c = Peek();
        ++fPos;
        return c;
    }
    int Pos() const { return fPos; }
    // Decimal digits; false when there are none or they overflow 64 bits.
    bool Number(uint64_t &v)
    {
        v = 0;
        int n = 0;
        while (isDigit(Peek())) {
            const uint64_t d = uint64_t(Take() - '0');
            if (v > (UINT64_MAX - d) / 10)
                return false;
            v = v * 10 + d;
            ++n;
        }
        return n > 0;
    }
    QByteArray Digits()
    {
        QByteArray out;
        while (isDigit(Peek()))
            out += Take();
        return out;
    }

private:
    const QByteArray &fText;
    int fPos;
};

bool readArg(TCursor &c, TSimArg &arg, QString &why)
{
    const char m = c.Take();
    const char next = c.Peek();
    if (m == 'A' && next == 'F') { // error codes, each closed by E
        c.Take();
        arg.kind = TSimArg::Error;
        while (isDigit(c.Peek())) {
            uint64_t v = 0;
            if (!c.Number(v) || c.Take() != 'E') {
                why = "error argument";
                return false;
            }
            arg.codes << uint32_t(v);
        }
        if (arg.codes.isEmpty()) {
            why = "empty error argument";
            return false;
        }
        return true;
    }
    if (m == 'B' && next == 'F') { // bytes: five digits per pair, three for an odd last byte
        c.Take();
        const QByteArray digits = c.Digits();
        if (digits.size() % 5 != 0 && digits.size() % 5 != 3) {
            why = "string length";
            return false;
        }
        arg.kind = TSimArg::Bytes;
        int at = 0;
        for (; at + 5 <= digits.size(); at += 5) {
            const uint32_t v = digits.mid(at, 5).toUInt();
            if (v > 0xFFFF) {
                why = "string group";
                return false;
            }
            arg.bytes += char(v >> 8);
            arg.bytes += char(v & 0xFF);
        }
        if (at < digits.size()) {
            const uint32_t v = digits.mid(at).toUInt();
            if (v > 0xFF) {
                why = "string group";
                return false;
            }
            arg.bytes += char(v);
        }
        return true;
    }
    if ((m == 'A' || m == 'B') && isDigit(next)) {
        arg.kind = TSimArg::Number;
        arg.negative = m == 'B';
        if (!c.Number(arg.mantissa)) {
            why = "number too large";
            return false;
        }
        if (c.Peek() == 'E' || c.Peek() == 'F') {
            const bool neg = c.Take() == 'F';
            uint64_t e = 0;
            if (!c.Number(e) || e > 300) {
                why = "exponent";
                return false;
            }
            arg.exponent = neg ? -int(e) : int(e);
        }
        return true;
    }
    // Registers and skips mean nothing to this device: step over them to the next field.
    arg.kind = TSimArg::Other;
    while (!isMarker(c.Peek()) || (c.Peek() == 'E' || c.Peek() == 'F'))
        c.Take();
    return true;
}

} // namespace

bool TSimArg::AsUnsigned(uint64_t &out) const
{
    if (kind != Number || negative || exponent < 0)
        return false;
    uint64_t v = mantissa;
    for (int i = 0; i < exponent; ++i) {
        if (v > UINT64_MAX / 10)
            return false;
        v *= 10;
    }
    out = v;
    return true;
}

QByteArray SimNibbles(const QByteArray &bytes)
{
    return bytes.toHex().toUpper();
}

QByteArray SimBytes(const QByteArray &nibbles)
{
    if (nibbles.size() % 2 != 0)
        return {};
    for (char c : nibbles)
        if (!isDigit(c) && !isMarker(c))
            return {};
    return QByteArray::fromHex(nibbles);
}

bool SimParseCommands(const QByteArray &text, QList<TSimCommand> &out, int &end, QString &why)
{
    out.clear();
    TCursor c(text, end);
    while (c.Peek() != 'D') {
        TSimCommand cmd;
        uint64_t code = 0;
        if (!c.Number(code) || code == 0 || code > 0x7FFFFFFF) {
            why = "command code";
            return false;
        }
        cmd.code = uint32_t(code);
        for (;;) {
            const char m = c.Peek();
            if (m == 'D')
                break;
            if (m == 'C' && c.Peek(1) == '0') {
                c.Take();
                c.Take();
                break;
            }
            if (!isMarker(m)) {
                why = "argument";
                return false;
            }
            TSimArg arg;
            if (!readArg(c, arg, why))
                return false;
            cmd.args << arg;
        }
        out << cmd;
    }
    end = c.Pos();
    return true;
}

bool SimParsePacket(const QByteArray &packet, TSimPacket &out, QString &why)
{
    const QByteArray text = SimNibbles(packet);
    if (packet.size() < 5 || text[0] != 'D') {
        why = "no length header";
        return false;
    }
    if (text.mid(1, 3).toInt() != packet.size()) {
        why = "length header does not match";
        return false;
    }
    TCursor c(text, 4);
    out = TSimPacket();
    while (c.Peek() != 'A' && c.Peek() != 'B') {
        if (c.Peek() == 'D') {
            why = "no sync";
            return false;
        }
        out.address += c.Take();
    }
    out.sync = c.Take() == 'A';
    int at = c.Pos();
    return SimParseCommands(text.left(text.size() - 4), out.commands, at, why);
}

QByteArray SimFramePacket(const QByteArray &body)
{
    QByteArray text = body + (body.size() % 2 ? "D" : "DD");
    text = "D" + QByteArray::number(text.size() / 2 + 4).rightJustified(3, '0') + text;
    QByteArray bytes = SimBytes(text);
    const uint16_t crc = CrcModbus(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
    bytes += char(crc & 0xFF);
    bytes += char(crc >> 8);
    return bytes;
}

QByteArray SimNumberArg(uint64_t value)
{
    return "A" + QByteArray::number(qulonglong(value));
}

QByteArray SimErrorArg(const QList<uint32_t> &codes)
{
    QByteArray out = "AF";
    for (uint32_t c : codes)
        out += QByteArray::number(c) + "E";
    return out;
}

QList<QByteArray> TSimPacketFinder::Feed(const QByteArray &bytes)
{
    QList<QByteArray> found;
    fBuf += bytes;
    for (;;) {
        qsizetype start = 0;
        while (start < fBuf.size() && (uint8_t(fBuf[start]) >> 4) != 0xD)
            ++start;
        fBuf.remove(0, start);
        if (fBuf.isEmpty())
            return found;
        qsizetype end = 1;
        while (end < fBuf.size() && (uint8_t(fBuf[end]) & 0x0F) != 0xD && (uint8_t(fBuf[end]) >> 4) != 0xD)
            ++end;
        if (end == fBuf.size())
            return found; // the rest is still on its way
        if ((uint8_t(fBuf[end]) & 0x0F) != 0xD) {
            fBuf.remove(0, end); // a new header before this packet ended
            continue;
        }
        if (end + 2 >= fBuf.size())
            return found;
        const QByteArray packet = fBuf.left(end + 3);
        fBuf.remove(0, end + 3);
        if (CrcModbus(reinterpret_cast<const uint8_t *>(packet.constData()), size_t(packet.size())) == 0)
            found << packet;
        else
            ++fDropped;
    }
}

int TSimPacketFinder::TakeDropped()
{
    const int n = fDropped;
    fDropped = 0;
    return n;
}
