#include "uzrlParser.h"

#include "uzrlArgs.h"
#include "uzrlNibbles.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The markers that open a field and so end the one before it.
bool isOpener(char c)
{
    return c >= 'A' && c <= 'D';
}

constexpr quint64 kUInt64Max = std::numeric_limits<quint64>::max();
constexpr quint64 kInt64Max = quint64(std::numeric_limits<qint64>::max());
constexpr quint64 kCurrencyLimit = kInt64Max / 10000;

// 10^e, or 0 when that does not fit in 64 bits (every non-zero mantissa is then too large).
quint64 pow10(qint64 e)
{
    quint64 f = 1;
    for (qint64 i = 0; i < e; ++i) {
        if (f > kUInt64Max / 10)
            return 0;
        f *= 10;
    }
    return f;
}

bool fitsTimes(quint64 mantissa, quint64 f, quint64 limit)
{
    return f == 0 ? mantissa == 0 : mantissa <= limit / f;
}

} // namespace


// A decimal field with a range; no digits give 0.
quint64 TzrlParser::ReadRanged(quint64 upper)
{
    quint64 v = 0;
    while (isDigit(Peek())) {
        const unsigned d = unsigned(Next() - '0');
        v = v > (kUInt64Max - d) / 10 ? kUInt64Max : v * 10 + d;
    }
    if (v > upper)
        Fail<EzrlOverflow>(QStringLiteral("Число %1 не лежит в диапазоне [%2, %3]").arg(v).arg(0).arg(upper));
    return v;
}

void TzrlParser::ReadAddress()
{
    TzrlAddress &a = R.FAddress;
    a = TzrlAddress{0, 1, addrMissed};
    const char c = Peek();
    if (c == '0') {
        const char c2 = PeekAt(1);
        Next();
        if (c2 == '0') {
            Next();
            a.Kind = addrBroadcastAnswer;
        } else if (isDigit(c2)) {
            a.Kind = addrID;
            a.Addr = quint32(ReadRanged(0xFFFFFFFFu));
        } else {
            a.Kind = addrBroadcastNoAnswer;
        }
        if (Peek() == 'E') {
            Next();
            a.DevInd = qint32(ReadRanged(0x7FFFFFFF));
        }
    } else if (isDigit(c)) {
        a.Kind = addrSimple;
        a.DevInd = 0;
        a.Addr = quint32(ReadRanged(0xFFFFFFFFu));
    } else {
        a.DevInd = 0;
    }
}

void TzrlParser::ReadSync()
{
    for (;;) {
        const char c = Peek();
        if (c == 'D')
            Fail<EzrlInvalidFormat>(QStringLiteral("Неверный синхробит"));
        Next();
        if (c == 'A' || c == 'B') {
            R.FSync = c == 'A';
            return;
        }
    }
}

void TzrlParser::Run()
{
    const qint64 addrKey = TzrlReader::ErrorKey(0, TzrlReader::kSlotAddress);
    const qint64 syncKey = TzrlReader::ErrorKey(0, TzrlReader::kSlotSync);
    for (qsizetype i = 0; i < Buf.size(); ++i) {
        if (!zrlIsNibbleChar(Buf[i])) {
            const EzrlInvalidFormat e(qint32(std::min<qsizetype>(i + 1, std::numeric_limits<qint32>::max())), Buf,
                                      R.FExcPrefix, QStringLiteral("Недопустимый символ"));
            R.record(addrKey, e);
            R.record(syncKey, e);
            return;
        }
    }
    if (Buf.isEmpty()) {
        const EzrlInvalidFormat e(0, Buf, R.FExcPrefix, QStringLiteral("Буфер пакета пуст"));
        R.record(addrKey, e);
        R.record(syncKey, e);
        return;
    }
    if (R.FOpt.testFlag(toptInfoOnly)) {
        Pos = 1;
    } else {
        Pos = 5; // the length header is not read: the CRC was checked before parsing
        try {
            ReadAddress();
        } catch (const EzrlError &e) {
            R.record(addrKey, e);
        }
        try {
            ReadSync();
        } catch (const EzrlError &e) {
            R.record(syncKey, e);
            return;
        }
    }
    ReadCommands();
}

