#include "uEnterWait.h"

#include <QEventLoop>

void TEnterWait::Show(const QString &, const QString &)
{
    if (!fClosed) {
        QEventLoop loop;
        fLoop = &loop;
        loop.exec();
        fLoop = nullptr;
    }
    fClosed = false;
}

void TEnterWait::Close()
{
    fClosed = true;
    if (fLoop)
        fLoop->quit();
}
