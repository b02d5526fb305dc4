#pragma once
// The operation log's colours: a line with "<err>" in red, a line with "<wrn>" in blue.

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
