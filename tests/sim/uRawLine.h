#pragma once
#include <QByteArray>
#include <QString>

// The client end of a devsim line, written with plain termios so that devsim is checked against
// nothing of the programs' own serial code.
class TRawLine {
public:
    explicit TRawLine(const QString &path);
    ~TRawLine();
    bool ok() const { return fFd >= 0; }

    // Standard rates only (B-codes); stop bits 1 or 2.
    bool Set(unsigned baud, int stopBits = 1);
    // Clears both buffers first, as the client does before a frame; on a pty that also throws away
    // what the device has not read yet, so pass flush = false for frames sent back to back.
    void Write(const QByteArray &bytes, bool flush = true);
    // Everything that arrives until the line has been quiet for quietMs (at most maxMs in all).
    QByteArray Read(int quietMs = 150, int maxMs = 3000);
    QByteArray Exchange(const QByteArray &bytes, int quietMs = 150);

private:
    int fFd = -1;
};

// A loader frame as the client sends it: 0x9B, body, check high byte first, 0x9B doubled.
QByteArray Frame(const QByteArray &body);
// A 0x10 frame: the length field counts the whole unstuffed frame.
QByteArray TlvFrame(uint32_t id, const QByteArray &items);
// Undoes the doubling and splits a reply into body and check; false when it is no frame or the check is wrong.
bool ParseReply(const QByteArray &wire, QByteArray &body);
