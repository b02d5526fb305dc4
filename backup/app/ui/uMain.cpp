#include "uMain.h"

#include "uAbout.h"
#include "uDialogSeam.h"
#include "uLogHighlighter.h"
#include "uPortList.h"
#include "uProgressLines.h"
#include "uUtilityIcon.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTextBlock>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// A field that takes digits only (the ID number and both passwords).
QLineEdit *digitsEdit(QWidget *parent, bool masked)
{
    auto *e = new QLineEdit(parent);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,20}")), e));
    if (masked)
        e->setEchoMode(QLineEdit::Password);
    return e;
}

// A caption and its control: the label names the control for the keyboard (Alt + letter) and for
// assistive technology.
QLabel *caption(const QString &text, QWidget *control, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setBuddy(control);
    control->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    return l;
}

} // namespace

TfMain::TfMain(const QStringList &Args)
    : fArgs(Args), fLog(QStringLiteral("\\Logs"), QStringLiteral("msg_"), true), fDialogs(this)
{
    fCaller = std::make_unique<TCallerLink>(0, fMsgWnd.Handle());
    fOpLog = std::make_unique<TOperationLog>(fLog, *this, *fCaller);
    fMsgWnd.OnMessage = [this](const TWinMessage &m) -> int64_t {
        if (m.Msg == kMsgBackup && m.wParam == kBackupStop)
            fNeedAbort = true;
        return 0;
    };
    FormCreate();
}

TfMain::~TfMain() = default;

