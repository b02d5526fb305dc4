#include "uUtilityIcon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

QPixmap UtilityPixmap(int Size)
{
    QPixmap pm(Size, Size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(Size / 64.0, Size / 64.0);

    QLinearGradient back(0, 0, 0, 64);
    back.setColorAt(0, QColor(0x2a, 0x6f, 0xb8));
    back.setColorAt(1, QColor(0x15, 0x3e, 0x6e));
    p.setPen(Qt::NoPen);
    p.setBrush(back);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

    // The board: a chip with its legs.
    p.setBrush(QColor(0xf2, 0xf4, 0xf7));
    p.drawRoundedRect(QRectF(14, 24, 36, 28), 3, 3);
    p.setBrush(QColor(0xc8, 0xd0, 0xdb));
    for (int i = 0; i < 5; ++i)
        p.drawRect(QRectF(17 + i * 7, 52, 3, 5));
    p.setBrush(QColor(0x33, 0x3a, 0x44));
    p.drawRect(QRectF(22, 31, 20, 14));

    // Save and restore: an arrow each way above the board.
    p.setBrush(QColor(0xff, 0xb3, 0x2e));
    QPainterPath down;
    down.addPolygon(QPolygonF({QPointF(20, 6), QPointF(26, 6), QPointF(26, 13), QPointF(30, 13), QPointF(23, 21),
                               QPointF(16, 13), QPointF(20, 13)}));
    p.drawPath(down);
    p.setBrush(QColor(0x5c, 0xd6, 0x7a));
    QPainterPath up;
    up.addPolygon(QPolygonF({QPointF(38, 21), QPointF(44, 21), QPointF(44, 14), QPointF(48, 14), QPointF(41, 6),
                             QPointF(34, 14), QPointF(38, 14)}));
    p.drawPath(up);
    return pm;
}

QIcon UtilityIcon()
{
    QIcon icon;
    for (int s : {16, 32, 48, 64, 128})
        icon.addPixmap(UtilityPixmap(s));
    return icon;
}

QIcon FolderIcon()
{
    QIcon icon;
    for (int size : {16, 24, 32}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QPen(QColor(0x8a, 0x62, 0x10), 0.8));
        p.setBrush(QColor(0xe8, 0xb4, 0x3c));
        p.drawPolygon(QPolygonF(
            {QPointF(1, 3), QPointF(6, 3), QPointF(7.5, 4.5), QPointF(14, 4.5), QPointF(14, 13), QPointF(1, 13)}));
        p.setBrush(QColor(0xf7, 0xd3, 0x6b));
        p.drawPolygon(QPolygonF({QPointF(3, 7), QPointF(15.5, 7), QPointF(13.5, 13), QPointF(1, 13)}));
        icon.addPixmap(pm);
    }
    return icon;
}
