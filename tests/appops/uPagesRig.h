#pragma once
// The main window for the tests of its programming pages: a device in its loader on the line (devsim's
// trace kept), and every dialog answered "Yes"/"OK" unless a test says otherwise.
#include "uMainRig.h"
#include "uWaitFor.h"

class TPagesRig : public TMainRig
{
public:
    // "{dir}" in an argument stands for the rig's folder.
    explicit TPagesRig(const QStringList &simArgs, const QString &model = QStringLiteral("loader"))
        : TMainRig(QStringList{model} + simArgs, QString(), yes(), TDevsim::Trace)
    {
    }
};
