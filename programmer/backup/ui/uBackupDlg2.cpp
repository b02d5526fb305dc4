#include "uBackupDlg2.h"

#include "uBackupHost.h"
#include "uBackupImageName.h"
#include "uCallerLink.h"
#include "uBackupReport.h"
#include "uDialogSeam.h"
#include "uLogHighlighter.h"
#include "uThBackup.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kOpenFilter = QStringLiteral("Образ устройства Зирел (*.dev);;Все файлы (*.*)");
constexpr int kStopGraceMs = 15000;
const QString kSaveFilter = QStringLiteral("Образ устройства Зирел (*.dev)");

QString WithDevExtension(const QString &AFile)
{
    return AFile.isEmpty() || !QFileInfo(AFile).suffix().isEmpty() ? AFile : AFile + QStringLiteral(".dev");
}

} // namespace

TfbackupDlg2::TfbackupDlg2(IBackupDlgHost &AHost, const QString &AProgramDir, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), fHost(AHost), fJobs(AHost, AProgramDir)
{
    setObjectName(QStringLiteral("fbackupDlg2"));
    setWindowTitle(QStringLiteral("Программирование устройства"));
    fDir = UserDataDir();
    frStep1 = new TfrStep(this);
    frStep2 = new TfrStep(this);
    frStep3 = new TfrStep(this);
    lLog = new QLabel(QStringLiteral("Лог операций"), this);
    gFullProgress = new QProgressBar(this);
    gFullProgress->setTextVisible(false);
    gFullProgress->setRange(0, 100);
    gFullProgress->setMaximumHeight(8);
    gFullProgress->setStyleSheet(QStringLiteral("QProgressBar { background: palette(button); border: 1px solid silver; }"
                                                "QProgressBar::chunk { background: silver; }"));
    gFullProgress->setAccessibleName(QStringLiteral("Лог операций"));
    gFullProgress->setVisible(false);
    SynEdit1 = new QPlainTextEdit(this);
    SynEdit1->setReadOnly(true);
    SynEdit1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    SynEdit1->setAccessibleName(QStringLiteral("Лог операций"));
    SynEdit1->setLineWrapMode(QPlainTextEdit::NoWrap);
    new TLogHighlighter(SynEdit1->document());
    lLog->setBuddy(SynEdit1);
    bClose = new QPushButton(QStringLiteral("Закрыть"), this);

    auto *logRow = new QHBoxLayout;
    logRow->addWidget(lLog);
    logRow->addWidget(gFullProgress, 1);
    auto *closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(bClose);
    auto *v = new QVBoxLayout(this);
    for (TfrStep *s : {frStep1, frStep2, frStep3})
        v->addWidget(s);
    v->addLayout(logRow);
    v->addWidget(SynEdit1, 1);
    v->addLayout(closeRow);
    resize(620, 640);

    fWnd = std::make_unique<TMessageWindow>(this);
    fWnd->OnMessage = [this](const TWinMessage &m) -> int64_t {
        HandleMessage(m.Msg, m.wParam, m.lParam);
        return 0;
    };
    fWnd->OnCopyData = [this](const TCopyData &d) -> int64_t {
        HandleCopyData(d.dwData, d.Data);
        return 1;
    };
    FormCreate();
}

TfbackupDlg2::~TfbackupDlg2() = default;

TWndHandle TfbackupDlg2::Handle() const { return fWnd->Handle(); }

void TfbackupDlg2::FormCreate()
{
    struct TStepText {
        TfrStep *step;
        const char16_t *title, *name1, *process;
    };
    const TStepText texts[] = {
        {frStep1, u"Шаг 1.  Резервное копирование параметров", u"Файл образа:", u"Сохранить"},
        {frStep2, u"Шаг 2.  Обновление программного обеспечения", u"Файл прошивки:", u"Обновить"},
        {frStep3, u"Шаг 3.  Восстановление параметров из резервной копии", u"Файл образа:", u"Восстановить"},
    };
    for (const TStepText &t : texts) {
        t.step->lTitle->setText(QString::fromUtf16(t.title));
        t.step->lName1->setText(QString::fromUtf16(t.name1));
        t.step->SetProcessText(QString::fromUtf16(t.process));
        t.step->setAccessibleName(t.step->lTitle->text());
        t.step->lValue1->setAccessibleDescription(t.step->lName1->text());
        t.step->SetOnStateChange([this](TfrStep *s) { StepStateChange(s); });
    }
    connect(frStep1->bProcess, &QPushButton::clicked, this, &TfbackupDlg2::Step1Process);
    connect(frStep1->bSkip, &QPushButton::clicked, this, &TfbackupDlg2::Step1Skip);
    connect(frStep1->lValue1, &TLinkLabel::clicked, this, &TfbackupDlg2::ChooseSaveFile);
    connect(frStep2->bProcess, &QPushButton::clicked, this, &TfbackupDlg2::Step2Process);
    connect(frStep3->bProcess, &QPushButton::clicked, this, &TfbackupDlg2::Step3Process);
    connect(frStep3->bSkip, &QPushButton::clicked, this, &TfbackupDlg2::Step3Skip);
    connect(frStep3->lValue1, &TLinkLabel::clicked, this, &TfbackupDlg2::ChooseOpenFile);
    connect(bClose, &QPushButton::clicked, this, &QDialog::accept);
}

