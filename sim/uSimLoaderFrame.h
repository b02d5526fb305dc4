#pragma once
#include <QByteArray>

#include <cstdint>
#include <vector>

// Loader frames as the device sees them: 0x9B, body, check high byte first, every 0x9B after the
// start byte doubled.
constexpr uint8_t kLoaderStart = 0x9B;

// Wire bytes of a frame; with `badCheck` the check value is deliberately wrong.
QByteArray LoaderFrame(const QByteArray &body, bool badCheck = false);

struct TSimFrame {
    QByteArray wire; // as received, start byte included
    QByteArray body; // unstuffed, without the check
    bool checkOk = false;
};

// Body length of a request, command byte included, from its first bytes: > 0 known, 0 more bytes
// needed to tell, -1 a command this loader does not know (its end is the next pause).
int LoaderRequestLength(const QByteArray &bodySoFar);

// Cuts the request frames out of the byte stream.
class TSimFrameReader {
public:
    // Frames completed by these bytes.
    std::vector<TSimFrame> Feed(const QByteArray &bytes);
    // The line went quiet: a frame of unknown length ends here; a known one is dropped unfinished.
    std::vector<TSimFrame> Pause();
    void Reset();
    bool InFrame() const { return fInFrame; }
    // Bytes outside any frame since the last call.
    int TakeJunk();

private:
    void Start();
    TSimFrame Finish();

    bool fInFrame = false;
    bool fPendingStart = false; // a 0x9B whose partner has not arrived yet
    QByteArray fWire;
    QByteArray fData; // unstuffed body + check
    int fJunk = 0;
};
