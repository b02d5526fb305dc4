#pragma once
// Shared by the seeded random test and the libFuzzer target: one file through the image loader,
// checking what it promises.
#include "uCommonEntityTree.h"

#include <QByteArray>
#include <QFile>
#include <QString>

// Empty when the loader kept its promises; otherwise what went wrong. `scratch` is a file the
// exercise may overwrite.
inline QString ExerciseImage(const QByteArray &bytes, const QString &scratch)
{
    QString err;
    const auto root = ParseXml(bytes, err);
    if (root) {
        // The text form of what was read reads back to the same text form.
        const QString text = XmlTextForm(*root, XmlDeclUtf8());
        QString again;
        const auto copy = ParseXml(text.toUtf8(), again);
        if (!copy)
            return QStringLiteral("text form does not read back: ") + again;
        if (XmlTextForm(*copy, XmlDeclUtf8()) != text)
            return QStringLiteral("text form changes when read back");
    } else if (err.isEmpty())
        return QStringLiteral("refused without a reason");

    QFile f(scratch);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QStringLiteral("scratch file: ") + f.errorString();
    f.close();
    TXmlTree t;
    if (t.LoadFromFile(scratch, err)) {
        // An image that verified saves into one that verifies, and saves again byte for byte.
        auto saved = [&scratch](TXmlTree &tree, QByteArray &out, QString &e) {
            if (!tree.SaveToFile(scratch, e))
                return false;
            QFile back(scratch);
            if (!back.open(QIODevice::ReadOnly))
                return false;
            out = back.readAll();
            return true;
        };
        QByteArray first, second;
        if (!saved(t, first, err))
            return QStringLiteral("a verified image does not save: ") + err;
        TXmlTree reloaded;
        if (!reloaded.LoadFromFile(scratch, err))
            return QStringLiteral("a saved image does not verify: ") + err;
        if (!saved(reloaded, second, err) || second != first)
            return QStringLiteral("a saved image saves differently");
    } else if (err.isEmpty())
        return QStringLiteral("load failed without a reason");
    return {};
}
