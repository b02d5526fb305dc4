#include "uWideHintListView.h"

#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kInset = 2;
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

} // namespace

TMyHintWindow::TMyHintWindow(QWidget *parent) : QWidget(parent, Qt::ToolTip | Qt::FramelessWindowHint)
{
    // Everything is painted from the off-screen picture; nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
}

void TMyHintWindow::ActivateHint(const QPoint &AGlobalPos, const QString &AText, int AMaxWidth)
{
    fText = AText;
    const QRect text = fontMetrics().boundingRect(QRect(0, 0, std::max(1, AMaxWidth - 2 * kInset), 100000), kTextFlags, AText);
    resize(std::min(AMaxWidth, text.width() + 2 * kInset), text.height() + 2 * kInset);
    move(AGlobalPos);
    show();
    update();
}

void TMyHintWindow::paintEvent(QPaintEvent *)
{
    QImage picture(size(), QImage::Format_RGB888);
    picture.fill(palette().color(QPalette::ToolTipBase));
    {
        QPainter p(&picture);
        p.setFont(font());
        p.setPen(palette().color(QPalette::ToolTipText));
        p.drawText(rect().adjusted(kInset, kInset, -kInset, -kInset), kTextFlags, fText);
    }
    QPainter(this).drawImage(0, 0, picture);
}

TListView::TListView(QWidget *parent) : QListWidget(parent)
{
    fHide = new QTimer(this);
    fHide->setSingleShot(true);
    connect(fHide, &QTimer::timeout, this, [this] {
        if (fHint)
            fHint->hide();
    });
    setMouseTracking(true);
}

bool TListView::viewportEvent(QEvent *e)
{
    if (FOnInfoTip && fHint && fHint->isVisible() && e->type() == QEvent::MouseMove) {
        const QPoint global = static_cast<QMouseEvent *>(e)->globalPosition().toPoint();
        if (!fHintArea.contains(global))
            fHint->hide();
    }
    if (!FOnInfoTip || e->type() != QEvent::ToolTip)
        return QListWidget::viewportEvent(e);
    const auto *help = static_cast<QHelpEvent *>(e);
    QListWidgetItem *item = itemAt(help->pos());
    if (!item) {
        if (fHint)
            fHint->hide();
        return true;
    }
    const QRect bounds = visualItemRect(item);
    fHintArea = QRect(viewport()->mapToGlobal(bounds.topLeft()), bounds.size());
    if (!fHint)
        fHint = new TMyHintWindow(this);
    const QPoint at = fHintArea.topLeft() + QPoint(kHintOffsetX + kCursorSize, kCursorSize);
    fHint->ActivateHint(at, FOnInfoTip(item, item->text()), viewport()->width());
    fHide->start(kHintHideMs);
    return true;
}