void TfMain::FormCreate()
{
    setWindowTitle(QStringLiteral("Zirel Backup Utility"));
    setWindowIcon(UtilityIcon());
    setMinimumSize(500, 492);
    fSett = InitialCanalSetts();

    auto *central = new QWidget(this);
    setCentralWidget(central);
    pnlSettings = new QWidget(central);
    auto *left = new QVBoxLayout(pnlSettings);
    left->setContentsMargins(0, 0, 0, 0);

    auto *gbCanal = new QGroupBox(QStringLiteral(" Канал связи "), pnlSettings);
    fCanalGrid = new QGridLayout(gbCanal);
    rbCom = new QRadioButton(QStringLiteral("COM-порт"), gbCanal);
    rbBth = new QRadioButton(QStringLiteral("Bluetooth"), gbCanal);
    rbUdp = new QRadioButton(QStringLiteral("Ethernet (UDP)"), gbCanal);
    rbTcp = new QRadioButton(QStringLiteral("Ethernet (TCP/IP)"), gbCanal);
    auto *rg = new QButtonGroup(this);
    const std::pair<QRadioButton *, TPortType> radios[] = {
        {rbCom, ptCom}, {rbBth, ptBth}, {rbUdp, ptUdp}, {rbTcp, ptTcp}};
    for (auto [rb, kind] : radios) {
        rg->addButton(rb, kind);
        connect(rb, &QRadioButton::clicked, this, [this, kind = kind] { rgCanalClick(kind); });
    }
    fCanalGrid->addWidget(rbCom, 0, 0, 1, 2);
    fCanalGrid->addWidget(rbBth, 0, 2, 1, 2);
    fCanalGrid->addWidget(rbUdp, 1, 0, 1, 2);
    fCanalGrid->addWidget(rbTcp, 1, 2, 1, 2);
    cbPort = new QComboBox(gbCanal);
    ePortNum = new QSpinBox(gbCanal);
    ePortNum->setRange(1, 65535);
    lIP = caption(QStringLiteral("IP"), cbPort, gbCanal);
    lPortNum = caption(QStringLiteral("Порт"), ePortNum, gbCanal);
    lPortCaption = caption(QStringLiteral("Порт связи"), cbPort, gbCanal);
    lPortCaption->hide();
    fCanalGrid->addWidget(lIP, 2, 0);
    fCanalGrid->addWidget(lPortNum, 2, 2);
    fCanalGrid->addWidget(ePortNum, 2, 3);
    eTimeout = new QSpinBox(gbCanal);
    eTimeout->setRange(0, 99999999);
    eTimeout->setSingleStep(100);
    eTimeout->setValue(400);
    fCanalGrid->addWidget(caption(QStringLiteral("&Таймаут ожидания ответа, мс"), eTimeout, gbCanal), 3, 0, 1, 3);
    fCanalGrid->addWidget(eTimeout, 3, 3);
    left->addWidget(gbCanal);

    auto *gbDev = new QGroupBox(QStringLiteral(" Устройство "), pnlSettings);
    auto *devGrid = new QGridLayout(gbDev);
    cbType = new QComboBox(gbDev);
    cbProto = new QComboBox(gbDev);
    eID = digitsEdit(gbDev, false);
    eAPass = digitsEdit(gbDev, true);
    eUPass = digitsEdit(gbDev, true);
    const std::pair<QString, QWidget *> rows[] = {{QStringLiteral("Т&ип"), cbType},
                                                  {QStringLiteral("&Протокол"), cbProto},
                                                  {QStringLiteral("I&D-номер"), eID},
                                                  {QStringLiteral("Пароль &адм."), eAPass},
                                                  {QStringLiteral("Пароль &юст."), eUPass}};
    int r = 0;
    for (const auto &[text, w] : rows) {
        devGrid->addWidget(caption(text, w, gbDev), r, 0);
        devGrid->addWidget(w, r++, 1);
    }
    left->addWidget(gbDev);

    auto *gbLog = new QGroupBox(QStringLiteral(" Логирование "), pnlSettings);
    auto *logGrid = new QGridLayout(gbLog);
    chLog = new QCheckBox(QStringLiteral("Вести логи обмена с устройством"), gbLog);
    chLog->setChecked(true);
    eLogDir = new QLineEdit(QStringLiteral("\\Logs"), gbLog);
    eLogDir->setAccessibleName(QStringLiteral("Папка логов"));
    bbLogDir = new QToolButton(gbLog);
    bbLogDir->setIcon(FolderIcon());
    bbLogDir->setToolTip(QStringLiteral("Открыть папку с логами"));
    bbLogDir->setAccessibleName(QStringLiteral("Открыть папку с логами"));
    bbLogDir->setFocusPolicy(Qt::StrongFocus);
    logGrid->addWidget(chLog, 0, 0, 1, 2);
    logGrid->addWidget(eLogDir, 1, 0);
    logGrid->addWidget(bbLogDir, 1, 1);
    left->addWidget(gbLog);

    pbProgress = new QProgressBar(central);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setAccessibleName(QStringLiteral("Ход операции"));
    bbSave = new QPushButton(QStringLiteral("Сохранить образ устройства"), central);
    bbRestore = new QPushButton(QStringLiteral("Восстановить устройство из образа"), central);
    left->addStretch();

    mLog = new QPlainTextEdit(central);
    mLog->setReadOnly(true);
    mLog->setTextInteractionFlags(Qt::TextSelectableByMouse);
    mLog->setFocusPolicy(Qt::StrongFocus);
    mLog->setTabChangesFocus(true);
    mLog->setAccessibleName(QStringLiteral("Журнал операции"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setFixedPitch(true);
    mLog->setFont(mono);
    mLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    new TLogHighlighter(mLog->document());

    auto *leftCol = new QVBoxLayout;
    leftCol->addWidget(pnlSettings, 1);
    leftCol->addWidget(pbProgress);
    leftCol->addWidget(bbSave);
    leftCol->addWidget(bbRestore);
    auto *h = new QHBoxLayout(central);
    h->addLayout(leftCol, 0);
    h->addWidget(mLog, 1);
    buildMenus();

    connect(cbType, &QComboBox::currentIndexChanged, this, [this] { cbTypeChange(); });
    connect(chLog, &QCheckBox::toggled, this, [this] { chLogClick(); });
    connect(bbLogDir, &QToolButton::clicked, this, [this] { bbLogDirClick(); });
    connect(bbSave, &QPushButton::clicked, this, [this] { runOrAbort(okSave, bbSave); });
    connect(bbRestore, &QPushButton::clicked, this, [this] { runOrAbort(okRestore, bbRestore); });
    auto *hidden = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H), this);
    connect(hidden, &QShortcut::activated, this, [this] { hiddenListing(); });

    for (const TDeviceRow *t : ListedDeviceRows())
        cbType->addItem(t->device.Name);
    cbType->setCurrentIndex(0);
    cbTypeChange();
    rbUdp->setEnabled(false);
    rbTcp->setEnabled(false);
    rbCom->setChecked(true);
    fCurCanal = ptCom;
    rgCanalClick(ptCom);

    resize(900, 560);
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TfMain::buildMenus()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Файл"));
    miExit = file->addAction(QStringLiteral("&Выход"), this, &QWidget::close);
    QMenu *service = menuBar()->addMenu(QStringLiteral("&Сервис"));
    miIgnoreErrors = service->addAction(QStringLiteral("&Игнорировать ошибки при сохранении образа устройства"));
    miIgnoreErrors->setCheckable(true);
    QMenu *help = menuBar()->addMenu(QStringLiteral("Сп&равка"));
    miAbout = help->addAction(QStringLiteral("&О программе"), this, [this] {
        TfAbout about(this);
        (void)zdlg::ExecModal(about);
    });
}

