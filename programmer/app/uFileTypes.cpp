#include "uFileTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>

namespace {

const char *const kDesktopName = "zirel-programmer.desktop";
const char *const kAppIcon = "zirel-programmer";

// The icons the package installs too, by the index the program gives them: 1 firmware, 2 JTAG,
// 3 flasher scripts.
QByteArray IconSvg(int AIndex)
{
    static const char *const kNames[] = {"application-x-zirel-cif", "application-x-zirel-jtag",
                                         "application-x-zirel-e2s"};
    QFile f(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kNames[std::clamp(AIndex, 1, 3) - 1])));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString IconName(const QString &AExt)
{
    return MimeTypeOf(AExt).replace(QLatin1Char('/'), QLatin1Char('-'));
}

bool WriteWhole(const QString &AFileName, const QByteArray &ABytes)
{
    if (!QDir().mkpath(QFileInfo(AFileName).absolutePath()))
        return false;
    QSaveFile f(AFileName);
    return f.open(QIODevice::WriteOnly) && f.write(ABytes) == ABytes.size() && f.commit();
}

QString Escaped(const QString &AText)
{
    return AText.toHtmlEscaped();
}

// The desktop entry names every type whose package is in place, so "-regExt" and "-regExt2" add up.
bool WriteDesktopEntry(const QString &ADataDir, const QString &AProgram)
{
    QStringList types;
    const QDir packages(ADataDir + QStringLiteral("/mime/packages"));
    for (const QString &f : packages.entryList({QStringLiteral("zirel-programmer-*.xml")}, QDir::Files, QDir::Name)) {
        const QString ext = f.mid(17).chopped(4);
        types << MimeTypeOf(QLatin1Char('.') + ext);
    }
    QString quoted = AProgram;
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Programmer\n"
                                        "Name[ru]=Программатор\n"
                                        "Comment[ru]=Запись прошивок в устройства Зирел\n"
                                        "Exec=\"%1\" %f\n"
                                        "Icon=%2\n"
                                        "Terminal=false\n"
                                        "Categories=Development;Electronics;\n"
                                        "MimeType=%3;\n")
                             .arg(quoted, QLatin1String(kAppIcon), types.join(QLatin1Char(';')));
    QFile icon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(kAppIcon)));
    return icon.open(QIODevice::ReadOnly) &&
           WriteWhole(ADataDir + QStringLiteral("/icons/hicolor/scalable/apps/%1.svg").arg(QLatin1String(kAppIcon)),
                      icon.readAll()) &&
           WriteWhole(ADataDir + QStringLiteral("/applications/") + QLatin1String(kDesktopName), text.toUtf8());
}

// The desktop's databases, where those tools exist; their absence or failure leaves the files in place.
void UpdateDatabases(const QString &ADataDir)
{
    const auto run = [](const char *tool, const QString &dir) {
        const QString exe = QStandardPaths::findExecutable(QLatin1String(tool));
        if (exe.isEmpty())
            return;
        QProcess p;
        p.start(exe, {dir});
        if (!p.waitForFinished(10000))
            p.kill();
    };
    run("update-mime-database", ADataDir + QStringLiteral("/mime"));
    run("update-desktop-database", ADataDir + QStringLiteral("/applications"));
}

#ifdef Q_OS_WIN
// The classes root of the registry: the extension names its type key, which holds the description,
// the icon and the open command.
QString RegisterOneInRegistry(const QString &AExt, int AIcon, const QString &ADescription, const QString &AProgram)
{
    QSettings root(QStringLiteral("HKEY_CLASSES_ROOT"), QSettings::NativeFormat);
    if (!root.isWritable())
        return QStringLiteral("Не удается открыть/создать ключ 1");
    const QString typeKey = AExt.mid(1) + QStringLiteral("file");
    const QString program = QDir::toNativeSeparators(AProgram);
    root.setValue(AExt + QStringLiteral("/."), typeKey);
    root.setValue(typeKey + QStringLiteral("/EditFlags"), 0);
    root.setValue(typeKey + QStringLiteral("/BrowserFlags"), 8);
    root.setValue(typeKey + QStringLiteral("/."), ADescription);
    root.setValue(typeKey + QStringLiteral("/DefaultIcon/."), program + QLatin1Char(',') + QString::number(AIcon));
    root.setValue(typeKey + QStringLiteral("/shell/."), QStringLiteral("open"));
    root.setValue(typeKey + QStringLiteral("/shell/open/command/."),
                  QLatin1Char('"') + program + QStringLiteral("\" \"%1\""));
    root.sync();
    return root.status() == QSettings::NoError ? QString() : QStringLiteral("Не удается открыть/создать ключ 2");
}
#endif

