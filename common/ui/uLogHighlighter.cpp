#include "uLogHighlighter.h"

QColor TLogHighlighter::LineColor(const QString &Line)
{
    if (Line.contains(QLatin1String("<err>")))
        return Qt::red;
    if (Line.contains(QLatin1String("<wrn>")))
        return Qt::blue;
    return {};
}

void TLogHighlighter::highlightBlock(const QString &text)
{
    const QColor c = LineColor(text);
    if (c.isValid())
        setFormat(0, int(text.size()), c);
}
