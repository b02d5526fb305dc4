#include "uBackupImageName.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

#include <mutex>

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
    const QString base = Dir + QStringLiteral("Programmer/") + ImageDeviceName(Dev) + QLatin1Char('_') +
                         Now.toString(QStringLiteral("yyyy.MM.dd_hh.mm.ss"));
    // Two openings within one second would share the name, and the second save would replace the image
    // the first one still has to restore: a name handed out before, or already on disk, gets the next
    // number, as a log's name does.
    static std::mutex lock;
    static QSet<QString> handedOut;
    const std::lock_guard<std::mutex> guard(lock);
    QString name = base + QStringLiteral(".dev");
    for (int n = 2; handedOut.contains(name) || QFileInfo::exists(name); ++n)
        name = base + QStringLiteral("_%1.dev").arg(n);
    handedOut.insert(name);
    return name;
}

QString PrepareImageFolder(const QString &ImageFile)
{
    const QString dir = QFileInfo(ImageFile).absolutePath();
    if (QDir().mkpath(dir) && QFileInfo(dir).isWritable())
        return {};
    return QStringLiteral("Не удалось создать папку для файла образа: ") + QDir::toNativeSeparators(dir);
}
