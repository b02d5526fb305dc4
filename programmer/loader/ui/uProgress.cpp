#include "uProgress.h"

#include "uProtocol.h"
#include "uThRead.h"
#include "uWin7.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kUnknown = QStringLiteral("неизвестно");
constexpr int kStep = 512;

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

QString BytesText(int64_t Bytes)
{
    return QStringLiteral("%1 байт").arg(std::max<int64_t>(Bytes, 0));
}

QString TimeText(int64_t Seconds)
{
    return QStringLiteral("%1:%2").arg(Seconds / 60, 2, 10, QLatin1Char('0')).arg(Seconds % 60, 2, 10, QLatin1Char('0'));
}

TfProgress::TfProgress(TProg &Prog, QWidget *Owner)
    : QDialog(Owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), fProg(Prog),
      fTaskBar(std::make_unique<TTaskBarSupport>(Owner ? Owner->window() : nullptr))
{
    setModal(true);
    auto *group = new QGroupBox(this);
    auto *grid = new QGridLayout(group);
    struct TRow
    {
        const char *caption;
        QLabel **value;
        const char *name;
        int row, column;
    } rows[] = {
        {"Общий размер: ", &lSizeValue, "lSizeValue", 0, 0},
        {"Обработано: ", &lSizeDoneValue, "lSizeDoneValue", 1, 0},
        {"Осталось: ", &lSizeLeftValue, "lSizeLeftValue", 2, 0},
        {"Общее время: ", &lTimeValue, "lTimeValue", 0, 2},
        {"Прошло: ", &lTimeDoneValue, "lTimeDoneValue", 1, 2},
        {"Осталось: ", &lTimeLeftValue, "lTimeLeftValue", 2, 2},
    };
    for (const TRow &r : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(r.caption), group), r.row, r.column);
        *r.value = valueLabel(group, r.name);
        grid->addWidget(*r.value, r.row, r.column + 1);
    }
    pbProgress = new QProgressBar(group);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setTextVisible(false);
    lWait = valueLabel(group, "lWait");
    lWait->setAlignment(Qt::AlignCenter);
    lWait->setAutoFillBackground(true);
    QPalette waitColours = lWait->palette();
    waitColours.setColor(QPalette::Window, Qt::gray);
    waitColours.setColor(QPalette::WindowText, Qt::white);
    lWait->setPalette(waitColours);
    lWait->hide();
    // The wait text takes the bar's place while the device asks us to wait.
    grid->addWidget(pbProgress, 3, 0, 1, 4);
    grid->addWidget(lWait, 3, 0, 1, 4);

    lTryCnt = valueLabel(this, "lTryCnt");
    lTryCnt->setText(QStringLiteral("Кол-во попыток: 10"));
    lTryCnt->setStyleSheet(QStringLiteral("color: green"));
    lTryCnt->hide();
    lErrCnt = valueLabel(this, "lErrCnt");
    lErrCnt->setText(QStringLiteral("Кол-во ошибок: 10"));
    lErrCnt->setStyleSheet(QStringLiteral("color: red"));
    lErrCnt->hide();
    bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lTryCnt);
    bottom->addWidget(lErrCnt);
    bottom->addStretch();
    bottom->addWidget(bbCancel);
    auto *main = new QVBoxLayout(this);
    main->addWidget(group);
    main->addLayout(bottom);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    connect(bbCancel, &QPushButton::clicked, this, [this] { bbCancelClick(); });
}

TfProgress::~TfProgress()
{
    TBaseTh::SetProgressHandler(nullptr);
}