QString RegisterOne(const QString &ADataDir, const QString &AExt, int AIcon, const QString &ADescription)
{
    const QString ext = AExt.mid(1).toLower();
    const QString mime = MimeTypeOf(AExt);
    const QString package =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"%1\">\n"
                       "    <comment>%2</comment>\n"
                       "    <icon name=\"%3\"/>\n"
                       "    <glob pattern=\"*.%4\" case-sensitive=\"false\"/>\n"
                       "  </mime-type>\n"
                       "</mime-info>\n")
            .arg(mime, Escaped(ADescription), IconName(AExt), ext);
    if (!WriteWhole(ADataDir + QStringLiteral("/mime/packages/zirel-programmer-%1.xml").arg(ext), package.toUtf8()))
        return QStringLiteral("Не удается открыть/создать ключ 1");
    if (!WriteWhole(ADataDir + QStringLiteral("/icons/hicolor/scalable/mimetypes/%1.svg").arg(IconName(AExt)),
                    IconSvg(AIcon)))
        return QStringLiteral("Не удается открыть/создать ключ 2");
    return QString();
}

} // namespace

QVector<TFileTypeRow> CifFileTypes()
{
    return {{".cif", 1, "Файл прошивки Зирел"}};
}

QVector<TFileTypeRow> JtagFileTypes()
{
    return {{".jtag", 2, "JTAG-файл"}, {".e2s", 3, "e2s-файл"}, {".jflash", 3, "JFlash-файл"}};
}

QString MimeTypeOf(const QString &AExt)
{
    return QStringLiteral("application/x-zirel-") + AExt.mid(AExt.startsWith(QLatin1Char('.')) ? 1 : 0).toLower();
}

bool NeedsElevation()
{
    return false;
}

QString RegExtensions(const QStringList &AExts, const QVector<int> &AIcons, const QStringList &ADescriptions,
                      const QString &AProgram, const QString &ADataDir)
{
    if (AExts.size() != AIcons.size() || AExts.size() != ADescriptions.size())
        return QStringLiteral("Некорректные параметры вызова функции RegExtensions");
    const QString dataDir = ADataDir.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                                : ADataDir;
    QString err;
#ifdef Q_OS_WIN
    if (ADataDir.isEmpty()) {
        for (int i = 0; i < AExts.size() && err.isEmpty(); ++i)
            err = RegisterOneInRegistry(AExts.at(i), AIcons.at(i), ADescriptions.at(i), AProgram);
        return err;
    }
#endif
    for (int i = 0; i < AExts.size() && err.isEmpty(); ++i)
        err = RegisterOne(dataDir, AExts.at(i), AIcons.at(i), ADescriptions.at(i));
    // The desktop entry tells the desktop which program opens the types; written whatever happened, as
    // the association change is announced whatever happened.
    if (!WriteDesktopEntry(dataDir, AProgram) && err.isEmpty())
        err = QStringLiteral("Не удается открыть/создать ключ 3");
    UpdateDatabases(dataDir);
    return err;
}

QString RegExtensions(const QVector<TFileTypeRow> &ARows, const QString &AProgram, const QString &ADataDir)
{
    QStringList exts, descriptions;
    QVector<int> icons;
    for (const TFileTypeRow &r : ARows) {
        exts << QString::fromUtf8(r.Ext);
        icons << r.IconIndex;
        descriptions << QString::fromUtf8(r.Description);
    }
    return RegExtensions(exts, icons, descriptions, AProgram, ADataDir);
}
