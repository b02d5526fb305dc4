#pragma once
// What the programmer makes of a device's version text: the report's HTML table, the file name it
// proposes for a read-back, and the warning colour of a text not to be handed to a customer.

#include <QString>
#include <QStringList>

// The lines of a version text (CR LF, or a lone CR or LF, between them).
[[nodiscard]] QStringList VersLines(const QString &Text);

// The report as HTML: one row per line, "!" lines as a red bold banner, lines without ":" as one
// centred cell, the others split at the first ":". With a stamp, the picture named "stamp" follows the
// table. The device's text is escaped, so it is shown as it came and never read as markup.
[[nodiscard]] QString VerReportHtml(const QString &Text, bool WithStamp);
inline const QString kStampResource = QStringLiteral("stamp");

// The file name proposed for a read-back ("" when the text names no program version).
[[nodiscard]] QString ProposedFileName(const QString &VersText);

// A version text with this mark is shown in red.
[[nodiscard]] bool IsNotForCustomer(const QString &VersText);
