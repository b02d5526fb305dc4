#pragma once
// The programmer's main window: a wizard of pages without tabs (device class, port and file, the
// programming pages, and the in-circuit and hand-out pages that the wizard never leads to), its port,
// status bar, menus, recent files and the hand-over of a file from a second start.

#include "uPMDevClass.h"
#include "uProtocol.h"
#include "uRecentFiles.h"
#include "uReestr3.h"

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <cstdint>
#include <memory>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QStatusBar;
class QTimer;
class QToolButton;
class QTreeWidget;
class TDeviceList;
class TEnterWaitWindow;
class TMyComPort;
class TPortWatcher;
class TfProgress;
class TfProgress2;
class TfWarning;
class TfrDevSelect;
class TfrEnterPmParams;
class Tf827BS01;
class TMainOps;
class TMainBackup;

// The status bar's colours: the neutral one is the window's button face.
enum class TStatusColor { Neutral, Red, Yellow };

class TfMain : public QMainWindow
{
    Q_OBJECT
public:
    // ACmdFile: the firmware file named on the command line (may be empty).
    explicit TfMain(const QString &ACmdFile = QString(), QWidget *parent = nullptr);
    ~TfMain() override;

    // False when the window could not start (no serial port at all): the program ends.
    bool Created() const { return fCreated; }

    // ---- the wizard (navigation, port, status) ----
    void PageControl1Change();
    void bbNextClick();
    void bbBackClick();
    void bbHomeClick();
    // ASender: the button itself shows an error; a call from the page handling shows none.
    void bbOpenPortClick(QObject *ASender);
    void OpenFirmwareFile(const QString &AFileName);
    void SetStatus(const QString &AText, TStatusColor AColor, bool AAutoHide);
    void StatusError(const QString &AText, bool AAutoHide = true) { SetStatus(AText, TStatusColor::Red, AAutoHide); }
    void StatusWarning(const QString &AText, bool AAutoHide = true) { SetStatus(AText, TStatusColor::Yellow, AAutoHide); }
    void StatusInfo(const QString &AText, bool AAutoHide = true) { SetStatus(AText, TStatusColor::Neutral, AAutoHide); }
    int Step() const { return fStep; }
    QWidget *ActivePage() const;
    bool IsProgPage(const QWidget *APage) const;
    QString PageHint(const QWidget *APage) const;
    // A text from a second start ("-cif " + name, 8-bit); the answer the sender gets: 0 taken, 2 busy.
    int64_t ReceiveCopyData(const QByteArray &AData);
    // The port watch's tick: the open port gone or back, then the port list refreshed.
    void DeviceChange();
    void RefreshPortList();
    bool WasLost() const { return FWasLost; }
    bool IsUsb() const { return FIsUsb; }

    // ---- what the programming operations use ----
    TMyComPort &Port() const { return *FPort; }
    TProg &Prog() { return fProg; }
    TDeviceList &DevList() const { return *fDevList; }
    TfProgress &Progress() const { return *fProgress; }
    TfProgress2 &Progress2() const { return *fProgress2; }
    TfWarning &Warning() const { return *fWarning; }
    TRecentFiles &Recent() { return fRecent; }
    // The backup utility can take part in the write of the current device (uMainBackup.cpp); it may
    // ask the protocol question, and sets the three-step window's device and protocol.
    bool CanBackup();
    bool PassPanelShown() const;

    // ---- programming-page operations (uMainOps.cpp) ----
    // Called once at the end of the window's creation: the operations attach what they need
    // (their own windows, key filters, context menus).
    void InitOps();
    void bbGetIDClick();
    void bbGetVerClick();
    void bbReadClick();
    void bbWriteClick();
    void bbGetID63723Click();
    void bbGerVer63723Click();
    void bbRead63723Click();
    void bbWrite63723Click();
    void eID63723Change();
    void sbAddIDClick();
    void sbEditIDClick();
    void sbDelIDClick();
    void PngSpeedButton1Click();
    void bbMultiWriteClick();
    void miTestWriteClick();
    void miCompareFilesClick();
    void miCheckIdentClick();
    void miAboutClick();
    void gbSchemeClick();
    void pbStampClick();
    // "Далее" with the caption "Запись": the write of the page after the confirmation.
    void WriteWithConfirm();
    // The single write; true on success, AErr the result text, ALoader set when a loader was written.
    bool WriteCif(QString &AErr, bool &ALoader);
    // Pass-through through the interface converter.
    void chOverModeClick();
    [[nodiscard]] QString SwitchOverMode();
    bool OverKeepAliveActive() const;
    void StopOverKeepAlive();
    void OverModeAfterOpen();
    void OverModeBeforeClose();

    // ---- controls (names as the form has them) ----
    QLabel *Image1;
    QLabel *lVer;
    QLabel *lControlOp;
    QLabel *pHeader;
    QStackedWidget *PageControl1;
    QWidget *tsSelectDevice, *tsComPort, *tsCifProg, *tsCifMultiProg, *tsCif63723;
    QWidget *tsSelectRecType, *tsAVR, *tsCifOut, *tsFullOut;
    QWidget *Panel2;
    QPushButton *bbHome, *bbBack, *bbNext;
    QLabel *lSpeed;
    QWidget *pPass;
    QCheckBox *chPass;
    QLineEdit *ePass;
    QCheckBox *chAvarPass;
    QStatusBar *StatusBar1;
    QLabel *StatusPanel;
    QTimer *StatusTimer;