bool TfbackupDlg2::Execute()
{
    SynEdit1->clear();
    setWindowTitle(QStringLiteral("Программирование устройства Зирел"));
    frStep1->SetState(frsInit);
    frStep2->lValue1->setText(QFileInfo(fHost.FirmwareFile()).fileName());
    frStep2->lValue1->setToolTip(fHost.FirmwareFile());
    frStep2->SetState(frsWait);
    frStep3->SetState(frsWait);
    fCurStep = frStep1;
    hBkp = 0;
    gFullProgress->setVisible(false);
    if (parentWidget()) {
        // Centred over the main window, but never off the screen it is on.
        QRect r(QPoint(), frameGeometry().size());
        r.moveCenter(parentWidget()->frameGeometry().center());
        if (const QScreen *screen = parentWidget()->screen()) {
            const QRect area = screen->availableGeometry();
            r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() - r.height())));
            r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() - r.width())));
        }
        move(r.topLeft());
    }
    return zdlg::ExecModal(*this) == QDialog::Accepted;
}

void TfbackupDlg2::SetCurStep(TfrStep *AStep)
{
    fCurStep = AStep;
    AStep->SetState(frsInit);
}

void TfbackupDlg2::StepStateChange(TfrStep *AStep)
{
    const bool inProgress = AStep->State() == frsProgress;
    if (AStep == frStep1) {
        if (AStep->State() == frsInit)
            ChooseImage(kTempImage, true); // the time is taken now: every opening gets its own file
    } else if (AStep == frStep2) {
        AStep->bSkip->setVisible(false);
        TfrStep::SetLabelLink(AStep->lValue1, false);
        if (inProgress) {
            AStep->ProgressBar1->setVisible(false);
            AStep->bProcess->setVisible(false);
            AStep->lValue2->setText(QStringLiteral("выполняется"));
        }
    }
}

void TfbackupDlg2::ChooseImage(const QString &AValue, bool AForStep1)
{
    cmdInfo.fileName = ImageFileFor(AValue, fDir, cmdInfo.dev, QDateTime::currentDateTime());
    QList<TfrStep *> steps{frStep3};
    if (AForStep1)
        steps << frStep1;
    for (TfrStep *s : steps) {
        s->lValue1->setText(AValue);
        s->lValue1->setToolTip(cmdInfo.fileName);
    }
}

void TfbackupDlg2::Log(const QString &ALine, bool AScroll)
{
    SynEdit1->appendPlainText(ALine);
    if (AScroll)
        SynEdit1->verticalScrollBar()->setValue(SynEdit1->verticalScrollBar()->maximum());
}

void TfbackupDlg2::StartJob(TfrStep *AStep, TCmdOperation AOp)
{
    hBkp = 0;
    QString err;
    if (AOp == zcmd::opRead) {
        // The utility is given the full path and writes the file; the folder is made for it here.
        err = PrepareImageFolder(cmdInfo.fileName);
    }
    if (err.isEmpty())
        err = fJobs.Start(cmdInfo, AOp, {fHost.IdText(), fHost.PortName(), Handle(), fHost.LogDir()},
                          [this, AStep](const TThBackup &t) { JobEnded(AStep, t); });
    if (!err.isEmpty()) {
        fHost.ShowWarning(err);
        return;
    }
    gFullProgress->setValue(0);
    gFullProgress->setVisible(true);
    AStep->SetState(frsProgress);
}

void TfbackupDlg2::JobEnded(TfrStep *AStep, const TThBackup &ATh)
{
    gFullProgress->setVisible(false);
    if (!ATh.Res())
        Log(QStringLiteral("<err>: ") + ATh.Err(), true);
    else if (!ATh.ReEnterErr().isEmpty())
        Log(QStringLiteral("<wrn>: ") + ATh.ReEnterErr(), true);
    const bool ok = ATh.Res() && ATh.ExCode() == 0;
    AStep->SetState(ok ? frsDone : frsError);
    if (ok && AStep == frStep1)
        SetCurStep(frStep2);
}

