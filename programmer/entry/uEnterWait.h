#pragma once
// The wait in front of the user while programming mode is entered on the worker thread. Show returns
// once the entry's end has called Close (also when that came first). The windowed program puts its
// wait window behind it; without one, the calling thread's events keep flowing in a local loop.
#include <QString>

class QEventLoop;

class TEnterWait
{
public:
    TEnterWait() = default;
    virtual ~TEnterWait() = default;
    TEnterWait(const TEnterWait &) = delete;
    TEnterWait &operator=(const TEnterWait &) = delete;

    virtual void Show(const QString &ACaption, const QString &AText);
    virtual void Close();

private:
    QEventLoop *fLoop = nullptr;
    bool fClosed = false;
};
