#include "uCifImage.h"

#include "uCifUtils.h"
#include "uLoaderCmds.h"
#include "uLoaderFrames.h"

#include <QFileInfo>

QString BadProgramSizeText(qint64 Size)
{
    return QStringLiteral("Некорректный размер программы >> ") + QString::number(Size);
}

// The device gets exactly the file's bytes: an image that would run past the file's end, or whose
// length the start command cannot carry, is no image of this file.
bool ProgramSizeFits(qint64 Size, qint64 Available)
{
    return Size > 0 && Size <= Available && Size <= qint64(kMaxWireLength);
}

QString CifWriteImage(const QByteArray &File, bool Multi, QByteArray &Image, int32_t &Size)
{
    Image.clear();
    Size = 0;
    if (!Multi && File.size() <= 3)
        return QStringLiteral("Размер файла меньше 4 байт");
    if (!Multi && File.startsWith("3CiF")) {
        if (!ProgramSizeFits(File.size(), File.size()))
            return BadProgramSizeText(File.size());
        Image = File;
        Size = int32_t(File.size());
        return QString();
    }
    if (File.startsWith(".CiF") && File.size() >= 8) {
        // The length field goes out with the payload it announces.
        const qint64 size = qint64(GetLE(File, 4, 4)) + 4;
        if (!ProgramSizeFits(size, File.size() - 4))
            return BadProgramSizeText(size);
        Size = int32_t(size);
        Image = File.mid(4);
        return QString();
    }
    // A file too short for its header reads as zero bytes there, which no program size passes.
    const QByteArray head = (File.left(3) + QByteArray(3, '\0')).left(3);
    const uint32_t size = uint32_t(GetLE(head, 0, 3)) & 0x7FFFFF;
    if (size < 6 || !ProgramSizeFits(size, File.size() - 3))
        return BadProgramSizeText(size);
    Size = int32_t(size);
    Image = File.mid(3);
    return QString();
}

QString LoadCifImage(const QString &FileName, bool Multi, QByteArray &Image, int32_t &Size)
{
    Image.clear();
    Size = 0;
    QByteArray file;
    QString err = LoadFileBytes(FileName, file);
    if (err.isEmpty())
        err = CifWriteImage(file, Multi, Image, Size);
    if (err.isEmpty())
        return err;
    return QFileInfo(FileName).fileName() + QStringLiteral(": ") + err;
}
