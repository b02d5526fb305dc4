#pragma once
// The three-step update as the main window offers it: the window's part of the backup runner (its
// port, device list, fields and single write) and the three-step window it opens.

#include "uBackupHost.h"

#include <QObject>

class TfMain;
class TfbackupDlg2;

class TMainBackup : public QObject, public IBackupDlgHost {
    Q_OBJECT
public:
    explicit TMainBackup(TfMain &AMain);
    ~TMainBackup() override;

    TfbackupDlg2 &Dlg() const { return *fDlg; }
    // Opens the three-step window; its dev and proto were set by CanBackup.
    void Open();

    QString LeaveProgramMode() override;
    void ClosePort() override;
    void ReopenPort() override;
    QString EnterProgramMode() override;
    QString FirmwareFile() const override;
    QString IdText() const override;
    QString PortName() const override;
    QString LogDir() const override;
    bool WriteCif(QString &AErr, bool &ALoader) override;
    void ShowWarning(const QString &AText) override;

private:
    TfMain &fMain;
    TfbackupDlg2 *fDlg;
};

// Creates the main window's three-step update (once, at the window's start); the programming-page
// write opens it.
void InitBackup(TfMain &AMain);