    TfrDevSelect *frDevSelect;
    TfrEnterPmParams *frPmP;
    // tsComPort
    QGroupBox *gbComPort;
    QComboBox *cbPort;
    QPushButton *bbOpenPort;
    QLabel *lPortStatus;
    QCheckBox *chOverMode;
    QGroupBox *gbCifFile;
    QLineEdit *eCifFN;
    QToolButton *sbCifFN;
    QLabel *lComPortNote;
    // tsCifProg
    QPushButton *bbGetID, *bbGetVer, *bbRead, *bbWrite;
    QGroupBox *gbID;
    QLineEdit *eID;
    QWidget *pVer;
    QLabel *lVerInfo;
    QLabel *pbStamp;
    QGroupBox *gbScheme;
    QToolButton *imgScheme;
    QGroupBox *gbCifWrite;
    QLabel *lCifFN;
    QWidget *pCifPass;
    // tsCifMultiProg
    QGroupBox *gbCifMultiWrite;
    QTreeWidget *lvMultiWrite;
    QToolButton *sbAddID, *sbEditID, *sbDelID, *PngSpeedButton1;
    QPushButton *bbMultiWrite;
    QWidget *pMultiPass;
    // tsCif63723
    QLineEdit *eID63723, *eID2;
    QLabel *lVerInfo63723, *lVerInfo63723_2;
    QPushButton *bbGetID63723, *bbGerVer63723, *bbRead63723, *bbWrite63723;
    QGroupBox *gb63723;
    QWidget *p63723Pass;
    // tsSelectRecType
    QGroupBox *rgProgType, *rgProgSource;
    QButtonGroup *fProgType, *fProgSource;
    QPushButton *bbResetSearch;
    // tsAVR
    QLabel *lScriptFN;
    QToolButton *sbSelScript;
    QLineEdit *eDevID, *eComment, *eBoardDsmk, *eBoardVer;
    QWidget *pPonyPort;
    QComboBox *cbPonyPort;
    QPushButton *bWriteAVR;
    QPlainTextEdit *mAVRLog;
    // tsCifOut, tsFullOut
    QLineEdit *eCifFNOut, *eDirOut, *eCommentOut;
    QToolButton *sbCifFNOut, *sbDirOut;
    QListWidget *chArcList;
    QLineEdit *eDirOut2, *eCommentOut2;
    QToolButton *sbDirOut2;

    // menu
    QMenu *miFile, *N3, *N13, *N2, *miCommands;
    QAction *miOpenFile, *miSpace, *miRecentEnd, *miExit;
    QList<QAction *> fRecentItems;
    QAction *miCompareFiles, *miAssoc, *miAssoc2, *miCalcPass, *miTestWrite, *miOpenLogsDir, *miCheckIdent;
    QAction *miComSett, *miEcho, *miMultiProg, *miUseLog;
    QAction *miHelp, *miAbout;

    // window state the operations share
    QByteArray fArc;
    QString fAvrResult;
    QPointer<QLabel> fCopySource;
    // What the programming-page operations keep between calls (uMainOps.cpp; a child of the window).
    TMainOps *fOps = nullptr;
    // The three-step update with its window (uMainBackup.cpp; a child of the window).
    TMainBackup *fBackup = nullptr;

protected:
    void closeEvent(QCloseEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    void BuildMenu();
    void BuildPages();
    QWidget *BuildPanel2();
    void FormCreate(const QString &ACmdFile);
    bool FormCloseQuery();
    void LeaveDevicePage();
    void LeavePortPage();
    void LeaveProgMode();
    void GoTo(QWidget *APage, int AStep);
    void ApplyPassRule();
    void PlacePassPanel(QWidget *AHost);
    void PlaceFileLabel(QGroupBox *AHost);
    void UpdatePortControls();
    void FillPorts(QComboBox *ACombo);
    void SetClassCodeOfFile(TPMDevClass AClass);
    void RebuildRecentMenu();
    void AddRecent(const QString &AFileName);
    void sbCifFNClick();
    void rgProgSourceClick(int AIndex);
    void miComSettClick();
    void miOpenLogsDirClick();
    void miHelpClick();
    void miAssocClick(const QString &AKey);
    void AfterOpen();
    void BeforeClose();
    void StatusTimerTimer();
    void UpdateTitle();

    std::unique_ptr<TMyComPort> FPort;
    TProg fProg;
    std::unique_ptr<TDeviceList> fDevList;
    std::unique_ptr<TEnterWaitWindow> fEnterWait;
    TfProgress *fProgress = nullptr;
    TfProgress2 *fProgress2 = nullptr;
    TfWarning *fWarning = nullptr;
    Tf827BS01 *f827BS01 = nullptr;
    TPortWatcher *fPortWatch = nullptr;
    TRecentFiles fRecent;
    QHash<const QWidget *, QString> fHints;
    QWidget *fHomePage = nullptr;
    QWidget *fPassHost = nullptr;
    int fStep = 1;
    QWidget *fEnteredPage = nullptr; // the page the page-entry actions last ran on
    bool FWasLost = false;
    bool FIsUsb = false;
    bool fCreated = false;
    bool fClosing = false;
    TStatusColor fStatusColor = TStatusColor::Neutral;
};