void TfMain::fillPorts(const QString &Wanted)
{
    QStringList ports;
    for (const TPortListEntry &e : PortListEntries())
        ports << e.Name;
    for (const QString &p : std::as_const(fExtraPorts))
        if (!ports.contains(p))
            ports << p;
    cbPort->clear();
    cbPort->addItems(ports);
    const int k = ports.indexOf(Wanted);
    cbPort->setCurrentIndex(k >= 0 ? k : (ports.isEmpty() ? -1 : 0));
}

void TfMain::selectPort(const QString &Name)
{
    if (!Name.isEmpty() && cbPort->findText(Name) < 0 && !fExtraPorts.contains(Name))
        fExtraPorts << Name;
    fillPorts(Name);
}

void TfMain::rgCanalClick(TPortType Kind)
{
    TCanalSett &was = fSett[fCurCanal];
    switch (fCurCanal) {
    case ptCom:
    case ptBth: was.PortName = cbPort->currentText(); break;
    case ptUdp:
        was.Port = ePortNum->value();
        was.IP = cbPort->currentText();
        break;
    case ptTcp:
        was.LocalPort = ePortNum->value();
        was.LocalIP = cbPort->currentText();
        break;
    }
    was.Timeout = eTimeout->value();

    const TCanalSett &now = fSett[Kind];
    const bool serial = Kind == ptCom || Kind == ptBth;
    lIP->setVisible(!serial);
    lPortNum->setVisible(!serial);
    ePortNum->setVisible(!serial);
    fCanalGrid->removeWidget(cbPort);
    if (serial) {
        fCanalGrid->addWidget(cbPort, 2, 0, 1, 4);
        cbPort->setEditable(false);
        cbPort->setAccessibleName(lPortCaption->text());
        lIP->setBuddy(nullptr);
        lPortCaption->setBuddy(cbPort);
        fillPorts(now.PortName);
    } else {
        fCanalGrid->addWidget(cbPort, 2, 1);
        cbPort->setEditable(true);
        cbPort->setAccessibleName(lIP->text());
        lPortCaption->setBuddy(nullptr);
        lIP->setBuddy(cbPort);
        cbPort->clear();
        cbPort->setEditText(Kind == ptTcp ? now.LocalIP : now.IP);
        ePortNum->setValue(Kind == ptTcp ? now.LocalPort : now.Port);
    }
    eTimeout->setValue(now.Timeout);
    fCurCanal = Kind;
}

void TfMain::cbTypeChange()
{
    cbProto->clear();
    const int k = cbType->currentIndex();
    if (k < 0 || k >= ListedDeviceRows().size())
        return;
    QList<TProtoClass> protos;
    ListedDeviceRows()[k]->device.GetAllowedProtos(protos);
    for (const TProtoClass &p : protos)
        cbProto->addItem(p.Name);
    cbProto->setCurrentIndex(0);
    cbProto->setEnabled(protos.size() != 1);
}

void TfMain::chLogClick()
{
    const bool on = chLog->isChecked();
    eLogDir->setEnabled(on);
    bbLogDir->setEnabled(on);
    fLog.SetActive(on);
}

void TfMain::bbLogDirClick()
{
    const QString dir = TCommonLogger::GetFullDir(eLogDir->text());
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    QDesktopServices::openUrl(QUrl::fromLocalFile(dir));
}

TDriverSetup TfMain::setup() const
{
    TDriverSetup s;
    s.Canal = fCurCanal;
    s.PortName = cbPort->currentText();
    s.IP = cbPort->currentText();
    s.Port = ePortNum->value();
    s.Timeout = eTimeout->value();
    s.LogOn = chLog->isChecked();
    s.LogDir = eLogDir->text();
    s.DevIndex = cbType->currentIndex();
    s.ProtoIndex = cbProto->currentIndex();
    s.ID = eID->text();
    s.APass = eAPass->text();
    s.UPass = eUPass->text();
    return s;
}

void TfMain::ShowLine(const QString &Line, bool Replace)
{
    if (Replace && !mLog->document()->isEmpty()) {
        QTextCursor c(mLog->document()->lastBlock());
        c.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        c.insertText(Line);
    } else
        mLog->appendPlainText(Line);
    mLog->moveCursor(QTextCursor::End);
    mLog->ensureCursorVisible();
}

QStringList TfMain::LogLines() const
{
    if (mLog->document()->isEmpty())
        return {};
    return mLog->document()->toPlainText().split(QLatin1Char('\n'));
}

void TfMain::closeEvent(QCloseEvent *e)
{
    if (fRunning) {
        fNeedAbort = true;
        fExitCode = outcome::exAborted; // a run cut short by closing never reads as a success
    }
    e->accept();
    if (!fFinished) {
        fFinished = true;
        emit Finished(fExitCode);
    }
}
