#pragma once
// The utility's main window: connection settings and device data, the two operations, their coloured
// log. It collects choices and shows results; the driver, the actions and their texts are the core's.

#include "uCallerLink.h"
#include "uCmdInfo.h"
#include "uCommonDriver.h"
#include "uCommonLogger.h"
#include "uCompletion.h"
#include "uOperationLog.h"
#include "uPrepareDriver.h"
#include "uWindowDialogs.h"

#include <QMainWindow>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;
class TAction;

class TfMain : public QMainWindow, public IOperationView
{
    Q_OBJECT
public:
    // Args: the process arguments, the program name first.
    explicit TfMain(const QStringList &Args);
    ~TfMain() override;

    // Hands a command line over (runs it at once); Hidden: started with the window hidden, so a check
    // that fails ends the program instead of leaving an invisible window waiting.
    void Start(bool Hidden);

    int ExitCode() const { return fExitCode; }
    bool IsFinished() const { return fFinished; }
    bool IsRunning() const { return fRunning != nullptr; }
    TWndHandle Handle() const { return fMsgWnd.Handle(); }
    QStringList LogLines() const;
    TCommonLogger &MessageLog() { return fLog; }

    // The controls, by the names a user reads them under.
    QRadioButton *rbCom, *rbBth, *rbUdp, *rbTcp;
    QComboBox *cbPort;
    QLabel *lIP, *lPortNum;
    QLabel *lPortCaption; // never shown: names the port list for assistive technology while it spans the group
    QSpinBox *ePortNum, *eTimeout;
    QComboBox *cbType, *cbProto;
    QLineEdit *eID, *eAPass, *eUPass;
    QCheckBox *chLog;
    QLineEdit *eLogDir;
    QToolButton *bbLogDir;
    QProgressBar *pbProgress;
    QPushButton *bbSave, *bbRestore;
    QPlainTextEdit *mLog;
    QAction *miExit, *miIgnoreErrors, *miAbout;
    QWidget *pnlSettings;

signals:
    // The program ends with this code (a command-line run, or the window closed).
    void Finished(int ExitCode);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void FormCreate();
    void buildMenus();
    void rgCanalClick(TPortType Kind);
    void cbTypeChange();
    void chLogClick();
    void bbLogDirClick();
    void runOrAbort(TOperationKind Kind, QPushButton *Button);
    void startOperation(TOperationKind Kind, QPushButton *Button, const QString &FileName);
    void hiddenListing();
    [[nodiscard]] bool prepare();
    void failBeforeStart(const QString &Text);
    void setRunning(QPushButton *Button);
    void setIdle();
    void onProgress(const TProgressInfo &Info, bool &Abort);
    void onComplete(TOperationKind Kind, TAction *Action, const TErrCode &Err);
    void ShowInfoMsg(const QString &Info, int ErrCode);
    void Log(const QString &Text);
    void applyCmdLine(bool Hidden);
    void selectPort(const QString &Name);
    void fillPorts(const QString &Wanted);
    void finish();
    TDriverSetup setup() const;
    void ShowLine(const QString &Line, bool Replace) override;

    QStringList fArgs;
    TCmdInfo fCmd;
    bool fHasCmd = false;
    TCommonLogger fLog;
    TMessageWindow fMsgWnd;
    std::unique_ptr<TCallerLink> fCaller;
    std::unique_ptr<TOperationLog> fOpLog;
    TWindowDialogs fDialogs;
    TCommonDriver fDriver;
    TCanalSetts fSett;
    TPortType fCurCanal = ptCom;
    QStringList fExtraPorts; // names given on the command line that the system does not list
    QString fFileName;
    bool fNeedAbort = false;
    QPushButton *fRunning = nullptr;
    QString fIdleCaption;
    int fExitCode = 0;
    bool fFinished = false;
    QGridLayout *fCanalGrid = nullptr;
};
