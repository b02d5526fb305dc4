#include "uProgress2.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace {

const QString kOwnCaption = QStringLiteral("Программирование");

} // namespace

TWaitAnimation::TWaitAnimation(QWidget *parent) : QWidget(parent), fTimer(new QTimer(this))
{
    setFixedSize(48, 48);
    fTimer->setInterval(80);
    connect(fTimer, &QTimer::timeout, this, [this] {
        fAngle = (fAngle + 30) % 360;
        update();
    });
}

void TWaitAnimation::Start()
{
    fTimer->start();
}

void TWaitAnimation::Stop()
{
    fTimer->stop();
}

bool TWaitAnimation::Running() const
{
    return fTimer->isActive();
}

void TWaitAnimation::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(fAngle);
    for (int i = 0; i < 12; ++i) {
        QColor c = palette().color(QPalette::Highlight);
        c.setAlphaF(0.15 + 0.85 * (i / 11.0));
        p.setPen(QPen(c, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -12), QPointF(0, -20));
        p.rotate(30);
    }
}

TfProgress2::TfProgress2(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(kOwnCaption);
    imgAnimation = new TWaitAnimation(this);
    lStatus = new QLabel(this);
    lStatus->setObjectName(QStringLiteral("lStatus"));
    lStatus->setAlignment(Qt::AlignCenter);
    lStatus->setWordWrap(true);
    QFont big = lStatus->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    lStatus->setFont(big);
    lStatus->setMinimumWidth(280);
    auto *row = new QHBoxLayout(this);
    row->addWidget(imgAnimation);
    row->addWidget(lStatus, 1);
}

void TfProgress2::Execute(QWidget *AParent, const QString &ACaption, bool AModal, const QString &AStatus)
{
    if (AParent != parentWidget())
        setParent(AParent, windowFlags());
    setWindowTitle(ACaption.isEmpty() ? kOwnCaption : ACaption);
    lStatus->setText(AStatus);
    adjustSize();
    if (QWidget *over = QApplication::activeWindow() ? QApplication::activeWindow() : AParent)
        move(over->geometry().center() - rect().center());
    if (!AModal) {
        imgAnimation->Stop();
        setModal(false);
        show();
        return;
    }
    // The worker may have finished and closed us before we came up.
    if (fClosedEarly) {
        fClosedEarly = false;
        return;
    }
    imgAnimation->Start();
    exec();
    fClosedEarly = false;
}

// Only the program closes the window: there are no system buttons, and Escape does nothing.
void TfProgress2::reject()
{
}

void TfProgress2::closeEvent(QCloseEvent *e)
{
    if (e->spontaneous()) {
        e->ignore();
        return;
    }
    if (!isVisible()) {
        fClosedEarly = true;
        return;
    }
    imgAnimation->Stop();
    done(QDialog::Rejected);
}

void TfProgress2::hideEvent(QHideEvent *e)
{
    imgAnimation->Stop();
    QDialog::hideEvent(e);
}
