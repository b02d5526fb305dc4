#include "uCallerLink.h"

uint32_t PackProgress(int32_t Total, int32_t Progress)
{
    return (uint32_t(Total) & 0xFFFFu) << 16 | (uint32_t(Progress) & 0xFFFFu);
}

QByteArray CopyDataText(const QString &Text)
{
    QByteArray out;
    out.reserve((Text.size() + 1) * 2);
    for (QChar c : Text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    out.append(2, '\0');
    return out;
}

QString CopyDataToText(const QByteArray &Data)
{
    QString s;
    for (qsizetype i = 0; i + 1 < Data.size(); i += 2) {
        const char16_t c = char16_t(uint8_t(Data[i]) | uint8_t(Data[i + 1]) << 8);
        if (c == 0)
            break;
        s.append(QChar(c));
    }
    return s;
}

void TCallerLink::Announce()
{
    if (Active() && !PostMessage(fCaller, kMsgBackup, kBackupAnnounce, int64_t(fOwn)))
        fGone = true;
}

void TCallerLink::Send(uint32_t DataWord, const QString &Text)
{
    if (!Active())
        return;
    TCopyData d;
    d.wParam = fOwn;
    d.dwData = DataWord;
    d.Data = CopyDataText(Text);
    if (!SendCopyData(fCaller, d))
        fGone = true;
}
