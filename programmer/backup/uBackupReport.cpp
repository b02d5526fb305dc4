#include "uBackupReport.h"

#include "uCallerLink.h"

TBackupReport DecodeBackupReport(uint64_t DwData, const QByteArray &Data)
{
    TBackupReport r;
    r.StepProgress = int((DwData >> 16) & 0xFFFF);
    const int low = int(int16_t(uint16_t(DwData & 0xFFFF)));
    // Fewer than 3 bytes hold no character besides the terminating zero: progress only.
    if (Data.size() < 3) {
        r.Overall = int(DwData & 0xFFFF);
        return r;
    }
    const QString text = CopyDataToText(Data);
    if (low == -2)
        r.Line = QStringLiteral("<wrn>: ") + text;
    else if (low == -1)
        r.Line = QStringLiteral("<err>: ") + text;
    else {
        r.Line = text;
        r.Overall = low;
    }
    return r;
}
