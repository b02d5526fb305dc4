// The switch series as the device hears them: every class's bytes and line settings, read on the device
// end of the line (devsim's trace), against the lists of the series written out here once more.
#include "uEnterItemList.h"
#include "uEntryGuard.h"
#include "uCrcModbus.h"
#include "uEntryTestLine.h"

#include <gtest/gtest.h>

#include <QMap>

namespace {

// The named sequences as listed for the devices.
const QMap<QString, QString> &Named()
{
    static const QMap<QString, QString> m = [] {
        QMap<QString, QString> n{
            {"W1", "7F 02 57 28 3F 40 3F 40 03 03 54"},
            {"W2", "7F 02 57 28 3F 40 3F 40 3E 41 03 03 6A"},
            {"W3", "7F 02 57 28 3F 40 3F 40 3F 40 03 03 6B"},
            {"S1", "02 30 30 50 50"},
            {"T1", QString::fromLatin1(QByteArray("_SET_UPDATE_SOFTWARE_MODE_", 27).toHex(' ').toUpper())},
            {"T2", QString::fromLatin1(QByteArray("_SET_UPDATE_SOFTWARE_MODE_").toHex(' ').toUpper())},
            {"T3", "7E 30 37 3D 4C 4F 41 44 45 52 0D 00"},
            {"T4", QString::fromLatin1(QByteArray("_UPDATE\r").toHex(' ').toUpper())},
            {"L1", "9B 81 01 43 B7"},
            {"L2", "9B FF FF FF" + QString(" 00").repeated(15) + " D4 B1"},
            {"X1", "01 30 30 33 02" + QString(" 46").repeated(16) + " 03 32"},
            {"X2", "01 30 30 33 02" + QString(" 45").repeated(16) + " 03 32"},
            {"P1", "96 96 A0 82 CA 47 3F 3F 03 81 14"},
            {"P2", "96 96 A0 82 CA 47 3F 3F 3F 03 81 53"},
            {"P3", "16 16 20 02 4A 47 3F 3F 3F 03 01 53"},
            {"P4", "16 16 20 02 4A 47 3F 3F 3E 03 01 52"},
            {"M1", "00 10 31 9B 00 0F 1E 00 01 00 01 00 00 03 68 00 00 00 00 00 00 00 00 00 00 00 10 00 00 27 10 00 00 "
                   "00 00 00 00 8E 41"},
            {"Z1", "D0 07 0A 10 0D 08 A1"},
            {"Z2", "D0 13 00 B2 9C 02 AE 87 2E A3 DD 91 37"},
            {"Z3", "D0 13 00 A2 9C 02 AE 87 2E A5 DD 93 9B"},
            {"G1", "FB"},
            {"G2", "80 80 80 80 80 D2 7D"},
            {"N1", "10 21 52"},
            {"N2", "FB 80 80 80 80 80 D2 7D"},
            {"N3", "FF"},
        };
        QByteArray m2 = QByteArray::fromHex("000603E7");
        m2.append(char(kModbusEntryGuard >> 8)).append(char(kModbusEntryGuard & 0xFF));
        const uint16_t crc = CrcModbus(m2, 0, m2.size());
        m2.append(char(crc & 0xFF)).append(char(crc >> 8));
        n.insert("M2", QString::fromLatin1(m2.toHex(' ').toUpper()));
        return n;
    }();
    return m;
}

struct TRow
{
    const char *params;
    const char *name; // crypt item without a password and 2.0 password item with ID 0 name what they send
    bool nineBit = false;
};

struct TSeriesCase
{
    TPMDevClass devClass;
    const char *code;
    std::vector<TRow> rows;
};

// What a pty shows of the settings: rate, stop bits, and odd, mark or space parity.
QString Wire(const QString &params)
{
    const QStringList f = params.split('-');
    const QString parity = f[2] == "O" || f[2] == "M" || f[2] == "S" ? "-" + f[2] : QString();
    return f[0] + "-" + f[3] + parity;
}

QStringList Expected(const std::vector<TRow> &rows)
{
    QStringList out;
    for (const TRow &r : rows) {
        const QString hex = Named().value(r.name);
        if (!r.nineBit) {
            out << "RX " + Wire(r.params) + " " + hex;
            continue;
        }
        QString mark = r.params;
        mark.replace("-S-", "-M-");
        out << "RX " + Wire(mark) + " " + hex.left(2);
        if (hex.size() > 2)
            out << "RX " + Wire(r.params) + " " + hex.mid(3);
    }
    return out;
}

// Two commands at one setting are told apart only by the pause between them, and a loaded machine can
// hand the device both in one read; so neighbours at one setting are compared joined. The pauses
// themselves are checked below, as the series waits them.
QStringList JoinedPerSetting(const QStringList &lines)
{
    QStringList out;
    QString lastAt;
    for (const QString &line : lines) {
        const QString at = line.section(' ', 0, 1);
        if (!out.isEmpty() && at == lastAt)
            out.last() += line.mid(at.size());
        else
            out << line;
        lastAt = at;
    }
    return out;
}

const std::vector<TSeriesCase> &Cases()
{
    static const std::vector<TSeriesCase> c = {
        {pmdNone, "NONE",
         {{"4800-7-E-2", "W1"}, {"4800-7-E-2", "W2"}, {"4800-7-E-2", "W3"}, {"9600-8-N-1", "S1"}, {"9600-8-N-1", "T1"},
          {"9600-8-N-1", "L1"}, {"9600-8-N-1", "L2"}, {"9600-8-N-1", "X1"}, {"9600-8-N-2", "P1"}, {"9600-8-N-2", "T3"},
          {"9600-8-N-2", "P2"}, {"9600-8-E-1", "M1"}, {"19200-8-N-1", "T2"}, {"19200-8-O-1", "M2"},
          {"19200-8-N-2", "Z1"}, {"115200-8-N-1", "T4"}, {"4800-7-E-2", "W1"}, {"2400-8-M-1", "G1"},
          {"2400-8-S-1", "G2"}, {"2400-8-M-1", "G1"}, {"2400-8-S-1", "G2"}, {"9600-8-N-1", "X1"},
          {"19200-8-N-1", "Z1"}, {"9600-8-N-1", "X2"}, {"4800-7-E-2", "W1"}, {"115200-8-S-2", "N1", true}}},
        {pmdOther, "OTHER",
         {{"115200-8-N-1", "T4"}, {"19200-8-N-1", "Z1"}, {"115200-8-S-2", "N1", true}, {"9600-8-N-1", "T1"},
          {"9600-8-N-1", "L1"}, {"9600-8-N-1", "X1"}}},
        {pmdOU, "OU",
         {{"9600-8-N-1", "X2"}, {"9600-8-N-1", "L2"}, {"9600-8-E-1", "M1"}, {"9600-8-N-2", "T3"}, {"9600-8-N-2", "P1"},
          {"4800-7-E-2", "W1"}, {"2400-8-S-1", "N2", true}, {"2400-8-S-1", "N3", true}, {"19200-8-O-1", "M2"},
          {"19200-8-N-1", "Z1"}}},
        {pmdPults, "KT", {{"9600-8-N-1", "X1"}, {"19200-8-N-1", "Z1"}}},
        {pmdBS, "BS",
         {{"4800-7-E-2", "W1"}, {"9600-8-N-1", "S1"}, {"9600-8-N-1", "X1"}, {"19200-8-N-1", "T2"}, {"19200-8-N-1", "Z1"}}},
        {pmdBSx2, "BSx2", {{"9600-8-N-1", "X2"}, {"4800-7-E-2", "W1"}, {"115200-8-N-1", "T4"}}},
        {pmdMR, "MR",
         {{"9600-8-N-1", "X2"}, {"115200-8-S-2", "N1", true}, {"4800-7-E-2", "W3"}, {"19200-8-N-1", "Z2"},
          {"9600-8-N-2", "P3"}}},
        {pmdTablo, "TABLO", {{"9600-8-N-1", "X2"}, {"4800-7-E-2", "W2"}, {"19200-8-N-1", "Z3"}, {"9600-8-N-2", "P4"}}},
        {pmd803, "Z803", {}}, // filled below: the default series
    };
    return c;
}

} // namespace

