#pragma once
// The program image a write sends, cut from a firmware file by its size header.

#include <QByteArray>
#include <QString>

#include <cstdint>

// Single: "3CiF" files go whole; ".CiF" files lose their signature and announce the 32-bit length at
// offset 4 plus 4; any other file gives a 24-bit length in its first 3 bytes (top bit cleared), which
// are removed. Multi: the same without the "3CiF" case and without the 4-byte minimum. A length the
// file does not hold, or one the 24-bit start command cannot carry, is refused.
[[nodiscard]] QString CifWriteImage(const QByteArray &File, bool Multi, QByteArray &Image, int32_t &Size);

// Whether an image of Size bytes can go to a device whole: within the Available bytes there are and
// within the 24 bits of the start command. The refusal of one that cannot names its size.
[[nodiscard]] bool ProgramSizeFits(qint64 Size, qint64 Available);
[[nodiscard]] QString BadProgramSizeText(qint64 Size);

// Reads a firmware file and cuts its image as above; every refusal names the file.
[[nodiscard]] QString LoadCifImage(const QString &FileName, bool Multi, QByteArray &Image, int32_t &Size);
