#include "uVerReport.h"

#include <QRegularExpression>

namespace {

QString Cell(const QString &Colour, const QString &Text)
{
    return QStringLiteral("<td style=\"background: ") + Colour + QStringLiteral("\">") + Text.toHtmlEscaped() +
           QStringLiteral("</td>");
}

// Characters a file name cannot hold become blanks. Control characters go too: a binary answer must
// not put them (or a NUL, which would cut the name) into the save dialog.
QString NameSafe(QString s)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\\\/:\\*\\?\"<>|\\x00-\\x09\\x0B\\x0C\\x0E-\\x1F]"));
    return s.replace(forbidden, QStringLiteral(" ")).trimmed();
}

// ^ and $ at every line start and end, whichever of CR LF, CR or LF ends the line.
QRegularExpression LineRe(const QString &pattern)
{
    return QRegularExpression(QStringLiteral("(*ANYCRLF)") + pattern,
                              QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

QStringList VersLines(const QString &Text)
{
    static const QRegularExpression sep(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(sep);
    // A text that ends with its separator has no empty last line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QString VerReportHtml(const QString &Text, bool WithStamp)
{
    QString html = QStringLiteral(
        "<head>\n<style>\n"
        "table { width: 100%; border-width: 1px; border-style: solid; border-color: lightgrey; "
        "border-collapse: collapse; }\n"
        "td { background: white; border-style: none; padding: 2px 5px 2px 5px; }\n"
        "</style>\n</head>\n"
        // The width attribute repeats the style's full width for views that read only attributes.
        "<table cellspacing=\"0\" width=\"100%\">\n");
    const QStringList lines = VersLines(Text);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QString colour = i % 2 == 0 ? QStringLiteral("WhiteSmoke") : QStringLiteral("White");
        if (line.startsWith(u'!')) {
            html += QStringLiteral("<tr><td style=\"background: ") + colour +
                    QStringLiteral("; color: red;\" colspan=2 align=center><b>") + line.toHtmlEscaped() +
                    QStringLiteral("</b></td></tr>\n");
        } else if (!line.contains(u':')) {
            html += QStringLiteral("<tr><td style=\"background: ") + colour + QStringLiteral("\" colspan=2 align=center>") +
                    line.toHtmlEscaped() + QStringLiteral("</td></tr>\n");
        } else {
            const qsizetype colon = line.indexOf(u':');
            html += QStringLiteral("<tr>") + Cell(colour, line.left(colon)) + Cell(colour, line.mid(colon + 1)) +
                    QStringLiteral("</tr>\n");
        }
    }
    html += QStringLiteral("</table>\n");
    if (WithStamp)
        html += QStringLiteral("<p align=right><img src=\"") + kStampResource + QStringLiteral("\"/></p>\n");
    return html;
}

QString ProposedFileName(const QString &VersText)
{
    if (VersText.isEmpty())
        return QString();
    static const QRegularExpression progVer = LineRe(QStringLiteral("Версия ПО: (.+?)(\\.|$)"));
    static const QRegularExpression verMark = LineRe(QStringLiteral("^.*?v\\d+-\\d+\\(\\d+\\)( +r\\w+)?"));
    static const QRegularExpression settings = LineRe(QStringLiteral("Настройки:\\s*(.+?)$"));
    QString taken;
    if (const auto m = progVer.match(VersText); m.hasMatch())
        taken = m.captured(1);
    else if (const auto m2 = verMark.match(VersText); m2.hasMatch())
        taken = m2.captured(0);
    else
        return QString();
    QString name = NameSafe(taken) + QStringLiteral(".cif");
    if (const qsizetype at = name.indexOf(QStringLiteral(" v")); at >= 0) {
        if (const auto s = settings.match(VersText); s.hasMatch())
            name.insert(at, QStringLiteral(" [") + NameSafe(s.captured(1)) + QStringLiteral("]"));
    }
    name.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    name.replace(u'\r', u' ');
    name.replace(u'\n', u' ');
    return name.trimmed();
}

bool IsNotForCustomer(const QString &VersText)
{
    return VersText.contains(QStringLiteral("Не отдавать клиенту"), Qt::CaseInsensitive);
}