QString TfProgress::Execute(TProgressType AProgressType, int32_t ASize)
{
    lSizeValue->setText(BytesText(ASize));
    struct TKind
    {
        TProgressType type;
        const char *caption;
        bool known;
        void (TfProgress::*handler)(int32_t, int32_t);
    } const kinds[] = {
        {ptRead, "Считывание программы из устройства", true, &TfProgress::ReadProgress},
        {ptWrite, "Запись программы в устройство", true, &TfProgress::WriteProgress},
        {ptMultiWrite, "Запись программы в несколько устройств", true, &TfProgress::WriteProgress},
        {ptCifOut, "Выдача прошивки", false, nullptr},
    };
    for (const TKind &k : kinds) {
        if (k.type != AProgressType)
            continue;
        setWindowTitle(QString::fromUtf8(k.caption));
        lSizeDoneValue->setText(k.known ? BytesText(0) : kUnknown);
        if (k.handler)
            TBaseTh::SetProgressHandler([this, h = k.handler](int32_t s, int32_t d) { (this->*h)(s, d); });
        else
            TBaseTh::SetProgressHandler(nullptr);
    }
    lSizeLeftValue->setText(BytesText(ASize));
    lTimeValue->setText(kUnknown);
    lTimeLeftValue->setText(kUnknown);
    lTimeDoneValue->setText(TimeText(0));
    pbProgress->setRange(0, std::max<int32_t>(ASize, 0));
    pbProgress->setValue(0);
    lWait->hide();
    pbProgress->show();
    fProg.SetTerminated(false);
    // A job that ended before the window came up has already left its result.
    if (!fEnded)
        exec();
    fEnded = false;
    TBaseTh::SetProgressHandler(nullptr);
    const QString result = toolTip();
    setToolTip(QString());
    return result;
}

void TfProgress::JobEnded(const QString &AResult)
{
    setToolTip(AResult);
    fEnded = true;
    if (isVisible())
        done(QDialog::Accepted);
}

void TfProgress::showEvent(QShowEvent *e)
{
    fSize = 0;
    fDone = 0;
    fElapsed = 0;
    fTaskBar->prInit(true);
    Timer1->start();
    QDialog::showEvent(e);
}

void TfProgress::done(int r)
{
    Timer1->stop();
    fTaskBar->prInit(false);
    QDialog::done(r);
}

// The window closes only when its job has ended; Escape and the window manager cancel the job.
void TfProgress::reject()
{
    if (fEnded)
        QDialog::reject();
    else
        bbCancelClick();
}

void TfProgress::closeEvent(QCloseEvent *e)
{
    if (fEnded) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    bbCancelClick();
}

void TfProgress::bbCancelClick()
{
    fProg.SetTerminated(true);
}

void TfProgress::stepBar()
{
    pbProgress->setValue(std::min(pbProgress->value() + kStep, pbProgress->maximum()));
    fTaskBar->prSetValue(pbProgress->value(), pbProgress->maximum());
}

void TfProgress::showBytes(int32_t Size, int32_t Done)
{
    lSizeDoneValue->setText(BytesText(Done));
    lSizeLeftValue->setText(BytesText(Done >= Size ? 0 : int64_t(Size) - Done));
    stepBar();
}

void TfProgress::ReadProgress(int32_t Size, int32_t Done)
{
    if (Size != fSize) {
        lSizeValue->setText(BytesText(Size));
        pbProgress->setMaximum(std::max<int32_t>(Size, 0));
    }
    fSize = Size;
    fDone = Done;
    showBytes(Size, Done);
    emit Reported(Size, Done);
}

void TfProgress::WriteProgress(int32_t Size, int32_t Done)
{
    fSize = Size;
    fDone = Done;
    if (Size == 0 && Done != 0) {
        // The device is locked for Done seconds: count down instead of showing the bar.
        lWait->setText(QStringLiteral("Ожидание готовности устройства... %1 сек.").arg(Done));
        pbProgress->hide();
        lWait->show();
    } else {
        lWait->hide();
        pbProgress->show();
        showBytes(Size, Done);
    }
    emit Reported(Size, Done);
}

void TfProgress::Timer1Timer()
{
    ++fElapsed;
    if (fDone > 0 && fSize > 0) {
        const int64_t total = int64_t(fSize) * fElapsed / fDone;
        lTimeValue->setText(TimeText(total));
        lTimeLeftValue->setText(TimeText(std::max<int64_t>(total - fElapsed, 0)));
    } else {
        lTimeValue->setText(kUnknown);
        lTimeLeftValue->setText(kUnknown);
    }
    lTimeDoneValue->setText(TimeText(fElapsed));
}
