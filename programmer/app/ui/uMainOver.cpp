// Pass-through of the interface converter, as the main window shows it: the check box on the port
// page, the switch on leaving that page, the keep-alive on the programming pages.
#include "uMain.h"
#include "uMainOps.h"

#include "uDeviceClass.h"
#include "uDialogs.h"
#include "uMyComPort.h"

#include <QCheckBox>

void TMainOps::InitOver()
{
    fOver->SetExtendedSource([this] { return fMain.DevList().NeedExtOverMode(); });
    fOver->SetOnInfo([](const QString &t) { ShowInfo(t); });
    fOver->SetOnWarning([this](const QString &t) {
        fOverError = t;
        ShowWarning(t);
    });
    // Every byte the port sends holds the converter, the worker's bytes included.
    fMain.Port().SetOnDataSent([this](TMyComPort *) { fOver->OnDataSent(); });
}

void TfMain::chOverModeClick()
{
    fOps->Over().Click(chOverMode->isChecked());
}

QString TfMain::SwitchOverMode()
{
    TOverMode &over = fOps->Over();
    if (over.SwitchOn())
        return QString();
    // The failure itself has been shown; the caller adds what it means for the entry.
    return fOps->LastOverError();
}

bool TfMain::OverKeepAliveActive() const
{
    return fOps->Over().Active();
}

void TfMain::StopOverKeepAlive()
{
    fOps->Over().PageEntered(false);
}

void TfMain::OverModeAfterOpen()
{
    fOps->Over().PortOpened();
}

void TfMain::OverModeBeforeClose()
{
    fOps->Over().PortClosing(false);
}
