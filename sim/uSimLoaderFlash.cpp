#include "uSimLoaderFlash.h"

void TSimLoaderFlash::Restart()
{
    fWriting = fDone = fReading = false;
    fBuffer.clear();
    fLastSecond = true;
}

void TSimLoaderFlash::StartWrite(uint32_t length)
{
    fWriting = true;
    fDone = false;
    fLength = length;
    fBuffer.clear();
    fLastSecond = true;
}

TSimLoaderFlash::TBlock TSimLoaderFlash::Take(bool second, const QByteArray &data)
{
    if (second == fLastSecond) {
        if (fBuffer.isEmpty())
            return blkBadSequence;
        return blkRepeat;
    }
    if (fDone)
        return blkNotStarted;
    fBuffer.append(data.left(kBlockSize));
    if (data.size() < kBlockSize)
        fBuffer.append(QByteArray(kBlockSize - data.size(), '\0'));
    fLastSecond = second;
    if (fBuffer.size() < qsizetype(fLength))
        return blkNew;
    fStored.clear();
    if (fLengthPrefix) {
        // This kind of device puts the length it was given in front (32 bits, low byte first).
        for (int i = 0; i < kLengthField; ++i)
            fStored.append(char((fLength >> (8 * i)) & 0xFF));
    }
    fStored += fBuffer.left(fLength);
    fWriting = false;
    fDone = true;
    return blkLast;
}

TSimLoaderFlash::TBlock TSimLoaderFlash::WriteBlock(bool second, const QByteArray &data)
{
    if (!fWriting && !fDone)
        return blkNotStarted;
    return Take(second, data);
}

TSimLoaderFlash::TBlock TSimLoaderFlash::Broadcast(bool second, const QByteArray &data, std::map<int, int> &missTimes)
{
    if (!fWriting && !fDone)
        return blkNotStarted;
    if (second != fLastSecond && !fDone) {
        const auto miss = missTimes.find(BlocksWritten());
        if (miss != missTimes.end() && miss->second != 0) {
            if (miss->second > 0)
                --miss->second;
            return blkMissed;
        }
    }
    return Take(second, data);
}

void TSimLoaderFlash::StartRead()
{
    fReading = true;
    fReadPos = 0;
    fReadLastSecond = true;
}

QByteArray TSimLoaderFlash::ReadBlock(bool second, bool &repeat)
{
    repeat = false;
    if (!fReading)
        return {};
    qsizetype pos = fReadPos;
    if (second == fReadLastSecond) {
        if (fReadPos == 0)
            return {};
        repeat = true;
        pos -= kBlockSize;
    } else {
        fReadPos += kBlockSize;
        fReadLastSecond = second;
    }
    QByteArray block = fStored.mid(pos, kBlockSize);
    if (block.size() < kBlockSize)
        block.append(QByteArray(kBlockSize - block.size(), char(0xFF)));
    return block;
}
