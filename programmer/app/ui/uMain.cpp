#include "uMain.h"

#include "u827BS01.h"
#include "uDeviceClass.h"
#include "uDialogs.h"
#include "uEnterPmParams.h"
#include "uEnterWaitWindow.h"
#include "uLoaderCmds.h"
#include "uMyComPort.h"
#include "uPictures.h"
#include "uPortWatch.h"
#include "uProgress.h"
#include "uProgress2.h"
#include "uStartup.h"
#include "uWarning.h"
#include "uWizardRules.h"
#include "ufrDevSelect.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfMain::TfMain(const QString &ACmdFile, QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("fMain"));
    setWindowIcon(AppIcon());
    BuildMenu();
    BuildPages();
    resize(780, 560);
    FormCreate(ACmdFile);
}

TfMain::~TfMain()
{
    // The port's events reach into the window; none may run once it is going.
    if (FPort) {
        FPort->SetOnAfterOpen({});
        FPort->SetOnBeforeClose({});
        FPort->SetOnDataSent({});
        FPort->SetOnPortSttChange({});
    }
    SetLineWarningHook({});
}

void TfMain::FormCreate(const QString &ACmdFile)
{
    // 1. The warning dialogs are red and centred over the active form (uDialogs).
    FWasLost = false;
    FIsUsb = false;
    // 2. The two frames fill their pages.
    frDevSelect = new TfrDevSelect(tsSelectDevice, ClassPictures());
    frDevSelect->setObjectName(QStringLiteral("frDevSelect"));
    tsSelectDevice->layout()->addWidget(frDevSelect);
    frDevSelect->SetOnNext([this] { bbNextClick(); });
    // 3. Without any port the program cannot work.
    FillPorts(cbPort);
    if (cbPort->count() == 0) {
        ShowWarning(QStringLiteral("Не обнаружены COM-порты. Запуск приложения невозможен"));
        return;
    }
    // 4.
    cbPort->setCurrentIndex(0);
    FillPorts(cbPonyPort);
    cbPonyPort->setCurrentIndex(0);
    // 5. The port and its events.
    FPort = std::make_unique<TMyComPort>();
    // A read constant of 0 would leave a read of n bytes n ms in all: at 9600 baud a device needs more
    // than that for its own bytes, so no reply would ever arrive whole. The window starts with the
    // command line's half second; "Параметры COM-порта" changes it.
    FPort->SetTimeouts(1, 1000, 1000, 1, kDefaultReplyMs);
    FPort->SetOnAfterOpen([this](TMyComPort *) { AfterOpen(); });
    FPort->SetOnBeforeClose([this](TMyComPort *) { BeforeClose(); });
    FPort->SetOnPortSttChange([this](TMyComPort *) {
        if (FPort->Opened())
            lSpeed->setText(FPort->ParamsAsString());
    });
    // 6. Types are registered in the user's own scope: no shield.
    miAssoc->setVisible(true);
    miAssoc2->setVisible(false);
    // 7. Settings and the recent files.
    {
        QSettings settings(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
        QString com;
        fRecent.Load(settings, com);
        const int i = cbPort->findText(com);
        cbPort->setCurrentIndex(i >= 0 ? i : 0);
    }
    RebuildRecentMenu();
    // 8. Only the COM-port method and the disk source are in use.
    for (int i = 1; i <= 5; ++i)
        fProgType->button(i)->setEnabled(false);
    fProgSource->button(2)->setEnabled(false);
    // 9. Files dropped from the desktop.
    setAcceptDrops(true);
    // 10. The port goes to the device list and the loader connection.
    fDevList = std::make_unique<TDeviceList>(fProg);
    fEnterWait = std::make_unique<TEnterWaitWindow>(this);
    fProgress2 = &fEnterWait->Window();
    fProgress = new TfProgress(fProg, this);
    fWarning = new TfWarning(this);
    f827BS01 = new Tf827BS01(this);
    fDevList->SetWait(fEnterWait.get());
    fDevList->SetNetworkEntry([this] { return f827BS01->Execute(); });
    fDevList->SetOnInfo([](const QString &text) { ShowInfo(text); });
    fDevList->SetMultiModeSource([this] { return miMultiProg->isChecked(); });
    fDevList->SetComPort(FPort.get());
    fProg.SetComPort(FPort.get());
    SetLineWarningHook([this] {
        // Raised from the loader connection, maybe on a worker: shown on the window's own thread.
        QMetaObject::invokeMethod(this, [this] { fWarning->ShowWarning(); }, Qt::QueuedConnection);
    });
    // 11. The pages have no tabs (a stacked widget shows one page at a time).
    // 12. The version beside the picture.
    lVer->setText(QStringLiteral("v") + QApplication::applicationVersion());
    QPalette verPal = lVer->palette();
    verPal.setColor(QPalette::WindowText, QColor(0x0B, 0x96, 0x96)); // the colour value 9868811
    lVer->setPalette(verPal);

    // The controls' handlers.
    connect(bbNext, &QPushButton::clicked, this, &TfMain::bbNextClick);
    connect(bbBack, &QPushButton::clicked, this, &TfMain::bbBackClick);
    connect(bbHome, &QPushButton::clicked, this, &TfMain::bbHomeClick);
    connect(bbOpenPort, &QPushButton::clicked, this, [this] { bbOpenPortClick(bbOpenPort); });
    connect(sbCifFN, &QToolButton::clicked, this, &TfMain::sbCifFNClick);
    connect(chPass, &QCheckBox::toggled, this, &TfMain::ApplyPassRule);
    connect(chOverMode, &QCheckBox::clicked, this, &TfMain::chOverModeClick);
    connect(StatusTimer, &QTimer::timeout, this, &TfMain::StatusTimerTimer);
    connect(fProgSource, &QButtonGroup::idClicked, this, &TfMain::rgProgSourceClick);
    connect(fProgType, &QButtonGroup::idClicked, this, [this] { PageControl1Change(); });
    connect(bbGetID, &QPushButton::clicked, this, &TfMain::bbGetIDClick);
    connect(bbGetVer, &QPushButton::clicked, this, &TfMain::bbGetVerClick);
    connect(bbRead, &QPushButton::clicked, this, &TfMain::bbReadClick);
    connect(bbWrite, &QPushButton::clicked, this, &TfMain::bbWriteClick);
    connect(bbGetID63723, &QPushButton::clicked, this, &TfMain::bbGetID63723Click);
    connect(bbGerVer63723, &QPushButton::clicked, this, &TfMain::bbGerVer63723Click);
    connect(bbRead63723, &QPushButton::clicked, this, &TfMain::bbRead63723Click);
    connect(bbWrite63723, &QPushButton::clicked, this, &TfMain::bbWrite63723Click);
    connect(eID63723, &QLineEdit::textChanged, this, &TfMain::eID63723Change);
    connect(sbAddID, &QToolButton::clicked, this, &TfMain::sbAddIDClick);
    connect(sbEditID, &QToolButton::clicked, this, &TfMain::sbEditIDClick);
    connect(sbDelID, &QToolButton::clicked, this, &TfMain::sbDelIDClick);
    connect(PngSpeedButton1, &QToolButton::clicked, this, &TfMain::PngSpeedButton1Click);
    connect(bbMultiWrite, &QPushButton::clicked, this, &TfMain::bbMultiWriteClick);
    connect(imgScheme, &QToolButton::clicked, this, &TfMain::gbSchemeClick);
    connect(miTestWrite, &QAction::triggered, this, &TfMain::miTestWriteClick);
    connect(miCompareFiles, &QAction::triggered, this, &TfMain::miCompareFilesClick);
    connect(miCheckIdent, &QAction::triggered, this, &TfMain::miCheckIdentClick);
    connect(miAbout, &QAction::triggered, this, &TfMain::miAboutClick);
    connect(miOpenFile, &QAction::triggered, this, [this] { OpenFirmwareFile(QString()); });
    connect(miExit, &QAction::triggered, this, &QWidget::close);
    connect(miHelp, &QAction::triggered, this, &TfMain::miHelpClick);
    connect(miAssoc, &QAction::triggered, this, [this] { miAssocClick(QStringLiteral("-regExt")); });
    connect(miAssoc2, &QAction::triggered, this, [this] { miAssocClick(QStringLiteral("-regExt2")); });
    connect(miComSett, &QAction::triggered, this, &TfMain::miComSettClick);
    connect(miOpenLogsDir, &QAction::triggered, this, &TfMain::miOpenLogsDirClick);
    connect(miEcho, &QAction::toggled, this, [this](bool on) { FPort->SetEcho(on); });
    connect(miUseLog, &QAction::toggled, this, [this](bool on) { fProg.SetUseLog(on); });
    connect(miMultiProg, &QAction::toggled, this, [this] { PageControl1Change(); });

    fPortWatch = new TPortWatcher(1000, this);
    connect(fPortWatch, &TPortWatcher::Changed, this, &TfMain::DeviceChange);
    InitOps();

    // 13. The home page.
    fHomePage = tsSelectDevice;
    PageControl1->setCurrentWidget(tsSelectDevice);
    lControlOp->hide();
    UpdatePortControls();
    PageControl1Change();
    fCreated = true;
    // 14. The file of the command line.
    if (!ACmdFile.isEmpty())
        OpenFirmwareFile(ACmdFile);
}

bool TfMain::FormCloseQuery()
{
    // An exchange or a worker owns the port: the window stays, without a word.
    if (IsExchangeBusy())
        return false;
    if (!fCreated)
        return true;
    if (fDevList->InPM())
        (void)fDevList->LeaveProgramMode(); // leaving on the way out: nothing to tell the user
    fClosing = true;
    if (FPort->Opened())
        FPort->Close();
    QSettings settings(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    fRecent.Save(settings, cbPort->currentText());
    return true;
}

void TfMain::closeEvent(QCloseEvent *e)
{
    if (!FormCloseQuery()) {
        e->ignore();
        return;
    }
    if (fWarning)
        fWarning->close();
    e->accept();
}

void TfMain::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TfMain::dropEvent(QDropEvent *e)
{
    const QList<QUrl> urls = e->mimeData()->urls();
    e->acceptProposedAction();
    // One file only: several files, or a folder, are no firmware file to open.
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    const QString name = urls.first().toLocalFile();
    if (QFileInfo(name).isDir()) {
        StatusWarning(QStringLiteral("Перетащите на окно файл прошивки, а не папку"));
        return;
    }
    OpenFirmwareFile(name);
}

void TfMain::SetStatus(const QString &AText, TStatusColor AColor, bool AAutoHide)
{
    const TStatusColor colour = AText.isEmpty() ? TStatusColor::Neutral : AColor;
    fStatusColor = colour;
    switch (colour) {
    case TStatusColor::Red:
        StatusBar1->setStyleSheet(QStringLiteral("QStatusBar { background: #e00000; }"));
        StatusPanel->setStyleSheet(QStringLiteral("color: white;"));
        break;
    case TStatusColor::Yellow:
        StatusBar1->setStyleSheet(QStringLiteral("QStatusBar { background: #ffff00; }"));
        StatusPanel->setStyleSheet(QStringLiteral("color: black;"));
        break;
    case TStatusColor::Neutral:
        StatusBar1->setStyleSheet(QString());
        StatusPanel->setStyleSheet(QString());
        break;
    }
    StatusPanel->setText(AText);
    if (!AText.isEmpty() && AAutoHide)
        StatusTimer->start();
}

void TfMain::StatusTimerTimer()
{
    StatusTimer->stop();
    SetStatus(QString(), TStatusColor::Neutral, false);
}

int64_t TfMain::ReceiveCopyData(const QByteArray &AData)
{
    if (IsExchangeBusy())
        return 2; // busy: the file is not opened, now or later
    QString fileName;
    if (!ParseHandover(AData, fileName))
        return 0;
    // Answered before the file opens: the sender does not wait for the work.
    QTimer::singleShot(0, this, [this, fileName] {
        OpenFirmwareFile(fileName);
        if (isMinimized())
            showNormal();
        raise();
        activateWindow();
    });
    return 0;
}