void TzrlParser::ReadCommands()
{
    if (Peek() == 'D')
        return;
    for (qint32 i = 0;; ++i) {
        R.Cmds.append(TzrlCommandData{});
        ReadCommand(i);
        for (;;) {
            const char c = Peek();
            if (c == 'D')
                return;
            if (c == 'C' && PeekAt(1) == '0') {
                Pos += 2;
                break;
            }
            ++Pos;
        }
    }
}

void TzrlParser::ReadCommand(qint32 i)
{
    TzrlCommandData &cmd = R.Cmds[i];
    try {
        cmd.Code = qint32(ReadRanged(0x7FFFFFFF));
    } catch (const EzrlError &e) {
        cmd.HasParsingErrors = true;
        R.record(TzrlReader::ErrorKey(i, TzrlReader::kSlotCode), e);
        return;
    }
    for (;;) {
        while (!isOpener(Peek()))
            ++Pos;
        const char c = Peek();
        const char c2 = PeekAt(1);
        if (c == 'D' || (c == 'C' && c2 == '0'))
            return;
        const qint32 slot = qint32(cmd.Args.size());
        try {
            if ((c == 'A' || c == 'B') && isDigit(c2)) {
                cmd.Args.append(ReadNumber());
            } else if (c == 'C') {
                const qint32 n = ReadSkip();
                for (qint32 k = 0; k < n; ++k)
                    cmd.Args.append(zrlNull());
            } else if (c == 'A' && c2 == 'E') {
                cmd.Args.append(ReadRegister());
            } else if (c == 'A' && c2 == 'F') {
                cmd.Args.append(ReadError());
                cmd.HasProtoErrors = true;
                R.FHasProtoErrors = true;
            } else if (c == 'B' && c2 == 'F') {
                cmd.Args.append(ReadString());
            } else {
                // No form takes it ("A" or "B" before another marker): a damaged argument, and
                // reading goes on after its first nibble.
                const qsizetype at = Pos;
                Next();
                throw EzrlInvalidFormat(qint32(std::min<qsizetype>(at, std::numeric_limits<qint32>::max())), Buf,
                                        R.FExcPrefix, QStringLiteral("Не могу распарсить аргумент"));
            }
        } catch (const EzrlError &e) {
            cmd.HasParsingErrors = true;
            R.record(TzrlReader::ErrorKey(i, slot), e);
            // The damaged argument keeps its slot, so the ones after it keep their indices.
            cmd.Args.append(QVariant());
        }
    }
}

QVariant TzrlParser::ReadNumber()
{
    const bool negative = Next() == 'B';
    quint64 mantissa = 0;
    while (isDigit(Peek())) {
        const unsigned d = unsigned(Peek() - '0');
        if (mantissa > (kUInt64Max - d) / 10)
            Fail<EzrlOverflow>(QStringLiteral("Число не влезает в UInt64"));
        mantissa = mantissa * 10 + d;
        Next();
    }
    qint64 exponent = 0;
    if (Peek() == 'E' || Peek() == 'F') {
        const bool neg = Next() == 'F';
        exponent = qint64(ReadRanged(300));
        if (neg)
            exponent = -exponent;
    }
    if (!isOpener(Peek()))
        Fail<EzrlInvalidFormat>(QStringLiteral("Не могу распарсить число"));
    if (mantissa != 0)
        while (mantissa % 10 == 0) {
            mantissa /= 10;
            ++exponent;
        }
    while (exponent < -4) { // four decimals are all a currency holds
        mantissa /= 10;
        ++exponent;
    }
    if (exponent < 0) {
        if (mantissa < kCurrencyLimit) {
            const qint64 raw = qint64(mantissa * pow10(4 + exponent));
            return QVariant::fromValue(TCurrency::FromRaw(negative ? -raw : raw));
        }
        const double d = double(mantissa) / std::pow(10.0, double(-exponent));
        return QVariant(negative ? -d : d);
    }
    const quint64 f = pow10(exponent);
    if (fitsTimes(mantissa, f, negative ? 2147483648u : 2147483647u)) {
        const qint64 v = qint64(mantissa * f);
        return QVariant(qint32(negative ? -v : v));
    }
    if (negative) {
        if (fitsTimes(mantissa, f, kInt64Max))
            return QVariant(qint64(0) - qint64(mantissa * f));
        if (f == 1 && mantissa == kInt64Max + 1)
            return QVariant(std::numeric_limits<qint64>::min());
        // Below the 64-bit signed range: no value this side can hold.
        Fail<EzrlOverflow>(QStringLiteral("Число не влезает в Int64"));
    }
    if (fitsTimes(mantissa, f, kInt64Max))
        return QVariant(qint64(mantissa * f));
    if (fitsTimes(mantissa, f, kUInt64Max))
        return QVariant(quint64(mantissa * f));
    Fail<EzrlOverflow>(QStringLiteral("Число не влезает в UInt64"));
}

