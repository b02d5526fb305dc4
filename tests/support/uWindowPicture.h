#pragma once
// A window's picture as the screen shows it (the X server's, under Xvfb), or as the window paints
// itself where the screen gives none. Header only: the programs that take pictures bring Qt Widgets.
#include <QPixmap>
#include <QScreen>
#include <QString>
#include <QTest>
#include <QWidget>

inline bool SaveWindowPicture(QWidget &w, const QString &file)
{
    QTest::qWait(150); // painted and flushed to the X server
    QPixmap pm;
    if (QScreen *s = w.screen())
        pm = s->grabWindow(w.winId());
    if (pm.isNull() || pm.width() < 10)
        pm = w.grab();
    return pm.save(file);
}
