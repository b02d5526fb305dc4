#pragma once
// The event loop, the worker threads and the progress window as a test drives them.

#include "uProgress.h"
#include "uSimLine.h"
#include "uThRead.h"
#include "uWaitFor.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include <functional>

// A thread's last act touches its connection, so a test's TProg outlives the thread object.
inline bool waitGone(const QPointer<TBaseTh> &th)
{
    return WaitFor([&] { return th.isNull(); });
}


// One job behind the progress window, as the main window runs it: the thread starts, the window
// blocks until the end handler closes it. Every report is looked at when the window has shown it.
struct TJobRun
{
    TfProgress window;
    struct TSeen
    {
        int32_t size, done;
        QString doneLabel, leftLabel, waitLabel;
        bool waitShown, barShown;
        bool onUiThread;
    };
    QVector<TSeen> seen;
    std::function<void(const TSeen &)> onReport;

    explicit TJobRun(TProg &prog) : window(prog)
    {
        QObject::connect(&window, &TfProgress::Reported, [this](int32_t s, int32_t d) {
            seen.push_back({s, d, window.lSizeDoneValue->text(), window.lSizeLeftValue->text(), window.lWait->text(),
                            window.lWait->isVisible(), window.pbProgress->isVisible(),
                            QThread::currentThread() == qApp->thread()});
            if (onReport)
                onReport(seen.back());
        });
    }
    TThEndEvent endHandler()
    {
        return [this](TBaseTh *th) { window.JobEnded(th->Result()); };
    }
};

inline TJournalRec writeJob(const QByteArray &image, uint32_t id, int32_t pass = 0)
{
    TJournalRec j;
    j.FileData = image;
    j.DevID = id;
    SetPass0(j.fPass, pass);
    return j;
}

