#include "uCifUtils.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr char cPlainSignature[] = "3CiF";
constexpr qsizetype cSectionLengthAt = 9;
// Trailers at or below this offset would lie inside the file header.
constexpr qsizetype cLowestTrailer = 8;
constexpr qsizetype cTrailerSize = 4;

quint16 U16At(const QByteArray &bytes, qsizetype at)
{
    return static_cast<quint16>(static_cast<quint8>(bytes[at]) | static_cast<quint8>(bytes[at + 1]) << 8);
}

} // namespace

EUnknownFormat::EUnknownFormat() : ECif("Неподдерживаемый формат CIF-файла") {}

QString LoadFileBytes(const QString &fileName, QByteArray &bytes)
{
    bytes.clear();
    // A device, a pipe or a socket has no end to read to (a pipe may never answer at all); and a
    // firmware file the formats cannot describe is no firmware file, so none is read whole.
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return QStringLiteral("Не обычный файл: ") + fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    if (file.size() > cMaxFirmwareFileSize)
        return QStringLiteral("Файл больше %1 байт: ").arg(cMaxFirmwareFileSize) + fileName;
    QByteArray all = file.read(cMaxFirmwareFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    if (all.size() > cMaxFirmwareFileSize)
        return QStringLiteral("Файл больше %1 байт: ").arg(cMaxFirmwareFileSize) + fileName;
    bytes = std::move(all);
    return QString();
}

bool CifHasRecord(const QByteArray &image, quint16 recordType)
{
    if (!image.startsWith(cPlainSignature) || image.size() < cSectionLengthAt + 2)
        throw EUnknownFormat();
    const qsizetype sectionLength = U16At(image, cSectionLengthAt);
    if (sectionLength == 0)
        return false;
    for (qsizetype t = sectionLength - 1; t > cLowestTrailer;) {
        if (t + cTrailerSize > image.size())
            throw EUnknownFormat();
        const quint16 payload = U16At(image, t);
        if (U16At(image, t + 2) == recordType)
            return true;
        // The payload is padded to a multiple of 4 in front of its trailer.
        t -= (payload + 3) / 4 * 4 + cTrailerSize;
    }
    return false;
}

bool IsLoaderCif(const QByteArray &image)
{
    try {
        return CifHasRecord(image, cLoaderRecordType);
    } catch (const ECif &) {
        return false;
    }
}

qint64 GetFileSizeByName(const QString &fullPath)
{
    const QFileInfo info(fullPath);
    return info.isFile() ? info.size() : 0;
}
