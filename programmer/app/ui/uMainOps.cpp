// The operations of the programming pages and the windows they open.
#include "uMain.h"

void TfMain::InitOps()
{
}

void TfMain::bbGetIDClick()
{
}

void TfMain::bbGetVerClick()
{
}

void TfMain::bbReadClick()
{
}

void TfMain::bbWriteClick()
{
}

void TfMain::bbGetID63723Click()
{
}

void TfMain::bbGerVer63723Click()
{
}

void TfMain::bbRead63723Click()
{
}

void TfMain::bbWrite63723Click()
{
}

void TfMain::eID63723Change()
{
}

void TfMain::sbAddIDClick()
{
}

void TfMain::sbEditIDClick()
{
}

void TfMain::sbDelIDClick()
{
}

void TfMain::PngSpeedButton1Click()
{
}

void TfMain::bbMultiWriteClick()
{
}

void TfMain::miTestWriteClick()
{
}

void TfMain::miCompareFilesClick()
{
}

void TfMain::miCheckIdentClick()
{
}

void TfMain::miAboutClick()
{
}

void TfMain::gbSchemeClick()
{
}

void TfMain::pbStampClick()
{
}

void TfMain::WriteWithConfirm()
{
}

bool TfMain::WriteCif(QString &AErr, bool &ALoader)
{
    AErr.clear();
    ALoader = false;
    return false;
}

void TfMain::chOverModeClick()
{
}

QString TfMain::SwitchOverMode()
{
    return QString();
}

bool TfMain::OverKeepAliveActive() const
{
    return false;
}

void TfMain::StopOverKeepAlive()
{
}

void TfMain::OverModeAfterOpen()
{
}

void TfMain::OverModeBeforeClose()
{
}
