#pragma once
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <stdexcept>

// Firmware (CIF) files: reading them, telling a loader image apart, and their errors.

class ECif : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The bytes are not a plain CIF whose records can be walked.
class EUnknownFormat : public ECif
{
public:
    EUnknownFormat();
};

// Old images without a signature come in exactly these two sizes.
constexpr qint64 cOldImageSmall = 139779;
constexpr qint64 cOldImageLarge = 274947;

// The record type that marks a loader image.
constexpr quint16 cLoaderRecordType = 100;

// The largest file any firmware form describes: a 24-bit image behind its longest header.
constexpr qint64 cMaxFirmwareFileSize = 0xFFFFFF + 4;

// Reads the whole file, sharing it with other readers and writers. Returns the platform's message
// on failure (bytes then empty), an empty text on success. Only a regular file of at most
// cMaxFirmwareFileSize bytes is read.
[[nodiscard]] QString LoadFileBytes(const QString &fileName, QByteArray &bytes);

// True when the image is a plain CIF holding a loader record. Any other image is simply not a
// loader.
bool IsLoaderCif(const QByteArray &image);

// Walks the records of a plain CIF from the back and answers whether one has the given type.
// Raises EUnknownFormat when the image is no plain CIF or a record lies outside it.
bool CifHasRecord(const QByteArray &image, quint16 recordType);

// Size of the file in bytes, 0 when there is no such file.
qint64 GetFileSizeByName(const QString &fullPath);
