// The image a write sends, cut from a firmware file by its size header.
#include "uCifImage.h"
#include "uQtPrint.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

TEST(CifWriteImage, RefusalsNameTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.cif"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(".CiF") + QByteArray::fromHex("60000000") + QByteArray(10, 'x'));
    f.close();
    QByteArray image;
    int32_t size = -1;
    EXPECT_EQ(LoadCifImage(path, false, image, size), QStringLiteral("cut.cif: Некорректный размер программы >> 100"));
    EXPECT_TRUE(image.isEmpty());
    EXPECT_EQ(LoadCifImage(dir.filePath(QStringLiteral("none.cif")), false, image, size).left(10),
              QStringLiteral("none.cif: "));
}

TEST(CifWriteImage, SizeHeaderForms)
{
    const QByteArray body(100, 'x');
    const QByteArray threeCif = QByteArray("3CiF") + body;
    const QByteArray dotCif = QByteArray(".CiF") + QByteArray::fromHex("60000000") + body;
    const QByteArray plain = QByteArray::fromHex("500080") + body; // 0x800050 with the top bit cleared: 0x50
    struct
    {
        const char *name;
        QByteArray file;
        bool multi;
        const char *error;
        int32_t size;
        QByteArray image;
    } cases[] = {
        {"3CiF whole", threeCif, false, "", int32_t(threeCif.size()), threeCif},
        {"3CiF in a multi-write", threeCif, true, "Некорректный размер программы >> 6898483", 0, {}},
        {".CiF", dotCif, false, "", 0x60 + 4, dotCif.mid(4)},
        {".CiF in a multi-write", dotCif, true, "", 0x60 + 4, dotCif.mid(4)},
        {"24-bit, top bit cleared", plain, false, "", 0x50, body},
        {"three bytes", QByteArray::fromHex("060000"), false, "Размер файла меньше 4 байт", 0, {}},
        {"size 5", QByteArray::fromHex("05000000"), false, "Некорректный размер программы >> 5", 0, {}},
        {"size above the file", QByteArray::fromHex("ff0000") + body, false, "Некорректный размер программы >> 255", 0, {}},
        {"short file in a multi-write", QByteArray::fromHex("07"), true, "Некорректный размер программы >> 7", 0, {}},
        // Lengths the file does not hold, or the 24-bit start command cannot carry.
        {".CiF cut to half its length", dotCif.left(54), false, "Некорректный размер программы >> 100", 0, {}},
        {".CiF length all bits set", ".CiF" + QByteArray::fromHex("ffffffff") + body, false,
         "Некорректный размер программы >> 4294967299", 0, {}},
        {".CiF length past a signed size", ".CiF" + QByteArray::fromHex("10feff7f") + body, true,
         "Некорректный размер программы >> 2147483156", 0, {}},
        {".CiF length past 24 bits", ".CiF" + QByteArray::fromHex("fcffff00") + body, false,
         "Некорректный размер программы >> 16777216", 0, {}},
        {"3CiF past 24 bits", "3CiF" + QByteArray(0xFFFFFF - 3, 'x'), false, "Некорректный размер программы >> 16777216", 0, {}},
        {"24-bit size two bytes past the data", QByteArray::fromHex("650000") + body, false,
         "Некорректный размер программы >> 101", 0, {}},
        {"24-bit size that the data just holds", QByteArray::fromHex("640000") + body, false, "", 100, body},
    };
    for (const auto &c : cases) {
        QByteArray image;
        int32_t size = -1;
        EXPECT_EQ(CifWriteImage(c.file, c.multi, image, size), QString::fromUtf8(c.error)) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(image, c.image) << c.name;
    }
}
