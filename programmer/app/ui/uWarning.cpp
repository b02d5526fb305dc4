#include "uWarning.h"

#include "uPictures.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QTimer>

namespace {
const QColor kBack(0xFF, 0xFF, 0xE1); // 14811135 as the colour value (blue E1, green FF, red FF)
}

TfWarning::TfWarning(QWidget *AMain)
    : QWidget(AMain, Qt::Tool | Qt::FramelessWindowHint), fMain(AMain)
{
    setObjectName(QStringLiteral("fWarning"));
    setAccessibleName(QStringLiteral("Предупреждение"));
    setFocusPolicy(Qt::StrongFocus);
    Image1 = new QLabel(this);
    Image1->setPixmap(WarningPicture(40));
    Image1->setAccessibleName(QStringLiteral("Предупреждение"));
    lText = new QLabel(QStringLiteral("Убедитесь , что на линии находится только 1 включенное устройство"), this);
    lText->setObjectName(QStringLiteral("lText"));
    lText->setWordWrap(true);
    QFont f = lText->font();
    f.setBold(true);
    lText->setFont(f);
    lText->setStyleSheet(QStringLiteral("color: black;"));
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(14, 10, 14, 10);
    l->addWidget(Image1);
    l->addWidget(lText, 1);
    setFixedSize(360, 80);
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(5000);
    connect(Timer1, &QTimer::timeout, this, &QWidget::close);
}

void TfWarning::ShowWarning()
{
    if (fMain) {
        const QRect g = fMain->frameGeometry();
        move(g.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    setFocus();
    Timer1->start();
}

void TfWarning::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), kBack);
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 5, 10);
}

void TfWarning::resizeEvent(QResizeEvent *)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 5, 10);
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void TfWarning::mousePressEvent(QMouseEvent *)
{
    close();
}

void TfWarning::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(e);
}

void TfWarning::changeEvent(QEvent *e)
{
    if (e->type() == QEvent::ActivationChange && !isActiveWindow() && isVisible())
        close();
    QWidget::changeEvent(e);
}