void TfbackupDlg2::SendStop()
{
    if (hBkp)
        (void)SendMessage(hBkp, kMsgBackup, kBackupStop, 0);
}

void TfbackupDlg2::Step1Process()
{
    if (frStep1->State() == frsProgress) {
        SendStop();
        return;
    }
    Log(QStringLiteral("*** РЕЗЕРВНАЯ КОПИЯ ***"), true);
    StartJob(frStep1, zcmd::opRead);
}

void TfbackupDlg2::Step1Skip()
{
    Log(QStringLiteral("*** РЕЗЕРВНАЯ КОПИЯ ***"));
    Log(QStringLiteral("Операция пропущена"), true);
    ChooseImage(kNoImage, true);
    frStep1->SetState(frsSkipped);
    SetCurStep(frStep2);
}

void TfbackupDlg2::ChooseSaveFile()
{
    const zdlg::TFileAsk ask{zdlg::TFileAskKind::Save, windowTitle(), cmdInfo.fileName, kSaveFilter, QStringLiteral("dev")};
    const QString file = WithDevExtension(zdlg::AskFile(this, ask));
    if (!file.isEmpty())
        ChooseImage(file, true);
}

void TfbackupDlg2::ChooseOpenFile()
{
    const zdlg::TFileAsk ask{zdlg::TFileAskKind::Open, windowTitle(), cmdInfo.fileName, kOpenFilter, QString()};
    const QString file = zdlg::AskFile(this, ask);
    if (!file.isEmpty())
        ChooseImage(file, false);
}

void TfbackupDlg2::Step2Process()
{
    Log(QString());
    Log(QStringLiteral("*** ОБНОВЛЕНИЕ ПРОШИВКИ ***"));
    // The system's own time format; Qt's long form adds the time zone, which a clock in a log does not show.
    QString timeFormat = QLocale::system().timeFormat(QLocale::LongFormat);
    timeFormat.remove(QLatin1Char('t'));
    Log(QStringLiteral("*** Начало ") + QLocale::system().toString(QTime::currentTime(), timeFormat.trimmed()), true);
    fCurStep->SetState(frsProgress);
    repaint();
    QString err;
    bool loader = false;
    if (fHost.WriteCif(err, loader)) {
        frStep2->SetState(frsDone);
        SetCurStep(frStep3);
        Log(QStringLiteral("OK"));
    } else {
        frStep2->SetState(frsError);
        Log(QStringLiteral("<err>: ") + err);
    }
    Log(QStringLiteral(" *** Конец ") + QTime::currentTime().toString(QStringLiteral("h:mm:ss.zzz")), true);
}

void TfbackupDlg2::Step3Process()
{
    if (frStep3->State() == frsProgress) {
        SendStop();
        return;
    }
    if (!QFileInfo(cmdInfo.fileName).isFile()) {
        fHost.ShowWarning(QStringLiteral("Не найден файл образа устройства"));
        return;
    }
    Log(QStringLiteral("*** ВОССТАНОВЛЕНИЕ ***"), true);
    StartJob(frStep3, zcmd::opWrite);
}

void TfbackupDlg2::Step3Skip()
{
    frStep3->SetState(frsSkipped);
    close();
}

void TfbackupDlg2::HandleMessage(uint32_t AMsg, uint64_t AWParam, int64_t ALParam)
{
    if (AMsg == kMsgBackup && AWParam == kBackupAnnounce)
        hBkp = TWndHandle(ALParam);
}

void TfbackupDlg2::HandleCopyData(uint64_t ADwData, const QByteArray &AData)
{
    const TBackupReport r = DecodeBackupReport(ADwData, AData);
    if (fCurStep)
        fCurStep->ProgressBar1->setValue(r.StepProgress);
    if (r.Line)
        Log(*r.Line);
    if (r.Overall)
        gFullProgress->setValue(*r.Overall);
}

void TfbackupDlg2::done(int r)
{
    if (fClosing)
        return;
    if (TThBackup *th = fJobs.Running()) {
        fClosing = true;
        // The steps stay as they are: the job's end only forgets it.
        fJobs.Detach();
        if (hBkp)
            SendStop();
        else
            th->Terminate();
        // A utility that was asked to stop and still runs after a while is killed: closing never hangs.
        QTimer::singleShot(kStopGraceMs, th, [th] { th->Terminate(); });
        fJobs.WaitEnd();
        fClosing = false;
    }
    QDialog::done(r);
}