qint32 TzrlParser::ReadSkip()
{
    Next();
    const qint32 n = qint32(ReadRanged(100));
    return n == 0 ? 1 : n;
}

QVariant TzrlParser::ReadRegister()
{
    const QString bad = QStringLiteral("Не могу распарсить регистр");
    Next();
    Next();
    TzrlRegister reg;
    reg << qint32(ReadRanged(0x7FFFFFFF));
    if (Peek() != 'E')
        Fail<EzrlInvalidFormat>(bad);
    Next();
    while (!isOpener(Peek())) {
        const qint64 mag = qint64(ReadRanged(0x7FFFFFFF));
        if (mag == 0)
            Fail<EzrlInvalidFormat>(bad);
        const char close = Peek();
        if (close != 'E' && close != 'F')
            Fail<EzrlInvalidFormat>(bad);
        Next();
        if (close == 'E') {
            reg << qint32(mag);
        } else if (reg.size() > 1 && reg.last() < 0) {
            // A run of fields of index 1 written in pieces is one run.
            const qint64 sum = qint64(reg.last()) - mag;
            if (sum < std::numeric_limits<qint32>::min())
                Fail<EzrlInvalidFormat>(bad);
            reg.last() = qint32(sum);
        } else {
            reg << qint32(-mag);
        }
    }
    if (reg.size() > 1 && reg.last() < 0)
        reg.removeLast(); // fields past the last element have index 1 anyway
    return QVariant::fromValue(reg);
}

QVariant TzrlParser::ReadError()
{
    const QString bad = QStringLiteral("Не могу распарсить ошибку");
    Next();
    Next();
    TzrlErrorCodes err;
    while (!isOpener(Peek())) {
        const quint64 v = ReadRanged(0x7FFFFFFF);
        if (Peek() != 'E')
            Fail<EzrlInvalidFormat>(bad);
        Next();
        err << quint16(v);
    }
    if (err.isEmpty())
        Fail<EzrlInvalidFormat>(bad);
    return QVariant::fromValue(err);
}

QVariant TzrlParser::ReadString()
{
    Next();
    Next();
    qsizetype n = 0;
    while (isDigit(PeekAt(n)))
        ++n;
    if (n % 5 != 0 && n % 5 != 3)
        Fail<EzrlInvalidFormat>(QStringLiteral("Не могу распарсить строку - неверная длина"));
    QByteArray bytes;
    for (qsizetype left = n; left > 0;) {
        const qsizetype width = left >= 5 ? 5 : 3;
        quint32 v = 0;
        for (qsizetype k = 0; k < width; ++k)
            v = v * 10 + quint32(Next() - '0');
        left -= width;
        if (v > (width == 5 ? 65535u : 255u))
            Fail<EzrlInvalidFormat>(QStringLiteral("Не могу распарсить строку - неверное число"));
        if (width == 5)
            bytes += char(v >> 8);
        bytes += char(v & 0xFF);
    }
    if (!isOpener(Peek()))
        Fail<EzrlInvalidFormat>(QStringLiteral("Не могу распарсить строку"));
    return QVariant(bytes);
}

