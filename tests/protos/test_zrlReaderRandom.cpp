// Seeded random inputs for the reader: damaged and random nibble texts and byte packets must
// never crash, hang or break the promises of the option modes; undamaged packets from the writer
// must read back as written.
#include "fuzz/uReaderExercise.h"
#include "uzrlNibbles.h"
#include "uzrlWriter.h"

#include <gtest/gtest.h>

#include <random>

namespace {

constexpr int kCases = 20000;

class TPacketGen {
public:
    explicit TPacketGen(quint32 seed) : rng(seed) {}

    int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // A valid packet and the slots each command reads back as.
    QByteArray Packet(bool infoOnly, QList<qint32> &codes, QList<QVariantList> &argSlots)
    {
        TzrlWriter w(infoOnly ? TzrlOptions(toptInfoOnly) : TzrlOptions(), 999);
        if (!infoOnly) {
            const TzrlAddress addrs[] = {{0, 1, addrBroadcastAnswer}, {0, Pick(1, 9), addrBroadcastNoAnswer},
                                         {quint32(Pick(1, 500)), 0, addrSimple},
                                         {quint32(Pick(1, 2000000000)), Pick(1, 3), addrID}, {0, 0, addrMissed}};
            (void)w.SetAddress(addrs[Pick(0, 4)]);
            (void)w.SetSync(Pick(0, 1));
        }
        const int commands = Pick(1, 4);
        for (int c = 0; c < commands; ++c) {
            const qint32 code = Pick(1, 100000);
            codes << code;
            argSlots << QVariantList();
            (void)w.WriteCommand(quint32(code));
            for (int a = Pick(0, 5); a > 0; --a) {
                if (Pick(0, 4) == 0) {
                    const int n = Pick(1, 120);
                    (void)w.WriteArg(zrlSkip(qint8(n)));
                    for (int k = 0; k < n; ++k)
                        argSlots.last() << zrlNull();
                }
                const QVariant v = Value();
                (void)w.WriteArg(v);
                argSlots.last() << v;
            }
        }
        return w.GetBuf(true, true);
    }

    QVariant Value()
    {
        switch (Pick(0, 4)) {
        case 0:
            return qint32(std::uniform_int_distribution<qint32>()(rng));
        case 1: {
            TzrlRegister reg{Pick(0, 5000)};
            for (int k = Pick(0, 3); k > 0; --k)
                reg << Pick(1, 99);
            return QVariant::fromValue(reg);
        }
        case 2:
            return QVariant::fromValue(TzrlErrorCodes{quint16(Pick(0, 65535)), quint16(Pick(0, 9))});
        case 3: {
            QByteArray b;
            for (int k = Pick(0, 7); k > 0; --k)
                b += char(Pick(0, 255));
            return b;
        }
        default:
            return QVariant::fromValue(TCurrency::FromRaw(Pick(-99999, 99999) * 10 + 1));
        }
    }

    QByteArray Mutate(QByteArray text)
    {
        static const char kNibbles[] = "0123456789ABCDEF";
        for (int m = Pick(1, 4); m > 0; --m) {
            const int at = text.isEmpty() ? 0 : Pick(0, int(text.size()) - 1);
            switch (Pick(0, 3)) {
            case 0:
                if (!text.isEmpty())
                    text[at] = kNibbles[Pick(0, 15)];
                break;
            case 1:
                text.insert(at, kNibbles[Pick(10, 15)]);
                break;
            case 2:
                text.remove(at, Pick(1, 3));
                break;
            default:
                text.truncate(at);
            }
        }
        return text;
    }

    QByteArray RandomNibbles()
    {
        // Markers are as frequent as digits, so that every form and every pair of markers comes up.
        static const char kWeighted[] = "0123456789AABBCCDDEEFFAABBCCEEFF";
        QByteArray t;
        for (int k = Pick(0, 60); k > 0; --k)
            t += kWeighted[Pick(0, int(sizeof kWeighted) - 2)];
        return t;
    }

    QByteArray RandomBytes(bool anyChar)
    {
        QByteArray b;
        for (int k = Pick(0, 40); k > 0; --k)
            b += char(anyChar ? Pick(0, 255) : Pick(0x30, 0x66));
        return b;
    }

private:
    std::mt19937 rng;
};

TEST(ZrlReaderRandom, MalformedInputsKeepThePromises)
{
    TPacketGen gen(20240611);
    for (int i = 0; i < kCases; ++i) {
        QByteArray input;
        int form = rmRecorded;
        const bool infoOnly = gen.Pick(0, 3) == 0;
        switch (gen.Pick(0, 3)) {
        case 0: {
            QList<qint32> codes;
            QList<QVariantList> argSlots;
            input = gen.Mutate(zrlBinToChar(gen.Packet(infoOnly, codes, argSlots)));
            break;
        }
        case 1:
            input = gen.RandomNibbles();
            break;
        case 2:
            input = gen.RandomBytes(true);
            form = rmBinary;
            break;
        default:
            input = gen.RandomBytes(gen.Pick(0, 1));
        }
        if (infoOnly && form == rmRecorded && input.startsWith('D'))
            input = input.mid(8); // drop a header the information-only text does not have
        for (int raise : {rmRecorded, rmNotRaise, rmImmediately}) {
            const int mode = raise | form | (infoOnly ? rmInfoOnly : 0);
            const QString problem = ExerciseReader(input, mode);
            ASSERT_TRUE(problem.isEmpty()) << problem.toStdString() << " case " << i << " mode " << mode << " input "
                                           << (form == rmBinary ? input.toHex() : input).constData();
        }
    }
}

TEST(ZrlReaderRandom, WrittenPacketsReadBack)
{
    TPacketGen gen(77);
    for (int i = 0; i < kCases / 4; ++i) {
        const bool infoOnly = gen.Pick(0, 1);
        QList<qint32> codes;
        QList<QVariantList> argSlots;
        const QByteArray bin = gen.Packet(infoOnly, codes, argSlots);
        auto r = TzrlReader::Create();
        r->InitBin(bin, (infoOnly ? TzrlOptions(toptInfoOnly) : TzrlOptions()) | toptRaiseErrorsImmediately);
        ASSERT_EQ(r->Count(), codes.size()) << bin.toHex().constData();
        for (qint32 c = 0; c < codes.size(); ++c) {
            ASSERT_EQ(r->GetCommandCode(c), codes[c]);
            ASSERT_EQ(r->GetArgsCount(c), argSlots[c].size()) << zrlBinToChar(bin).constData();
            for (qint32 a = 0; a < argSlots[c].size(); ++a) {
                const QVariant got = r->GetArg(c, a);
                ASSERT_EQ(got.metaType(), argSlots[c][a].metaType()) << zrlBinToChar(bin).constData() << " slot " << a;
                ASSERT_EQ(got, argSlots[c][a]) << zrlBinToChar(bin).constData() << " slot " << a;
            }
        }
    }
}

} // namespace
