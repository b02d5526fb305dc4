#pragma once
// The operation logs' colours, the utility's and the three-step window's alike: a line with "<err>"
// in red, a line with "<wrn>" in blue.

#include <QSyntaxHighlighter>

class TLogHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

    // The colour a line is drawn in; invalid for the plain text colour.
    static QColor LineColor(const QString &Line);

protected:
    void highlightBlock(const QString &text) override;
};
