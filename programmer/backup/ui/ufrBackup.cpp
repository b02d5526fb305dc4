#include "ufrBackup.h"

#include "uBackupImageName.h"
#include "uStepIcon.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The step states as the user sees them.
struct TStateLook {
    int icon;
    int opacity;
    bool greyTitle; // grey for a step that wants the user, silver for the others
    const char16_t *status;
    bool active;    // file line a link, the controls enabled
};
// clang-format off
constexpr TStateLook kLooks[] = {
    /* frsWait     */ {5, 100, false, u"Ожидание",     false},
    /* frsInit     */ {0, 255, true,  u"не выполнено", true},
    /* frsSkipped  */ {3, 150, false, u"пропущено",    false},
    /* frsProgress */ {4, 255, true,  u"",             true},
    /* frsDone     */ {2, 150, false, u"выполнено",    false},
    /* frsError    */ {1, 255, true,  u"ошибка",       true},
};
// clang-format on

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kGrey(0x80, 0x80, 0x80);

void SetLinkColour(QLabel *ALabel, QPalette::ColorRole ARole)
{
    QPalette p = ALabel->palette();
    p.setColor(QPalette::WindowText, QApplication::palette().color(ARole));
    ALabel->setPalette(p);
}

} // namespace

void TLinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (IsLink() && isEnabled())
        emit clicked();
}

void TLinkLabel::keyPressEvent(QKeyEvent *e)
{
    if (IsLink() && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space)) {
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(e);
}

void TLinkLabel::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    if (IsLink())
        SetLinkColour(this, QPalette::Link); // "hot light"
}

void TLinkLabel::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    if (IsLink())
        SetLinkColour(this, QPalette::Highlight);
}

TfrStep::TfrStep(QWidget *parent) : QFrame(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Raised);
    pTitle = new QWidget(this);
    pTitle->setAutoFillBackground(true);
    lTitle = new QLabel(pTitle);
    QFont bold = lTitle->font();
    bold.setBold(true);
    lTitle->setFont(bold);
    QPalette tp = lTitle->palette();
    tp.setColor(QPalette::WindowText, Qt::white);
    lTitle->setPalette(tp);
    auto *titleRow = new QHBoxLayout(pTitle);
    titleRow->setContentsMargins(6, 2, 6, 2);
    titleRow->addWidget(lTitle);

    pbIcon = new TStepIcon(this);
    lName1 = new QLabel(QStringLiteral("Файл образа:"), this);
    lValue1 = new TLinkLabel(this);
    lValue1->setTextFormat(Qt::PlainText);
    lName1->setBuddy(lValue1);
    lName2 = new QLabel(QStringLiteral("Статус:"), this);
    lValue2 = new QLabel(this);
    lName2->setBuddy(lValue2);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);
    bSkip = new QPushButton(QStringLiteral("Пропустить"), this);
    bProcess = new QPushButton(fProcessText, this);

    auto *grid = new QGridLayout;
    grid->addWidget(lName1, 0, 0);
    grid->addWidget(lValue1, 0, 1);
    grid->addWidget(lName2, 1, 0);
    grid->addWidget(lValue2, 1, 1);
    grid->addWidget(ProgressBar1, 2, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(bProcess);
    buttons->addWidget(bSkip);
    buttons->addStretch();
    auto *body = new QHBoxLayout;
    body->addWidget(pbIcon, 0, Qt::AlignTop);
    body->addLayout(grid, 1);
    body->addLayout(buttons);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(1, 1, 1, 4);
    v->addWidget(pTitle);
    v->addLayout(body);
    setTabOrder(lValue1, bProcess);
    setTabOrder(bProcess, bSkip);
}

void TfrStep::SetProcessText(const QString &AText)
{
    fProcessText = AText;
    if (fState != frsProgress)
        bProcess->setText(AText);
}

void TfrStep::SetLabelLink(TLinkLabel *ALabel, bool AOn)
{
    ALabel->setProperty("linkTag", AOn ? 1 : 0);
    if (AOn) {
        SetLinkColour(ALabel, QPalette::Highlight);
        ALabel->setCursor(Qt::PointingHandCursor);
        ALabel->setFocusPolicy(Qt::StrongFocus);
    } else {
        ALabel->setPalette(QPalette());
        ALabel->unsetCursor();
        ALabel->setFocusPolicy(Qt::NoFocus);
    }
}

int TfrStep::IconIndex() const { return pbIcon->Index(); }
int TfrStep::IconOpacity() const { return pbIcon->Opacity(); }

void TfrStep::SetState(TfrState AState)
{
    ProgressBar1->setVisible(false);
    fState = AState;
    const TStateLook &look = kLooks[AState];
    pbIcon->SetImage(look.icon, look.opacity);
    QPalette tp = pTitle->palette();
    tp.setColor(QPalette::Window, look.greyTitle ? kGrey : kSilver);
    pTitle->setPalette(tp);
    lValue2->setText(QString::fromUtf16(look.status));
    if (AState == frsSkipped)
        lValue1->setText(kImageAbsent);
    if (AState == frsProgress) {
        ProgressBar1->setValue(0);
        ProgressBar1->setVisible(true);
    }
    bProcess->setText(AState == frsProgress ? QStringLiteral("Прервать") : fProcessText);
    SetLabelLink(lValue1, look.active && AState != frsProgress);
    for (QWidget *w : {static_cast<QWidget *>(bSkip), static_cast<QWidget *>(bProcess), static_cast<QWidget *>(lName1),
                       static_cast<QWidget *>(lValue1), static_cast<QWidget *>(lName2), static_cast<QWidget *>(lValue2)})
        w->setEnabled(look.active);
    bSkip->setVisible(AState == frsWait || AState == frsInit || AState == frsError);
    bProcess->setVisible(AState == frsWait || AState == frsInit || AState == frsProgress || AState == frsError);
    if (fOnStateChange)
        fOnStateChange(this);
}
