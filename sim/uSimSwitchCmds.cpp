#include "uSimSwitchCmds.h"

#include "uCrc16.h"
#include "uCrcModbus.h"
#include "uEntryGuard.h"

#include <iterator>

namespace {

bool At(const TSimBurst &b, const char *line)
{
    TSimLineSettings s;
    return TSimLineSettings::Parse(QString::fromLatin1(line), s) && s.SameWire(b.at);
}

QByteArray Hex(const char *hex)
{
    return QByteArray::fromHex(hex);
}

bool Text20(const TSimBurst &cur, const char *text)
{
    const auto p = Decode20(cur.bytes);
    return p && p->id == 0 && p->text == text;
}

bool LoaderFrameOf(const TSimBurst &cur, const QByteArray &body)
{
    if (cur.bytes.size() != body.size() + 3 || uint8_t(cur.bytes[0]) != 0x9B || cur.bytes.mid(1, body.size()) != body)
        return false;
    const uint16_t crc = Crc16(reinterpret_cast<const uint8_t *>(body.constData()), size_t(body.size()));
    return uint8_t(cur.bytes[body.size() + 1]) == (crc >> 8) && uint8_t(cur.bytes[body.size() + 2]) == (crc & 0xFF);
}

// Modbus: broadcast write of fifteen registers from 12699 with the update-mode block.
bool ModbusBlock(const TSimBurst &, const TSimBurst &cur)
{
    static const uint16_t values[15] = {1, 1, 0, 872, 0, 0, 0, 0, 0, 16, 0, 10000, 0, 0, 0};
    const auto f = DecodeModbus(cur.bytes);
    if (!At(cur, "9600-8-E-1") || !f || f->unit != 0 || f->function != 16 || f->data.size() != 5 + 30)
        return false;
    auto word = [&](int i) { return uint16_t(uint8_t(f->data[i]) << 8 | uint8_t(f->data[i + 1])); };
    if (word(0) != 12699 || word(2) != 15 || uint8_t(f->data[4]) != 30)
        return false;
    for (int i = 0; i < 15; ++i)
        if (word(5 + 2 * i) != values[i])
            return false;
    return true;
}

bool ModbusGuard(const TSimBurst &, const TSimBurst &cur)
{
    const auto f = DecodeModbus(cur.bytes);
    if (!At(cur, "19200-8-O-1") || !f || f->unit != 0 || f->function != 6 || f->data.size() != 4)
        return false;
    const uint16_t reg = uint16_t(uint8_t(f->data[0]) << 8 | uint8_t(f->data[1]));
    const uint16_t value = uint16_t(uint8_t(f->data[2]) << 8 | uint8_t(f->data[3]));
    return reg == kModbusEntryRegister && value == kModbusEntryGuard;
}

// 9-bit: the address byte alone with its ninth bit (mark), then the rest as data (space).
bool NineBit(const TSimBurst &prev, const TSimBurst &cur, const char *markLine, const char *spaceLine,
             const QByteArray &cmd)
{
    if (cmd.size() == 1)
        return At(cur, markLine) && cur.bytes == cmd;
    return At(prev, markLine) && prev.bytes == cmd.left(1) && At(cur, spaceLine) && cur.bytes == cmd.mid(1);
}

// clang-format off
const TSimSwitchCmd kCmds[] = {
    {"W1", "NONE,BS,BSx2,OU",   "4800-7-E-2",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "4800-7-E-2") && Text20(c, "W?" "?"); }},
    {"W2", "NONE,TABLO",        "4800-7-E-2",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "4800-7-E-2") && Text20(c, "W?" "?>"); }},
    {"W3", "NONE,MR",           "4800-7-E-2",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "4800-7-E-2") && Text20(c, "W?" "??"); }},
    {"S1", "NONE,BS",           "9600-8-N-1",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-1") && c.bytes == QByteArray("\x02" "00PP"); }},
    {"T1", "NONE,OTHER",        "9600-8-N-1",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-1") && c.bytes == QByteArray("_SET_UPDATE_SOFTWARE_MODE_", 27); }},
    {"T2", "NONE,BS",           "19200-8-N-1",  [](const TSimBurst &, const TSimBurst &c) { return At(c, "19200-8-N-1") && c.bytes == QByteArray("_SET_UPDATE_SOFTWARE_MODE_"); }},
    {"T3", "NONE,OU",           "9600-8-N-2",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-2") && c.bytes == QByteArray("~07=LOADER\r", 12); }},
    {"T4", "NONE,OTHER,BSx2",   "115200-8-N-1", [](const TSimBurst &, const TSimBurst &c) { return At(c, "115200-8-N-1") && c.bytes == QByteArray("_UPDATE\r"); }},
    {"L1", "NONE,OTHER",        "9600-8-N-1",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-1") && LoaderFrameOf(c, Hex("8101")); }},
    {"L2", "NONE,OU",           "9600-8-N-1",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-1") && LoaderFrameOf(c, Hex("FFFFFF") + QByteArray(15, '\0')); }},
    {"X1", "NONE,OTHER,KT,BS",  "9600-8-N-1",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-1") && c.bytes == QByteArray("\x01" "003\x02" "FFFFFFFFFFFFFFFF\x03" "2"); }},
    {"X2", "NONE,OU,BSx2,MR,TABLO", "9600-8-N-1", [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-1") && c.bytes == QByteArray("\x01" "003\x02" "EEEEEEEEEEEEEEEE\x03" "2"); }},
    {"P1", "NONE,OU",           "9600-8-N-2",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-2") && c.bytes == Hex("9696A082CA473F3F038114"); }},
    {"P2", "NONE",              "9600-8-N-2",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-2") && c.bytes == Hex("9696A082CA473F3F3F038153"); }},
    {"P3", "MR",                "9600-8-N-2",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-2") && c.bytes == Hex("161620024A473F3F3F030153"); }},
    {"P4", "TABLO",             "9600-8-N-2",   [](const TSimBurst &, const TSimBurst &c) { return At(c, "9600-8-N-2") && c.bytes == Hex("161620024A473F3F3E030152"); }},
    {"M1", "NONE,OU",           "9600-8-E-1",   ModbusBlock},
    {"M2", "NONE,OU",           "19200-8-O-1",  ModbusGuard},
    {"Z1", "NONE,OTHER,OU,KT,BS", "19200-8-N-1", [](const TSimBurst &, const TSimBurst &c) { return At(c, "19200-8-N-1") && DevicePacketOk(c.bytes) && c.bytes == Hex("D0070A100D08A1"); }},
    {"Z1/2", "NONE",            "19200-8-N-2",  [](const TSimBurst &, const TSimBurst &c) { return At(c, "19200-8-N-2") && DevicePacketOk(c.bytes) && c.bytes == Hex("D0070A100D08A1"); }},
    {"Z2", "MR",                "19200-8-N-1",  [](const TSimBurst &, const TSimBurst &c) { return At(c, "19200-8-N-1") && DevicePacketOk(c.bytes) && c.bytes == Hex("D01300B29C02AE872EA3DD9137"); }},
    {"Z3", "TABLO",             "19200-8-N-1",  [](const TSimBurst &, const TSimBurst &c) { return At(c, "19200-8-N-1") && DevicePacketOk(c.bytes) && c.bytes == Hex("D01300A29C02AE872EA5DD939B"); }},
    {"G", "NONE",               "2400-8-S-1",   [](const TSimBurst &p, const TSimBurst &c) { return At(p, "2400-8-M-1") && p.bytes == Hex("FB") && At(c, "2400-8-S-1") && c.bytes == Hex("8080808080D27D"); }},
    {"N1", "NONE,OTHER,MR",     "115200-8-S-2", [](const TSimBurst &p, const TSimBurst &c) { return NineBit(p, c, "115200-8-M-2", "115200-8-S-2", Hex("102152")); }},
    {"N2", "OU",                "2400-8-S-1",   [](const TSimBurst &p, const TSimBurst &c) { return NineBit(p, c, "2400-8-M-1", "2400-8-S-1", Hex("FB8080808080D27D")); }},
    {"N3", "OU",                "2400-8-S-1",   [](const TSimBurst &p, const TSimBurst &c) { return NineBit(p, c, "2400-8-M-1", "2400-8-S-1", Hex("FF")); }},
};
// clang-format on

const char *const kClassCodes[] = {"NONE", "OTHER", "OU", "KT", "BS", "BSx2", "MR", "TABLO", "Z803"};

} // namespace

std::optional<TSim20Packet> Decode20(const QByteArray &wire)
{
    // 7F, the group byte, character pairs (each with its 7-bit complement), 03 03, the check.
    if (wire.size() < 6 || uint8_t(wire[0]) != 0x7F || uint8_t(wire[1]) != 0x02)
        return std::nullopt;
    QByteArray chars;
    qsizetype i = 2;
    uint8_t check = 0;
    for (; i + 1 < wire.size() && uint8_t(wire[i]) != 0x03; i += 2) {
        const uint8_t c = uint8_t(wire[i]);
        if (uint8_t(wire[i + 1]) != (uint8_t(~c) & 0x7F))
            return std::nullopt;
        check ^= c;
        chars.append(char(c));
    }
    if (i + 2 != wire.size() - 1 || uint8_t(wire[i]) != 0x03 || uint8_t(wire[i + 1]) != 0x03)
        return std::nullopt;
    check ^= 0x03;
    if (uint8_t(wire[i + 2]) != (check | 0x40))
        return std::nullopt;
    TSim20Packet p;
    if (chars.startsWith('^')) {
        if (chars.size() < 11)
            return std::nullopt;
        bool ok = false;
        p.id = chars.mid(1, 10).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        chars = chars.mid(11);
    }
    p.text = chars;
    return p;
}

QByteArray Encode20(const QByteArray &text)
{
    QByteArray out("\x7F\x02", 2);
    uint8_t check = 0;
    for (char c : text) {
        out.append(c);
        out.append(char(uint8_t(~uint8_t(c)) & 0x7F));
        check ^= uint8_t(c);
    }
    out.append("\x03\x03", 2);
    out.append(char((check ^ 0x03) | 0x40));
    return out;
}

std::optional<uint64_t> Decode20PassCommand(const QByteArray &text, int code)
{
    const QByteArray head = "MQ" + QByteArray::number(code);
    if (!text.startsWith(head) || text.size() < head.size() + 2 || text[head.size()] != 'A')
        return std::nullopt;
    // A positive number group: "A", the mantissa, then "C" and a positive exponent when there is one.
    const QByteArray rest = text.mid(head.size() + 1);
    const qsizetype c = rest.indexOf('C');
    bool ok = false;
    uint64_t value = (c < 0 ? rest : rest.left(c)).toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (c >= 0) {
        const int exponent = rest.mid(c + 1).toInt(&ok);
        if (!ok || exponent > 9)
            return std::nullopt;
        for (int k = 0; k < exponent; ++k)
            value *= 10;
    }
    return value;
}

std::optional<TSimModbusFrame> DecodeModbus(const QByteArray &wire)
{
    if (wire.size() < 4 || CrcModbus(reinterpret_cast<const uint8_t *>(wire.constData()), size_t(wire.size())) != 0)
        return std::nullopt;
    return TSimModbusFrame{uint8_t(wire[0]), uint8_t(wire[1]), wire.mid(2, wire.size() - 4)};
}

bool DevicePacketOk(const QByteArray &wire)
{
    return wire.size() >= 4 && (uint8_t(wire[0]) >> 4) == 0xD &&
           CrcModbus(reinterpret_cast<const uint8_t *>(wire.constData()), size_t(wire.size())) == 0;
}

const TSimSwitchCmd *SwitchCmds(int &count)
{
    count = int(std::size(kCmds));
    return kCmds;
}

QStringList SwitchCmdsOfClass(const QString &classCode)
{
    QStringList names;
    for (const TSimSwitchCmd &c : kCmds)
        if (QString::fromLatin1(c.classes).split(',').contains(classCode))
            names << QString::fromLatin1(c.name);
    return names;
}

bool KnownClass(const QString &classCode)
{
    for (const char *code : kClassCodes)
        if (classCode == QLatin1String(code))
            return true;
    return false;
}

QString WireText(const TSimLineSettings &s)
{
    static const char *const kinds[] = {"", "-O", "-M", "-S"};
    return s.Short() + QLatin1String(kinds[s.ParityKind()]);
}
