#pragma once
// A settings folder for a program under test: written here through QSettings, read there through
// XDG_CONFIG_HOME, which is where QSettings looks on this platform. The environment for the program
// has no passwords of the caller's.
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QVariant>

struct TSettingsHome
{
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    TSettingsHome();
    // A setting of QSettings("Zirel", "Programmer"); an invalid value removes it.
    void set(const QString &key, const QVariant &value);
};
