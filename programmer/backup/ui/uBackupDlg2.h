#pragma once
// The three-step update window: save the device's parameters with the backup utility, write the new
// firmware with the programmer's own write, restore the parameters. The utility reports to this
// window through window messages; the runner does the rest.

#include "ufrBackup.h"

#include "uBackupJob.h"
#include "uCmdInfo.h"
#include "uWinMessages.h"

#include <QDialog>

#include <memory>

class IBackupDlgHost;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class TThBackup;

class TfbackupDlg2 : public QDialog {
    Q_OBJECT
public:
    // ProgramDir: where the utility is (the programmer's own folder).
    TfbackupDlg2(IBackupDlgHost &AHost, const QString &AProgramDir, QWidget *parent = nullptr);
    ~TfbackupDlg2() override;

    // Opens the window modally; true when it was closed with the OK result. cmdInfo's dev and proto
    // are set before (CanBackup).
    bool Execute();

    TfrStep *frStep1, *frStep2, *frStep3;
    QLabel *lLog;
    QProgressBar *gFullProgress;
    QPlainTextEdit *SynEdit1;
    QPushButton *bClose;

    TCmdInfo cmdInfo;
    TfrStep *fCurStep = nullptr;
    TWndHandle hBkp = 0;
    QString fDir;

    TWndHandle Handle() const;
    TThBackup *Job() const { return fJobs.Running(); }
    // A copy-data message as the utility sends it (the window's own message endpoint calls it).
    void HandleCopyData(uint64_t ADwData, const QByteArray &AData);
    void HandleMessage(uint32_t AMsg, uint64_t AWParam, int64_t ALParam);

    void done(int r) override;

private:
    void FormCreate();
    void SetCurStep(TfrStep *AStep);
    void StepStateChange(TfrStep *AStep);
    void ChooseImage(const QString &AValue, bool AForStep1);
    void Log(const QString &ALine, bool AScroll = false);
    void StartJob(TfrStep *AStep, TCmdOperation AOp);
    void JobEnded(TfrStep *AStep, const TThBackup &ATh);
    void SendStop();
    void Step1Process();
    void Step1Skip();
    void Step2Process();
    void Step3Process();
    void Step3Skip();
    void ChooseSaveFile();
    void ChooseOpenFile();

    IBackupDlgHost &fHost;
    TBackupJobs fJobs;
    std::unique_ptr<TMessageWindow> fWnd;
    bool fClosing = false;
};
