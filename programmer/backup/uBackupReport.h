#pragma once
// What one copy-data message of the running utility means to the three-step window.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

struct TBackupReport {
    int StepProgress = 0;         // the current step's bar
    std::optional<int> Overall;   // the overall gauge, when the message sets it
    std::optional<QString> Line;  // a line for the operations log
};

// dwData: the data word; Data: the UTF-16 text with its zero (cbData bytes).
TBackupReport DecodeBackupReport(uint64_t DwData, const QByteArray &Data);
