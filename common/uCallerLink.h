#pragma once
// The caller protocol between the programmer and the backup utility, in one unit both link: the message
// and its wParam values, the data word of a line, the text's encoding, and the utility's side of it
// (the announcement of its window, every report and log line as copy-data).

#include "uWinMessages.h"

#include <QByteArray>
#include <QString>

constexpr uint32_t kMsgBackup = WM_USER + 123; // 1147
constexpr uint64_t kBackupStop = 1;            // caller -> utility
constexpr uint64_t kBackupAnnounce = 2;        // utility -> caller, lParam = the utility's handle

// The data word: high word the overall percentage, low word the step percentage or 0xFFFF for an
// error line and 0xFFFE for a warning line (the low 16 bits of -1 and -2).
uint32_t PackProgress(int32_t Total, int32_t Progress);
// UTF-16 (little-endian, as the caller reads it) with its terminating zero: (characters + 1) * 2 bytes.
QByteArray CopyDataText(const QString &Text);
QString CopyDataToText(const QByteArray &Data);

class TCallerLink
{
public:
    // No caller (0) makes every call a no-op.
    TCallerLink(TWndHandle Caller, TWndHandle Own) : fCaller(Caller), fOwn(Own) {}

    bool Active() const { return fCaller != 0 && !fGone; }
    void Announce();
    // Synchronous, as the caller's log must follow the operation line by line.
    void Send(uint32_t DataWord, const QString &Text);

private:
    TWndHandle fCaller = 0;
    TWndHandle fOwn = 0;
    // A caller that stopped answering is not waited for again: every further line would stall the
    // operation by the whole send time-out.
    bool fGone = false;
};
