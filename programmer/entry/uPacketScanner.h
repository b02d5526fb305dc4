#pragma once
// Picks command packets out of a byte stream: noise before a packet is skipped, a packet whose
// CRC-16/MODBUS does not check is dropped and the search goes on.
#include <QByteArray>

class TPacketScanner
{
public:
    // One byte of the stream; true when it completed a packet whose CRC checks (see Packet()).
    bool Feed(char b);
    // The last packet found, from its first byte to its second CRC byte.
    const QByteArray &Packet() const { return fPacket; }
    // Packets dropped for a wrong CRC so far.
    int Dropped() const { return fDropped; }
    void Reset();

private:
    enum TState { stWaitStart, stBody, stCrc };
    TState fState = stWaitStart;
    QByteArray fBuf;
    QByteArray fPacket;
    int fCrcLeft = 0;
    int fDropped = 0;
};
