#include "uRecentFiles.h"

#include <QSettings>

namespace {
const QChar kSep = QLatin1Char('?');

bool HasName(const QString &AItem)
{
    return AItem.indexOf(kSep) > 0;
}
} // namespace

QString TRecentFiles::Name(int i) const
{
    const QString &item = fItems.at(i);
    const qsizetype p = item.indexOf(kSep);
    return p < 0 ? item : item.left(p);
}

QString TRecentFiles::Value(int i) const
{
    const QString &item = fItems.at(i);
    const qsizetype p = item.indexOf(kSep);
    return p < 0 ? QString() : item.mid(p + 1);
}

int TRecentFiles::IndexOfName(const QString &AName) const
{
    for (int i = 0; i < Count(); ++i)
        if (Name(i) == AName)
            return i;
    return -1;
}

void TRecentFiles::AddFile(const QString &AFileName)
{
    const int i = IndexOfName(AFileName);
    if (i >= 0) {
        fItems.move(i, 0);
        return;
    }
    if (Count() >= kRecentMax) {
        fItems.removeLast();
        fItems.prepend(AFileName + kSep);
        return;
    }
    if (fItems.isEmpty() || HasName(fItems.first()))
        fItems.prepend(AFileName + kSep);
    else
        fItems.first().prepend(AFileName); // the unnamed entry's code now belongs to this file
}

void TRecentFiles::SetClassCode(const QString &ACurrentFile, const QString &ACode)
{
    const QString name = ACurrentFile.trimmed();
    const int i = name.isEmpty() ? -1 : IndexOfName(name);
    if (i >= 0)
        fItems[i] = Name(i) + kSep + ACode;
    else if (fItems.isEmpty() || HasName(fItems.first()))
        fItems.append(kSep + ACode);
    else
        fItems.first() = kSep + ACode;
}

void TRecentFiles::Load(QSettings &ASettings, QString &AComPort)
{
    AComPort = ASettings.value(QStringLiteral("COM")).toString();
    fItems.clear();
    ASettings.beginGroup(QStringLiteral("Recent"));
    for (int i = 0;; ++i) {
        const QVariant v = ASettings.value(QStringLiteral("Item%1").arg(i));
        if (!v.isValid())
            break;
        const QString item = v.toString();
        if (HasName(item))
            fItems << item;
    }
    ASettings.endGroup();
}

void TRecentFiles::Save(QSettings &ASettings, const QString &AComPort) const
{
    ASettings.setValue(QStringLiteral("COM"), AComPort);
    ASettings.beginGroup(QStringLiteral("Recent"));
    int n = 0;
    for (const QString &item : fItems)
        if (HasName(item))
            ASettings.setValue(QStringLiteral("Item%1").arg(n++), item);
    ASettings.endGroup();
    ASettings.sync();
}
