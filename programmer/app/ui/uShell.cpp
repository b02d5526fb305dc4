#include "uShell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

TShellHook &Hook()
{
    static TShellHook h;
    return h;
}

} // namespace

void SetShellHook(TShellHook H)
{
    Hook() = std::move(H);
}

void ShellOpenFolder(const QString &Folder)
{
    if (Hook()) {
        Hook()(TShellAct::OpenFolder, Folder);
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(Folder));
}

void ShellShowFile(const QString &File)
{
    if (Hook()) {
        Hook()(TShellAct::ShowFile, File);
        return;
    }
    // The file's URL goes as one argument of the call: no shell ever reads it.
    const QString url = QUrl::fromLocalFile(QFileInfo(File).absoluteFilePath()).toString(QUrl::FullyEncoded);
    const int rc = QProcess::execute(QStringLiteral("dbus-send"),
                                     {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                                      QStringLiteral("--dest=org.freedesktop.FileManager1"),
                                      QStringLiteral("--type=method_call"), QStringLiteral("/org/freedesktop/FileManager1"),
                                      QStringLiteral("org.freedesktop.FileManager1.ShowItems"),
                                      QStringLiteral("array:string:") + url, QStringLiteral("string:")});
    if (rc != 0)
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(File).absolutePath()));
}
