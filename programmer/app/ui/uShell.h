#pragma once
// The desktop's shell as the programmer uses it: a folder opened, or a file shown selected in the
// file manager. Tests install a hook and see the request instead of a file manager starting.

#include <QString>

#include <functional>

enum class TShellAct { OpenFolder, ShowFile };
using TShellHook = std::function<void(TShellAct Act, const QString &Path)>;
void SetShellHook(TShellHook Hook);

void ShellOpenFolder(const QString &Folder);
// The file manager on the file's folder with the file selected where the desktop can do that
// (org.freedesktop.FileManager1), else just the folder.
void ShellShowFile(const QString &File);
