#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "uCifUtils.h"

namespace {

struct TRecord
{
    quint16 type;
    quint16 payload;
};

void PutU16(QByteArray &bytes, qsizetype at, quint16 v)
{
    bytes[at] = static_cast<char>(v & 0xFF);
    bytes[at + 1] = static_cast<char>(v >> 8);
}

void AppendU16(QByteArray &bytes, quint16 v)
{
    bytes.append(static_cast<char>(v & 0xFF));
    bytes.append(static_cast<char>(v >> 8));
}

// A plain CIF with one section holding the records in file order; the section length points at
// the last trailer. Payload and filler bytes are 0xEE, so a walk that lands off a trailer reads
// no record type 100.
QByteArray PlainCif(std::initializer_list<TRecord> records)
{
    QByteArray cif("3CiF\x01\x02\x03\x04\x07\0\0", 11);
    qsizetype lastTrailer = -1;
    for (const TRecord &r : records) {
        cif.append(QByteArray((r.payload + 3) / 4 * 4, '\xEE'));
        lastTrailer = cif.size();
        AppendU16(cif, r.payload);
        AppendU16(cif, r.type);
    }
    PutU16(cif, 9, static_cast<quint16>(lastTrailer + 1));
    return cif;
}

QByteArray WithSectionLength(QByteArray cif, quint16 length)
{
    PutU16(cif, 9, length);
    return cif;
}

QByteArray Wrapped(const QByteArray &payload)
{
    QByteArray cif(".CiF");
    AppendU16(cif, static_cast<quint16>(payload.size()));
    AppendU16(cif, 0);
    return cif + payload;
}

QString WriteFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

} // namespace

TEST(Cif, LoaderRecordFoundInFilesOnDisk)
{
    const QByteArray loader = PlainCif({{100, 6}});
    struct TCase
    {
        const char *what;
        QByteArray bytes;
        bool loader;
    };
    const TCase cases[] = {
        {"only record is a loader", loader, true},
        {"loader record behind padded records", PlainCif({{100, 3}, {5, 5}, {7, 0}}), true},
        {"no loader record", PlainCif({{5, 3}, {7, 8}}), false},
        // The walk stops at the header, whose section length 100 would read as a record type.
        {"section length 100 without loader record", PlainCif({{5, 88}}), false},
        {"section length 0 hides the records", WithSectionLength(loader, 0), false},
        {"wrapped CIF holding a loader", Wrapped(loader), false},
        {"old image", QByteArray("\x10\x00\x00", 3) + loader, false},
        {"last record cut off", loader.left(loader.size() - 2), false},
        {"section length beyond the file", WithSectionLength(loader, 4000), false},
        {"header cut before the section length", QByteArray("3CiF\0\0\0\0\x07\x10", 10), false},
        {"empty file", QByteArray(), false},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const TCase &c : cases) {
        const QString path = WriteFile(dir, QString::number(++n) + ".cif", c.bytes);
        ASSERT_FALSE(path.isEmpty()) << c.what;
        QByteArray bytes;
        ASSERT_EQ(LoadFileBytes(path, bytes), QString()) << c.what;
        EXPECT_EQ(bytes, c.bytes) << c.what;
        EXPECT_EQ(IsLoaderCif(bytes), c.loader) << c.what;
    }
}

TEST(Cif, ImagesThatAreNoPlainCifRaiseUnknownFormat)
{
    const QByteArray loader = PlainCif({{100, 6}});
    const QByteArray images[] = {Wrapped(loader), loader.left(loader.size() - 1), QByteArray("3Ci")};
    for (const QByteArray &image : images) {
        try {
            (void)CifHasRecord(image, 100);
            ADD_FAILURE() << "no exception for " << image.toHex().toStdString();
        } catch (const ECif &e) {
            EXPECT_NE(dynamic_cast<const EUnknownFormat *>(&e), nullptr);
            EXPECT_STREQ(e.what(), "Неподдерживаемый формат CIF-файла");
        }
    }
}

TEST(Cif, FileErrorsGiveThePlatformMessage)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("missing.cif");
    QByteArray bytes("stale");
    EXPECT_FALSE(LoadFileBytes(missing, bytes).isEmpty());
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_FALSE(LoadFileBytes(dir.path(), bytes).isEmpty());
    EXPECT_TRUE(bytes.isEmpty());
}

TEST(Cif, OnlyRegularFilesOfAFirmwareSizeAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath("pipe.cif");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath("big.cif");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(cMaxFirmwareFileSize + 1)); // sparse: no disk used
    }
    const QString largest = WriteFile(dir, "largest.cif", QByteArray());
    {
        QFile f(largest);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(cMaxFirmwareFileSize));
    }
    struct
    {
        QString path;
        QString error;
    } cases[] = {
        {fifo, "Не обычный файл: " + fifo}, // would wait for a writer for ever
        {"/dev/zero", "Не обычный файл: /dev/zero"}, // would never end
        {big, QStringLiteral("Файл больше %1 байт: ").arg(cMaxFirmwareFileSize) + big},
        {largest, QString()},
    };
    for (const auto &c : cases) {
        QByteArray bytes;
        EXPECT_EQ(LoadFileBytes(c.path, bytes), c.error);
        EXPECT_EQ(bytes.size(), c.error.isEmpty() ? cMaxFirmwareFileSize : 0);
    }
}

TEST(Cif, FileSizeByName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = WriteFile(dir, "Зирел К1.cif", QByteArray(1234, '\x5A'));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(GetFileSizeByName(path), 1234);
    EXPECT_EQ(GetFileSizeByName(dir.filePath("missing.cif")), 0);
    EXPECT_EQ(GetFileSizeByName(dir.path()), 0);
}
