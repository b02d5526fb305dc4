#pragma once
// Progress on the program's taskbar button. Where the desktop offers the launcher-entry interface on
// the session bus the progress goes there; elsewhere every call does nothing.

#include <QString>

#include <cstdint>

class QWidget;

class TTaskBarSupport
{
public:
    explicit TTaskBarSupport(QWidget *AHandle);

    bool Available() const { return fAvailable; }
    // Normal progress when active, none otherwise.
    void prInit(bool Active);
    void prSetValue(int64_t APos, int64_t AMax);

private:
    void send(bool visible, double progress);

    QWidget *fHandle;
    bool fAvailable = false;
    QString fAppUri;
};
