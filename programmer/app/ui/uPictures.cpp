#include "uPictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

QPixmap Blank(QSize ASize)
{
    QPixmap pm(ASize);
    pm.fill(Qt::transparent);
    return pm;
}

// A board with pins and a small screen, the common sign of every device class.
void DrawBoard(QPainter &p, const QRectF &r, const QColor &body, const QString &label)
{
    p.setPen(QPen(body.darker(160), 2));
    for (int i = 0; i < 5; ++i) {
        const qreal x = r.left() + r.width() * (0.2 + 0.15 * i);
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.top() + r.height() * 0.12));
        p.drawLine(QPointF(x, r.bottom()), QPointF(x, r.bottom() - r.height() * 0.12));
    }
    const QRectF board = r.adjusted(r.width() * 0.08, r.height() * 0.12, -r.width() * 0.08, -r.height() * 0.12);
    QLinearGradient g(board.topLeft(), board.bottomLeft());
    g.setColorAt(0, body.lighter(130));
    g.setColorAt(1, body);
    p.setBrush(g);
    p.setPen(QPen(body.darker(170), 1.5));
    p.drawRoundedRect(board, 5, 5);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setBold(true);
    f.setPixelSize(int(board.height() * 0.36));
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(board, Qt::AlignCenter, label);
}

} // namespace

QPixmap SidePicture(QSize ASize)
{
    QPixmap pm = Blank(ASize);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, ASize.height());
    g.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    g.setColorAt(0.45, QColor(0x3d, 0x8f, 0xb8));
    g.setColorAt(1, QColor(0xee, 0xf4, 0xf8)); // light at the foot, under the version label
    p.fillRect(pm.rect(), g);
    // A fuel nozzle and a chip: what the program serves.
    const qreal w = ASize.width();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 60));
    p.drawEllipse(QPointF(w / 2, ASize.height() * 0.3), w * 0.42, w * 0.42);
    p.setBrush(QColor(0xf4, 0xf4, 0xf4));
    QPainterPath pump;
    pump.addRoundedRect(QRectF(w * 0.28, ASize.height() * 0.16, w * 0.34, w * 0.5), 4, 4);
    p.drawPath(pump);
    p.setBrush(QColor(0x1f, 0x4e, 0x8c));
    p.drawRect(QRectF(w * 0.33, ASize.height() * 0.16 + w * 0.06, w * 0.24, w * 0.14));
    p.setPen(QPen(QColor(0xf4, 0xf4, 0xf4), 3));
    p.setBrush(Qt::NoBrush);
    QPainterPath hose;
    hose.moveTo(w * 0.62, ASize.height() * 0.16 + w * 0.1);
    hose.cubicTo(w * 0.8, ASize.height() * 0.16 + w * 0.1, w * 0.8, ASize.height() * 0.16 + w * 0.45, w * 0.7,
                 ASize.height() * 0.16 + w * 0.5);
    p.drawPath(hose);
    DrawBoard(p, QRectF(w * 0.15, ASize.height() * 0.62, w * 0.7, w * 0.45), QColor(0x2e, 0x7d, 0x32),
              QStringLiteral("Z"));
    return pm;
}

QList<QPixmap> ClassPictures()
{
    struct TCell
    {
        QColor colour;
        const char *label;
    };
    const TCell cells[] = {
        {QColor(0x80, 0x80, 0x80), ""},     {QColor(0x80, 0x80, 0x80), ""},
        {QColor(0x1f, 0x6d, 0xb5), "ОУ"},   {QColor(0x6a, 0x3d, 0x9a), "КТ"},
        {QColor(0x2e, 0x7d, 0x32), "БС"},   {QColor(0xa8, 0x59, 0x1a), "МР"},
        {QColor(0xc6, 0x28, 0x28), "МИ"},   {QColor(0x00, 0x83, 0x8f), "803"},
        {QColor(0x60, 0x60, 0x60), "?"},
    };
    QList<QPixmap> r;
    for (const TCell &c : cells) {
        QPixmap pm = Blank(QSize(64, 64));
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        if (*c.label)
            DrawBoard(p, QRectF(2, 6, 60, 52), c.colour, QString::fromUtf8(c.label));
        r << pm;
    }
    return r;
}

QPixmap WarningPicture(int ASize)
{
    QPixmap pm = Blank(QSize(ASize, ASize));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = ASize;
    QPolygonF tri{QPointF(s / 2, s * 0.06), QPointF(s * 0.96, s * 0.92), QPointF(s * 0.04, s * 0.92)};
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x00), 1.5));
    p.setBrush(QColor(0xff, 0xc1, 0x07));
    p.drawPolygon(tri);
    p.setPen(QPen(Qt::black, s * 0.1, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(s / 2, s * 0.36), QPointF(s / 2, s * 0.62));
    p.drawPoint(QPointF(s / 2, s * 0.78));
    return pm;
}

QIcon Glyph(TGlyph AGlyph)
{
    QPixmap pm = Blank(QSize(20, 20));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x1f, 0x4e, 0x8c);
    p.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    switch (AGlyph) {
    case TGlyph::Next:
        p.drawLine(QPointF(4, 10), QPointF(16, 10));
        p.drawPolyline(QPolygonF{QPointF(11, 5), QPointF(16, 10), QPointF(11, 15)});
        break;
    case TGlyph::Back:
        p.drawLine(QPointF(4, 10), QPointF(16, 10));
        p.drawPolyline(QPolygonF{QPointF(9, 5), QPointF(4, 10), QPointF(9, 15)});
        break;
    case TGlyph::Home:
        p.drawPolyline(QPolygonF{QPointF(3, 10), QPointF(10, 3), QPointF(17, 10)});
        p.drawRect(QRectF(6, 10, 8, 7));
        break;
    case TGlyph::Write:
        p.setBrush(QColor(0x2e, 0x7d, 0x32));
        p.setPen(QPen(QColor(0x1b, 0x4d, 0x1e), 1.2));
        p.drawRect(QRectF(5, 9, 10, 8));
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawLine(QPointF(10, 1.5), QPointF(10, 7));
        p.drawPolyline(QPolygonF{QPointF(7, 4.5), QPointF(10, 7.5), QPointF(13, 4.5)});
        break;
    case TGlyph::Folder:
        p.setBrush(QColor(0xff, 0xc1, 0x07));
        p.setPen(QPen(QColor(0x9a, 0x6a, 0x00), 1.2));
        p.drawPolygon(QPolygonF{QPointF(2, 5), QPointF(8, 5), QPointF(10, 7), QPointF(18, 7), QPointF(18, 16),
                                QPointF(2, 16)});
        break;
    case TGlyph::Add:
        p.drawLine(QPointF(10, 4), QPointF(10, 16));
        p.drawLine(QPointF(4, 10), QPointF(16, 10));
        break;
    case TGlyph::Edit:
        p.drawLine(QPointF(4, 16), QPointF(15, 5));
        p.drawLine(QPointF(3, 17), QPointF(6, 17));
        break;
    case TGlyph::Delete:
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2.2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    case TGlyph::Versions:
        p.drawEllipse(QPointF(10, 10), 7, 7);
        p.drawLine(QPointF(10, 9), QPointF(10, 14));
        p.drawPoint(QPointF(10, 6));
        break;
    }
    return QIcon(pm);
}

QIcon AppIcon()
{
    return QIcon(ClassPictures().value(2));
}
