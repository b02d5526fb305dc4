#include "uPacketScanner.h"

#include "uCrcModbus.h"

namespace {

bool highD(uint8_t b)
{
    return (b >> 4) == 0xD;
}
bool lowD(uint8_t b)
{
    return (b & 0x0F) == 0xD;
}

} // namespace

void TPacketScanner::Reset()
{
    fState = stWaitStart;
    fBuf.clear();
    fCrcLeft = 0;
}

bool TPacketScanner::Feed(char c)
{
    const uint8_t b = uint8_t(c);
    switch (fState) {
    case stWaitStart:
        // Only the length header starts with the nibble D; anything else before it is noise.
        if (highD(b)) {
            fBuf = QByteArray(1, c);
            fState = stBody;
        }
        return false;
    case stBody:
        if (lowD(b)) {
            // The terminator: two CRC bytes follow.
            fBuf.append(c);
            fState = stCrc;
            fCrcLeft = 2;
        } else if (highD(b)) {
            // No body byte carries a D in its high half: a new header, the old packet was cut short.
            fBuf = QByteArray(1, c);
        } else {
            fBuf.append(c);
        }
        return false;
    case stCrc:
        fBuf.append(c);
        if (--fCrcLeft > 0)
            return false;
        fState = stWaitStart;
        if (CrcModbus(fBuf, 0, fBuf.size()) == 0) {
            fPacket = fBuf;
            fBuf.clear();
            return true;
        }
        ++fDropped;
        fBuf.clear();
        return false;
    }
    return false;
}