// Without a password and ID the protected and 2.0 items send their plain commands: Z1 and W1.
TEST(EnterSeries, EveryClassOnTheWireAsListed)
{
    for (const TSeriesCase &c : Cases()) {
        SCOPED_TRACE(c.code);
        const std::vector<TRow> &rows = c.devClass == pmd803 ? Cases().front().rows : c.rows;
        const QStringList want = Expected(rows);
        // A device of the class that takes none of the commands: it hears the whole series.
        QStringList args{"working", "--class", c.code, "--accept", "none"};
        if (c.devClass == pmd803)
            args << "--announce-port" << QString::number(FreeUdpPort()) << "--command-port"
                 << QString::number(FreeUdpPort());
        TEntryTestLine line(args);
        ASSERT_TRUE(line.ok()) << line.sim->error().toStdString();
        TEnterItemList list(&line.port);
        EXPECT_EQ(list.Execute(0, QString(), TPMDevClasses{c.devClass}), QString());
        const QStringList got = line.trace({"RX"}, int(want.size()));
        EXPECT_EQ(JoinedPerSetting(got).join('\n').toStdString(), JoinedPerSetting(want).join('\n').toStdString());
        EXPECT_EQ(line.sim->stat("switched"), 0);
    }
}

// Pauses as listed: 1000 ms after the X2 and W1 items that carry it, 10 ms after P and G2 items, 50 otherwise.
TEST(EnterSeries, PausesAsListed)
{
    struct
    {
        TPMDevClass devClass;
        std::vector<int> pauses;
    } cases[] = {
        {pmdOU, {1000, 50, 50, 50, 10, 50, 10, 10, 50, 50}},
        {pmdBSx2, {1000, 1000, 50}},
        {pmdMR, {1000, 50, 50, 50, 10}},
        {pmdTablo, {1000, 50, 50, 10}},
        {pmdNone, {50, 50, 50, 50, 50, 50, 50, 50, 10, 50, 10, 50, 50, 50, 50, 50, 50, 50, 10, 50, 10, 50, 50, 1000, 1000, 50}},
    };
    TMyComPort closed;
    for (const auto &c : cases) {
        TEnterItemList list(&closed);
        std::vector<int> got;
        for (const TEnterSeriesRow &r : EnterSeriesOf(c.devClass))
            got.push_back(TEnterItem(&list, r.params, {}, r.pause).EffectivePause());
        EXPECT_EQ(got, c.pauses) << PMDevClassCode(c.devClass).toStdString();
    }
}
