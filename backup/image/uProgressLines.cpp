#include "uProgressLines.h"

QList<TProgressLine> ProgressLines(const TProgressInfo &Info)
{
    if (Info.Progress == -1)
        return {{TProgressLine::plText, QStringLiteral("<err>: ") + Info.Text, true}};
    if (Info.Progress < 0)
        return {{TProgressLine::plText, QStringLiteral("<wrn>: ") + Info.Text, false}};
    QList<TProgressLine> out;
    if (!Info.Text.isEmpty())
        out.append({TProgressLine::plText, Info.Text, false});
    if (Info.Progress >= 1)
        out.append({TProgressLine::plPercent, QString::number(Info.Progress) + QStringLiteral(" %"), false});
    else
        out.append({TProgressLine::plEndPercent, {}, false});
    return out;
}
