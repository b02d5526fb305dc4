#pragma once
// The messages between the programmer's three-step window and the backup utility it runs: the
// announcement of the utility's window, the stop request, and the packed progress and UTF-16 text of
// every report. Both programs speak it through this one unit.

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
