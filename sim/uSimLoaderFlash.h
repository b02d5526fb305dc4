#pragma once
#include <QByteArray>

#include <cstdint>
#include <map>

// The program memory of a loader device and the block sequences that fill and read it. Block codes
// come in pairs (low code first, then alternating); the same code twice means the block was sent
// again, not that a new one follows.
class TSimLoaderFlash {
public:
    enum TBlock { blkNew, blkRepeat, blkLast, blkMissed, blkNotStarted, blkBadSequence };

    static constexpr int kBlockSize = 512;
    static constexpr int kLengthField = 4;

    // A device stores what a write sends: a wrapped program brings its 32-bit length along. With
    // `prefix` it puts the announced length in front of whatever it is sent.
    void SetLengthPrefix(bool prefix) { fLengthPrefix = prefix; }
    // What the device holds before any write: a program behind its 32-bit length, or an old image.
    void SetStored(const QByteArray &program) { fStored = program; }
    const QByteArray &Stored() const { return fStored; }
    // The last program written, as it was sent.
    QByteArray Written() const { return fLengthPrefix ? fStored.mid(kLengthField) : fStored; }

    // The device restarts: a write or read under way is forgotten, the stored program stays.
    void Restart();
    void StartWrite(uint32_t length);
    // `second` is true for the upper code of the pair (0x05, 0x85). blkLast: the program is complete
    // and stored.
    TBlock WriteBlock(bool second, const QByteArray &data);

    // Broadcast blocks of a multi-write (0x06 = first code). A missed block is not heard at all.
    // `missTimes[n]` counts how many more times block n is missed (-1: every time).
    TBlock Broadcast(bool second, const QByteArray &data, std::map<int, int> &missTimes);
    // The status a confirmation answers: 0x00 when the last block heard was a 0x06, 0xFF after 0x07.
    uint8_t ConfirmStatus() const { return fLastSecond ? 0xFF : 0x00; }

    void StartRead();
    // 512 bytes of the stored program (erased flash, 0xFF, past its end); empty when no read was
    // started or the first block came with the upper code.
    QByteArray ReadBlock(bool second, bool &repeat);

    bool Writing() const { return fWriting; }
    int BlocksWritten() const { return int(fBuffer.size() / kBlockSize); }

private:
    TBlock Take(bool second, const QByteArray &data);

    QByteArray fStored;
    bool fLengthPrefix = false;
    bool fWriting = false;
    bool fDone = false; // the last block is in; only a repeat of it is still taken
    uint32_t fLength = 0;
    QByteArray fBuffer;
    bool fLastSecond = true; // so that the first block must carry the low code

    bool fReading = false;
    qsizetype fReadPos = 0;
    bool fReadLastSecond = true;
};
