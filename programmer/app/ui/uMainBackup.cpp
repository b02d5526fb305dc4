#include "uMainBackup.h"

#include "uBackupDlg2.h"
#include "uCanBackup.h"
#include "uCommonLogger.h"
#include "uDeviceClass.h"
#include "uDialogs.h"
#include "uMain.h"
#include "uMyComPort.h"

#include <QApplication>
#include <QLineEdit>

TMainBackup::TMainBackup(TfMain &AMain)
    : QObject(&AMain), fMain(AMain), fDlg(new TfbackupDlg2(*this, QApplication::applicationDirPath(), &AMain))
{
}

TMainBackup::~TMainBackup() = default;

void TMainBackup::Open() { (void)fDlg->Execute(); }

QString TMainBackup::LeaveProgramMode() { return fMain.DevList().LeaveProgramMode(); }

void TMainBackup::ClosePort() { (void)fMain.Port().Close(); }

void TMainBackup::ReopenPort()
{
    // A port that does not open shows in the entry's error that follows.
    (void)fMain.Port().Open(true);
}

QString TMainBackup::EnterProgramMode()
{
    TDeviceList &list = fMain.DevList();
    return list.EnterProgramMode(list.LastID(), list.LastPass());
}

QString TMainBackup::FirmwareFile() const { return fMain.eCifFN->text().trimmed(); }

QString TMainBackup::IdText() const { return fMain.eID->text(); }

QString TMainBackup::PortName() const { return fMain.Port().Port(); }

QString TMainBackup::LogDir() const { return TCommonLogger::GetFullDir(QStringLiteral("Logs")); }

bool TMainBackup::WriteCif(QString &AErr, bool &ALoader) { return fMain.WriteCif(AErr, ALoader); }

void TMainBackup::ShowWarning(const QString &AText) { ::ShowWarning(AText); }

void InitBackup(TfMain &AMain)
{
    AMain.fBackup = new TMainBackup(AMain);
}

bool TfMain::CanBackup()
{
    TCmdInfo &info = fBackup->Dlg().cmdInfo;
    return ::CanBackup(DevList().CurDevType(), QApplication::applicationDirPath(),
                       [](const QString &AQuestion) { return AskYesNo(AQuestion); }, info.dev, info.proto);
}
