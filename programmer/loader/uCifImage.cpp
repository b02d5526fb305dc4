#include "uCifImage.h"

#include "uLoaderFrames.h"

QString CifWriteImage(const QByteArray &File, bool Multi, QByteArray &Image, int32_t &Size)
{
    Image.clear();
    Size = 0;
    if (!Multi && File.size() <= 3)
        return QStringLiteral("Размер файла меньше 4 байт");
    if (!Multi && File.startsWith("3CiF")) {
        Image = File;
        Size = int32_t(File.size());
        return QString();
    }
    if (File.startsWith(".CiF") && File.size() >= 8) {
        const uint32_t declared = uint32_t(GetLE(File, 4, 4));
        // A cut-off file would send whatever lies beyond its end as program bytes.
        if (declared > uint32_t(File.size() - 8))
            return QStringLiteral("Некорректный размер программы >> ") + QString::number(declared);
        Size = int32_t(declared + 4);
        Image = File.mid(4);
        return QString();
    }
    // A file too short for its header reads as zero bytes there, which no program size passes.
    const QByteArray head = (File.left(3) + QByteArray(3, '\0')).left(3);
    const uint32_t size = uint32_t(GetLE(head, 0, 3)) & 0x7FFFFF;
    if (size < 6 || size > uint32_t(File.size()))
        return QStringLiteral("Некорректный размер программы >> ") + QString::number(size);
    Size = int32_t(size);
    Image = File.mid(3);
    return QString();
}
