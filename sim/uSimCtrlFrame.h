#pragma once
// Protocol 2.0 packets as a dispenser controller sees them: a 7-bit receiver that takes pairs of a
// character and its complement after 0x7F and the group byte, up to ETX ETX and the check byte.

#include <QByteArray>

#include <cstdint>
#include <vector>

struct TSimCtrlRequest {
    enum TKind { kNone, kAddr, kId };
    QByteArray wire;
    TKind kind = kNone;
    int addr = 0;
    uint64_t id = 0;
    QByteArray data;   // the command text
    bool checkOk = false;
};

class TSimCtrlReader {
public:
    // Requests completed by these bytes (broken ones too, with checkOk false).
    std::vector<TSimCtrlRequest> Feed(const QByteArray &bytes);
    void Reset();
    // No request under way: the next byte may start one.
    bool Idle() const { return fState == wSync; }

private:
    TSimCtrlRequest Finish(uint8_t check);

    enum TState { wSync, wGroup, wChar, wComplement, wEtx2, wCheck };
    TState fState = wSync;
    QByteArray fWire;
    uint8_t fGroup = 0;
    QByteArray fChars; // characters whose complement matched
    bool fPairsOk = true;
    char fChar = 0;
};

// A reply packet: 0x7F, 0x02, the characters with their complements, ETX ETX, check.
QByteArray SimCtrlPacket(const QByteArray &text, bool badCheck = false);
