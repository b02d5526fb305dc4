#include "uOperationLog.h"

#include "uProgressLines.h"

namespace {
const QString kDelim = QStringLiteral("**");
}

void TOperationLog::showLine(const QString &Line)
{
    fView.ShowLine(Line, fLastStrIsProgress);
    fLastStrIsProgress = false;
}

void TOperationLog::Progress(const TProgressInfo &Info)
{
    fCaller.Send(PackProgress(Info.Total, Info.Progress), Info.Text);
    for (const TProgressLine &l : ProgressLines(Info)) {
        switch (l.Kind) {
        case TProgressLine::plText:
            showLine(l.Text);
            fMsgLog.AddStr(l.Text, true, kDelim);
            fErrCnt += l.IsError ? 1 : 0;
            break;
        case TProgressLine::plPercent:
            fView.ShowLine(l.Text, fLastStrIsProgress);
            fLastStrIsProgress = true;
            break;
        case TProgressLine::plEndPercent: fLastStrIsProgress = false; break;
        }
    }
}

void TOperationLog::Log(const QString &Text, int32_t Position)
{
    fMsgLog.AddStr(Text, true, kDelim);
    fView.ShowLine(Text, false);
    fLastStrIsProgress = false;
    fCaller.Send(PackProgress(Position, 0), Text);
}

void TOperationLog::Separator()
{
    showLine(outcome::Separator);
    fMsgLog.AddStr(outcome::Separator, false);
}

void TOperationLog::Reset()
{
    fLastStrIsProgress = false;
    fErrCnt = 0;
}
