#include "uBackupImageName.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString UserDataDir()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString ImageDeviceName(TCmdDevice Dev)
{
    // The command line's names, but in Latin letters: the name becomes part of a file name.
    static const char *const names[] = {"none", "624K", "624K1E", "839", "637-30", "738", "K1ExD2", "IU", "612MK1STM"};
    const int i = int(Dev);
    return QString::fromLatin1(i >= 0 && i < int(std::size(names)) ? names[i] : names[0]);
}

QString ImageFileFor(const QString &Choice, const QString &Dir, TCmdDevice Dev, const QDateTime &Now)
{
    if (Choice != kTempImage)
        return Choice;
    return Dir + QStringLiteral("Programmer/") + ImageDeviceName(Dev) + QLatin1Char('_') +
           Now.toString(QStringLiteral("yyyy.MM.dd_hh.mm.ss")) + QStringLiteral(".dev");
}

QString PrepareImageFolder(const QString &ImageFile)
{
    const QString dir = QFileInfo(ImageFile).absolutePath();
    if (QDir().mkpath(dir) && QFileInfo(dir).isWritable())
        return {};
    return QStringLiteral("Не удалось создать папку для файла образа: ") + QDir::toNativeSeparators(dir);
}
