#include "uShotSession.h"

#include "uWindowPicture.h"

#include <QDir>
#include <QSettings>

#include <cstdio>

TShotSession::TShotSession(const QString &AOut, const QString &ALink, const QString &APrefix)
    : fOut(AOut), fPrefix(APrefix)
{
    QDir().mkpath(fOut);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, fSettings.path());
    QSettings s(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    s.setValue(QStringLiteral("ExtraPorts"), QStringList{ALink});
    s.setValue(QStringLiteral("COM"), ALink);
}

void TShotSession::Save(QWidget &AWindow, const QString &AName)
{
    const QString file = QDir(fOut).filePath(
        QStringLiteral("%1%2-%3.png").arg(fPrefix).arg(++fCount, 2, 10, QLatin1Char('0')).arg(AName));
    if (!SaveWindowPicture(AWindow, file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}
