#include "uCrypt.h"

#include "uCodePage.h"
#include "uCryptConsts.h"

#include <bit>
#include <exception>

namespace {

quint32 readWord(const QByteArray &b, qsizetype at)
{
    quint32 w = 0;
    for (qsizetype i = 0; i < 4; ++i)
        if (at + i < b.size())
            w |= quint32(quint8(b[at + i])) << (8 * i);
    return w;
}

void writeWord(QByteArray &b, qsizetype at, quint32 w)
{
    for (qsizetype i = 0; i < 4; ++i)
        b[at + i] = char(w >> (8 * i) & 0xFF);
}

} // namespace

quint32 TCrypt::Round(quint32 x)
{
    quint32 s = 0;
    for (unsigned t = 0; t < 4; ++t)
        s |= quint32(kMagmaByteTables[t][x >> (8 * t) & 0xFF]) << (8 * t);
    return std::rotl(s, 11);
}

uint32_2t TCrypt::Transform(const uint32_2t &key, const uint32_2t &block)
{
    quint32 n1 = block[0];
    quint32 n2 = block[1];
    for (int i = 0; i < 3; ++i) {
        n2 ^= Round(key[0] + n1);
        n1 ^= Round(key[1] + n2);
    }
    n2 ^= Round(key[1] + n1);
    n1 ^= Round(key[0] + n2);
    return {n2, n1};
}

quint32 TCrypt::SecondsSince1899(const QDateTime &t)
{
    // Date and time fields, not an instant: the devices count local wall-clock seconds.
    const qint64 days = t.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay();
    const qint64 secs = days * 86400 + t.time().msecsSinceStartOfDay() / 1000;
    return quint32(quint64(secs) & 0xFFFFFFFFu);
}

quint32 TCrypt::ClockSeconds()
{
    return SecondsSince1899(QDateTime::currentDateTime());
}

void TCrypt::SetKey(const QString &Pass)
{
    const QByteArray bytes = ToCp1251(Pass);
    uint32_2t state = {0, 0};
    for (qsizetype at = 0; at < bytes.size(); at += 8) {
        state[0] ^= readWord(bytes, at);
        state[1] ^= readWord(bytes, at + 4);
        state = Transform(kPassHashKey, state);
    }
    fKey = state;
    fNewKey = state;
}

bool TCrypt::CryptBuffer(const QByteArray &InBuffer, QByteArray &outBuffer)
{
    outBuffer.clear();
    if (!IsReady() || InBuffer.size() < 8)
        return false;
    try {
        fSync[0] = NewMasterSync();
        QByteArray buf = InBuffer;
        // Binding the tail to both syncs makes a replayed ciphertext useless under a new sync.
        const qsizetype tail = buf.size() - 8;
        const uint32_2t bound = Transform(fKey, {readWord(buf, tail) ^ ~fSync[0], readWord(buf, tail + 4) ^ ~fSync[1]});
        writeWord(buf, tail, bound[0]);
        writeWord(buf, tail + 4, bound[1]);

        QByteArray reg(8, '\0');
        writeWord(reg, 0, fSync[0]);
        writeWord(reg, 4, fSync[1]);
        for (qsizetype at = 0; at < buf.size(); at += 8) {
            const uint32_2t r = Transform(fKey, {readWord(reg, 0), readWord(reg, 4)});
            writeWord(reg, 0, r[0]);
            writeWord(reg, 4, r[1]);
            for (qsizetype i = 0; i < 8 && at + i < buf.size(); ++i) {
                buf[at + i] = char(buf[at + i] ^ reg[i]);
                reg[i] = buf[at + i];
            }
        }
        outBuffer = buf;
        return true;
    } catch (const std::exception &) {
        outBuffer.clear();
        return false;
    }
}
