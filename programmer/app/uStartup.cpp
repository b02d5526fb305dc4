#include "uStartup.h"

#include "uCodePage.h"

#include <QFileInfo>
#include <QtGlobal>

TCmdLine ParseCommandLine(const QStringList &AArgs)
{
    TCmdLine r;
    if (AArgs.size() == 1) {
        const QString &a = AArgs.first();
        if (a.compare(QStringLiteral("-regExt"), Qt::CaseInsensitive) == 0)
            r.Action = TStartAction::RegExt;
        else if (a.compare(QStringLiteral("-regExt2"), Qt::CaseInsensitive) == 0)
            r.Action = TStartAction::RegExt2;
        else if (QFileInfo(a).suffix().compare(QStringLiteral("cif"), Qt::CaseInsensitive) == 0)
            r.CifFile = a;
    } else if (AArgs.size() == 2 && AArgs.first().compare(QStringLiteral("-cif"), Qt::CaseInsensitive) == 0) {
        r.CifFile = AArgs.at(1);
    }
    return r;
}

QString InstanceName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // The endpoint already lives in the user's own runtime folder; the user in the name keeps two
    // accounts sharing one folder (a shared temporary folder) apart.
    return QStringLiteral("ProgrammerZirel-") + (user.isEmpty() ? QStringLiteral("user") : user);
}

QByteArray HandoverText(const QString &AFileName)
{
    return ToCp1251(QStringLiteral("-cif ") + AFileName) + '\0';
}

bool ParseHandover(const QByteArray &AData, QString &AFileName)
{
    const qsizetype end = AData.indexOf('\0');
    const QString text = FromCp1251(end < 0 ? AData : AData.left(end)).trimmed();
    if (!text.startsWith(QStringLiteral("-cif "), Qt::CaseInsensitive))
        return false;
    AFileName = text.mid(5).trimmed();
    return true;
}
