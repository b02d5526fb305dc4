#include "uShotSession.h"

#include <QDir>
#include <QPixmap>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QWidget>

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
    QTest::qWait(150); // painted and flushed to the X server
    QPixmap pm;
    if (QScreen *s = AWindow.screen())
        pm = s->grabWindow(AWindow.winId());
    if (pm.isNull() || pm.width() < 10)
        pm = AWindow.grab();
    const QString file = QDir(fOut).filePath(
        QStringLiteral("%1%2-%3.png").arg(fPrefix).arg(++fCount, 2, 10, QLatin1Char('0')).arg(AName));
    if (!pm.save(file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
}
