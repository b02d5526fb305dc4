#include "uProto20Packet.h"

#include <QList>

namespace p20 {

namespace {

void putChar(QByteArray &out, char c)
{
    out.append(c);
    out.append(char(c ^ 0x7F));
}

bool isOneByteAnswer(char c) { return c == ACK || c == NAK || c == CAN; }

// The characters of a reply packet ([0x7F], header 0x02, pairs, ETX ETX, check), false when any of
// its redundancy fails: the check byte's forced bit 6 hides a flip of that bit in a character, but
// the character's complement does not, so every pair is held against its complement as well.
bool framedData(const QByteArray &rx, QByteArray *data)
{
    const qsizetype start = !rx.isEmpty() && rx[0] == SYNC ? 1 : 0;
    const qsizetype pairsLen = rx.size() - start - 1 - 3;
    if (pairsLen < 0 || pairsLen % 2 != 0 || rx[start] != 0x02)
        return false;
    const qsizetype n = rx.size();
    if (rx[n - 3] != ETX || rx[n - 2] != ETX || (uint8_t(rx[n - 1]) & 0x80))
        return false;
    QByteArray chars;
    for (qsizetype i = start + 1; i < start + 1 + pairsLen; i += 2) {
        const uint8_t c = uint8_t(rx[i]);
        if ((c & 0x80) || uint8_t(rx[i + 1]) != (c ^ 0x7F))
            return false;
        chars.append(char(c));
    }
    if (data)
        *data = chars;
    return true;
}

bool allDigits(const QByteArray &s)
{
    if (s.isEmpty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Digits only, no sign, small enough for a device code.
bool smallNumber(const QByteArray &s, int32_t &n)
{
    if (!allDigits(s) || s.size() > 6)
        return false;
    n = s.toInt();
    return true;
}

QString rebuild(bool negative, const QByteArray &mantissa, int64_t e)
{
    QString m = QString::fromLatin1(mantissa);
    QString text;
    const int64_t digits = m.size();
    if (e > 0)
        text = digits + e < 15 ? m + QString(int(e), QLatin1Char('0')) : m + QLatin1Char('E') + QString::number(e);
    else if (e < 0) {
        const int64_t k = -e;
        if (digits + k < 15) {
            if (m.size() < k + 1)
                m = m.rightJustified(int(k + 1), QLatin1Char('0'));
            text = m.left(m.size() - int(k)) + QLatin1Char('.') + m.right(int(k));
            if (text.startsWith(QLatin1Char('.')))
                text.prepend(QLatin1Char('0'));
        } else
            text = m + QLatin1Char('E') + QString::number(e);
    } else
        text = m;
    return negative ? QLatin1Char('-') + text : text;
}

bool buildOne(QString t, QByteArray &out)
{
    t = t.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t.remove(0, 1);
    }
    int64_t e = 0;
    const int ePos = t.indexOf(QLatin1Char('e'), 0, Qt::CaseInsensitive);
    if (ePos >= 0) {
        bool ok = false;
        const QString ex = t.mid(ePos + 1);
        if (ex.isEmpty() || ex.startsWith(QLatin1Char('+')))
            return false;
        e = ex.toLongLong(&ok);
        if (!ok || e > 1000000 || e < -1000000)
            return false;
        t.truncate(ePos);
    }
    int point = t.indexOf(QLatin1Char('.'));
    if (point < 0)
        point = t.indexOf(QLatin1Char(','));
    if (point >= 0) {
        e -= t.size() - point - 1;
        t.remove(point, 1);
    }
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    while (t.startsWith(QLatin1Char('0')))
        t.remove(0, 1);
    if (t.isEmpty()) {
        // Zero has no digits left to carry an exponent.
        t = QStringLiteral("0");
        e = 0;
    }
    int trailing = 0;
    while (trailing < t.size() && t.at(t.size() - 1 - trailing) == QLatin1Char('0'))
        ++trailing;
    if (trailing > 2) {
        t.chop(trailing);
        e += trailing;
    }
    out += negative ? 'B' : 'A';
    out += t.toLatin1();
    if (e > 0)
        out += 'C' + QByteArray::number(e);
    else if (e < 0)
        out += 'D' + QByteArray::number(-e);
    return true;
}

} // namespace

uint8_t CalcCRC(const QByteArray &frame)
{
    uint8_t x = 0;
    for (qsizetype i = 2; i < frame.size(); i += 2) {
        x ^= uint8_t(frame[i]);
        if (frame[i] == ETX)
            break;
    }
    return x | 0x40;
}

QByteArray FinalizePacket(const QByteArray &RawData, int32_t Addr, uint64_t ID)
{
    QByteArray out;
    out.append(SYNC);
    if (ID != 0) {
        out.append(char(0x02));
        putChar(out, '^');
        for (char c : QByteArray::number(qulonglong(ID % 10000000000ull)).rightJustified(10, '0'))
            putChar(out, c);
    } else if (Addr >= 1 && Addr <= 225) {
        // Addresses past 15 come in groups of 15, each group with its own header byte.
        out.append(char(Addr <= 15 ? 0x02 : (Addr - 1) / 15 + 6));
        putChar(out, char(Addr <= 15 ? Addr + 0x20 : (Addr - 1) % 15 + 0x21));
    } else
        out.append(char(0x02));
    for (char c : RawData)
        putChar(out, c);
    out.append(ETX);
    out.append(ETX);
    out.append(char(CalcCRC(out)));
    return out;
}

bool IsReplyComplete(const QByteArray &rx)
{
    const qsizetype n = rx.size();
    if (n == 1)
        return isOneByteAnswer(rx[0]);
    if (n == 2)
        return rx[0] == SYNC && isOneByteAnswer(rx[1]);
    if (n < 3 || rx[n - 3] != ETX || rx[n - 2] != ETX)
        return false;
    const QByteArray framed = rx[0] == SYNC ? rx : QByteArray(1, SYNC) + rx;
    return uint8_t(rx[n - 1]) == CalcCRC(framed) && framedData(rx, nullptr);
}

TErrCode DecodeReply(const QByteArray &rx, QByteArray &data)
{
    data.clear();
    if (rx.isEmpty())
        return TErrCode::Code(TErrCode::errNoAnswer);
    const qsizetype start = rx[0] == SYNC ? 1 : 0;
    const qsizetype n = rx.size() - start;
    if (n == 1) {
        switch (rx[start]) {
        case ACK:
            return TErrCode::Ok();
        case NAK:
            return TErrCode::Refusal(devNak);
        case CAN:
            return TErrCode::Refusal(devCan);
        default:
            return TErrCode::Code(TErrCode::errBadAnswer);
        }
    }
    return framedData(rx, &data) ? TErrCode::Ok() : TErrCode::Code(TErrCode::errBadAnswer);
}

bool ParseExRefusal(const QByteArray &data, TErrCode &err)
{
    if (data.size() <= 1 || (data[0] != 'S' && data[0] != 'T'))
        return false;
    int32_t n = 0;
    if (data[0] == 'T') {
        err = smallNumber(data.mid(1), n) ? TErrCode::Refusal(-n - 200) : TErrCode::Code(TErrCode::errParse);
        return true;
    }
    const qsizetype a = data.indexOf('A');
    if (a < 0) {
        err = TErrCode::Code(TErrCode::errParse);
        return true;
    }
    qsizetype end = a + 1;
    while (end < data.size() && data[end] != 'Q' && data[end] != 'R' && data[end] != 'S')
        ++end;
    err = smallNumber(data.mid(a + 1, end - a - 1), n) ? TErrCode::Refusal(-n - 100) : TErrCode::Code(TErrCode::errParse);
    return true;
}

bool IsForeignReply(const QByteArray &sent, const QByteArray &rx)
{
    QByteArray data;
    if (rx.size() <= 2 || !DecodeReply(rx, data).IsOk() || data.isEmpty() || sent.isEmpty())
        return false;
    // The decimal code right after the letter at `at`, -1 when there is none.
    auto codeAt = [](const QByteArray &s, qsizetype at) {
        qsizetype end = at + 1;
        while (end < s.size() && s[end] >= '0' && s[end] <= '9')
            ++end;
        int32_t n = -1;
        return smallNumber(s.mid(at + 1, end - at - 1), n) ? n : -1;
    };
    if (sent[0] == 'N') {
        // "N<c>" and "N^<c>" echo the code; "N^" answers with "^" first, "N" never does.
        if (sent == "N")
            return data[0] == '^';
        return !data.startsWith(sent.mid(1));
    }
    if (sent.startsWith("LQ") || sent.startsWith("LR") || sent.startsWith("MQ")) {
        const bool relative = sent[1] == 'R';
        const int32_t asked = codeAt(sent, 1);
        switch (data[0]) {
        case 'Q':
            // Asked for its k-th extended parameter, the device names the code it holds there.
            return sent[0] == 'M' || (!relative && codeAt(data, 0) != asked);
        case 'R':
            return sent[0] == 'M' || !relative || codeAt(data, 0) != asked;
        case 'S':
            return !relative && codeAt(data, 0) != asked;
        default:
            return false;
        }
    }
    return false;
}

bool BuildExValue(const QString &value, QByteArray &groups)
{
    groups.clear();
    for (const QString &piece : value.split(QLatin1Char('|')))
        if (!buildOne(piece, groups))
            return false;
    return true;
}

TErrCode TranslateExValue(const QByteArray &data, int32_t &code, QString &value)
{
    value.clear();
    TErrCode refusal;
    if (ParseExRefusal(data, refusal))
        return refusal;
    if (data.isEmpty() || (data[0] != 'Q' && data[0] != 'R'))
        return TErrCode::Code(TErrCode::errParse);
    qsizetype i = 1;
    while (i < data.size() && data[i] >= '0' && data[i] <= '9')
        ++i;
    int32_t n = 0;
    if (!smallNumber(data.mid(1, i - 1), n))
        return TErrCode::Code(TErrCode::errParse);
    code = data[0] == 'R' ? -n : n;

    auto digitsAt = [&data](qsizetype &pos) {
        const qsizetype from = pos;
        while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9')
            ++pos;
        return data.mid(from, pos - from);
    };
    QStringList values;
    while (i < data.size()) {
        const char c = data[i++];
        if (c == 'A' || c == 'B') {
            const QByteArray mantissa = digitsAt(i);
            if (mantissa.isEmpty())
                return TErrCode::Code(TErrCode::errParse);
            int64_t e = 0;
            if (i < data.size() && (data[i] == 'C' || data[i] == 'D')) {
                const bool minus = data[i++] == 'D';
                const QByteArray ex = digitsAt(i);
                if (ex.isEmpty() || ex.size() > 9)
                    return TErrCode::Code(TErrCode::errParse);
                e = minus ? -ex.toLongLong() : ex.toLongLong();
            }
            values << rebuild(c == 'B', mantissa, e);
        } else if (c >= 'E' && c <= 'O') {
            for (int k = 0; k < c - 'E' + 1; ++k)
                values << QStringLiteral("0");
        } else
            return TErrCode::Code(TErrCode::errParse);
    }
    value = values.isEmpty() ? QStringLiteral("0") : values.join(QLatin1Char('|'));
    return TErrCode::Ok();
}

void SplitId(uint64_t ID, QByteArray &part, QByteArray &rest)
{
    if (ID < 100000) {
        part = QByteArray::number(qulonglong(ID)).rightJustified(5, '0');
        rest.clear();
        return;
    }
    const QByteArray all = QByteArray::number(qulonglong(ID % 10000000000ull)).rightJustified(10, '0');
    part = all.left(5);
    rest = all.mid(5);
}

} // namespace p20
