#pragma once
// Pictures of what a user sees, taken while the window tests walk through it: scripts/screenshots
// sets ZRL_SCREENSHOTS to the folder they go to; otherwise nothing is taken.

#include <QDir>
#include <QPixmap>
#include <QWidget>

inline void Shot(QWidget &w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZRL_SCREENSHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    if (!w.isVisible())
        w.show();
    w.grab().save(QDir(dir).filePath(name + QStringLiteral(".png")));
}
