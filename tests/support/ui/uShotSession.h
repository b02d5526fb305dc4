#pragma once
// What the programs that take the pictures of scripts/screenshots share: settings of their own with
// the devsim line as the stored port, and numbered pictures of what the X server shows.
#include <QString>
#include <QTemporaryDir>

class QWidget;

class TShotSession
{
public:
    // AOut: the pictures' folder; APrefix goes before each picture's number ("ops-").
    TShotSession(const QString &AOut, const QString &ALink, const QString &APrefix = QString());
    TShotSession(const TShotSession &) = delete;
    TShotSession &operator=(const TShotSession &) = delete;

    // The window as the screen shows it (its own painting where the screen gives nothing), saved as
    // the next numbered picture; its path printed, or the failure on the error output.
    void Save(QWidget &AWindow, const QString &AName);

private:
    QTemporaryDir fSettings;
    QString fOut, fPrefix;
    int fCount = 0;
};
