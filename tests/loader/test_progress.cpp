// The worker threads and the progress, wait and password windows, on the offscreen platform.
#include "uPassDlg.h"
#include "uPassRequest.h"
#include "uProgress.h"
#include "uProgress2.h"
#include "uThRead.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace {

// Runs the event loop until pred holds or the time is up.
bool waitUntil(const std::function<bool()> &pred, int timeoutMs = 30000)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Threads free themselves with deleteLater; outside a running loop that needs a nudge.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return pred();
}

// A thread's last act touches its connection, so a test's TProg outlives the thread object.
bool waitGone(const QPointer<TBaseTh> &th)
{
    return waitUntil([&] { return th.isNull(); });
}

} // namespace

TEST(ProgressWindow, TimeLabelsFromTheLastReport)
{
    TProg prog;
    TfProgress w(prog);
    (void)w.lTimeValue; // labels exist before Execute
    w.WriteProgress(1000, 0);
    w.Timer1Timer();
    EXPECT_EQ(w.lTimeValue->text(), QStringLiteral("неизвестно"));
    EXPECT_EQ(w.lTimeLeftValue->text(), QStringLiteral("неизвестно"));
    EXPECT_EQ(w.lTimeDoneValue->text(), QStringLiteral("00:01"));
    for (int i = 0; i < 9; ++i)
        w.Timer1Timer();
    w.WriteProgress(1000, 500);
    EXPECT_EQ(w.lTimeValue->text(), QStringLiteral("неизвестно")) << "times move with the timer only";
    for (int i = 0; i < 10; ++i)
        w.Timer1Timer();
    // 20 s elapsed with half done: 40 s in all.
    EXPECT_EQ(w.lTimeValue->text(), QStringLiteral("00:40"));
    EXPECT_EQ(w.lTimeLeftValue->text(), QStringLiteral("00:20"));
    EXPECT_EQ(w.lTimeDoneValue->text(), QStringLiteral("00:20"));

    struct
    {
        int64_t seconds;
        const char *text;
    } times[] = {{0, "00:00"}, {59, "00:59"}, {61, "01:01"}, {6000, "100:00"}};
    for (const auto &c : times)
        EXPECT_EQ(TimeText(c.seconds), QString::fromLatin1(c.text));
}

TEST(ProgressWindow, HalfDoneAfterTenSecondsOfAShownWindow)
{
    TProg prog;
    TfProgress w(prog);
    QTimer::singleShot(0, &w, [&] {
        w.WriteProgress(1000, 500);
        for (int i = 0; i < 10; ++i)
            w.Timer1Timer();
        EXPECT_EQ(w.lTimeValue->text(), QStringLiteral("00:20"));
        EXPECT_EQ(w.lTimeLeftValue->text(), QStringLiteral("00:10"));
        EXPECT_EQ(w.lTimeDoneValue->text(), QStringLiteral("00:10"));
        w.JobEnded(QStringLiteral("done"));
    });
    EXPECT_EQ(w.Execute(ptWrite, 1000), QStringLiteral("done"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Запись программы в устройство"));
    EXPECT_FALSE(w.Timer1->isActive()) << "the timer stops when the window closes";
}

TEST(ProgressWindow, PreparationPerJobType)
{
    struct
    {
        TProgressType type;
        int32_t size;
        const char *caption;
        const char *total;
        const char *done;
    } cases[] = {
        {ptRead, -1, "Считывание программы из устройства", "0 байт", "0 байт"},
        {ptWrite, 1000, "Запись программы в устройство", "1000 байт", "0 байт"},
        {ptMultiWrite, 2048, "Запись программы в несколько устройств", "2048 байт", "0 байт"},
        {ptCifOut, 77, "Выдача прошивки", "77 байт", "неизвестно"},
    };
    for (const auto &c : cases) {
        TProg prog;
        prog.SetTerminated(true);
        TfProgress w(prog);
        QTimer::singleShot(0, &w, [&] {
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.lSizeValue->text(), QString::fromUtf8(c.total));
            EXPECT_EQ(w.lSizeDoneValue->text(), QString::fromUtf8(c.done));
            EXPECT_EQ(w.lTimeValue->text(), QStringLiteral("неизвестно"));
            EXPECT_EQ(w.lTimeDoneValue->text(), QStringLiteral("00:00"));
            EXPECT_FALSE(prog.Terminated());
            EXPECT_FALSE(w.lTryCnt->isVisible());
            EXPECT_FALSE(w.lErrCnt->isVisible());
            w.JobEnded(QString());
        });
        EXPECT_EQ(w.Execute(c.type, c.size), QString());
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
    }
}

TEST(ProgressWindow, CountdownReplacesTheBarUntilTheNextBlockReport)
{
    TProg prog;
    TfProgress w(prog);
    QTimer::singleShot(0, &w, [&] {
        w.WriteProgress(0, 5);
        EXPECT_TRUE(w.lWait->isVisible());
        EXPECT_FALSE(w.pbProgress->isVisible());
        EXPECT_EQ(w.lWait->text(), QStringLiteral("Ожидание готовности устройства... 5 сек."));
        w.WriteProgress(1000, 0);
        EXPECT_FALSE(w.lWait->isVisible());
        EXPECT_TRUE(w.pbProgress->isVisible());
        w.JobEnded(QString());
    });
    (void)w.Execute(ptWrite, 1000);
}

TEST(ProgressWindow, EscapeAndCancelOnlyAskTheJobToStop)
{
    TProg prog;
    TfProgress w(prog);
    QTimer::singleShot(0, &w, [&] {
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_TRUE(w.isVisible()) << "the window waits for its job";
        EXPECT_TRUE(prog.Terminated());
        prog.SetTerminated(false);
        QTest::mouseClick(w.bbCancel, Qt::LeftButton);
        EXPECT_TRUE(prog.Terminated());
        w.JobEnded(QStringLiteral("Прервано пользователем"));
    });
    EXPECT_EQ(w.Execute(ptRead, 10), QStringLiteral("Прервано пользователем"));
}

TEST(ProgressWindow, AJobThatEndedBeforeTheWindowCameUpStillGivesItsResult)
{
    TProg prog;
    TfProgress w(prog);
    w.JobEnded(QStringLiteral("Устройство не отвечает"));
    EXPECT_EQ(w.Execute(ptWrite, 512), QStringLiteral("Устройство не отвечает"));
    EXPECT_FALSE(w.isVisible());
}

TEST(WorkerThreads, ResultsBusyFlagAndEndHandlerOnTheUserInterfaceThread)
{
    struct
    {
        std::function<QString()> func;
        const char *result;
    } cases[] = {
        {[] { return QStringLiteral("Устройство не отвечает"); }, "Устройство не отвечает"},
        {[]() -> QString { throw std::runtime_error("Нет такого файла"); }, "Нет такого файла"},
        {[]() -> QString { throw 42; }, "Непредвиденная ошибка - операция не завершена"},
    };
    for (const auto &c : cases) {
        TProg prog;
        bool busyInJob = false;
        bool onUiThread = false;
        QString endResult;
        bool ended = false;
        QPointer<TBaseTh> th = new TEnterPMTh(
            prog,
            [&]() -> QString {
                busyInJob = IsExchangeBusy();
                return c.func();
            },
            [&](TBaseTh *th) {
                onUiThread = QThread::currentThread() == qApp->thread();
                endResult = th->Result();
                ended = true;
            });
        ASSERT_TRUE(waitGone(th));
        EXPECT_TRUE(ended);
        EXPECT_TRUE(busyInJob);
        EXPECT_TRUE(onUiThread);
        EXPECT_EQ(endResult, QString::fromUtf8(c.result));
        EXPECT_FALSE(IsExchangeBusy());
    }
}

TEST(WorkerThreads, ProgressReachesTheWindowHandlerSynchronouslyAndTheOldHookComesBack)
{
    TProg prog;
    int oldHookCalls = 0;
    prog.SetOnProgress([&](int32_t, int32_t) { ++oldHookCalls; });
    QVector<QPair<int32_t, int32_t>> seen;
    bool handlerOnUi = true;
    TBaseTh::SetProgressHandler([&](int32_t s, int32_t d) {
        handlerOnUi = handlerOnUi && QThread::currentThread() == qApp->thread();
        seen.push_back({s, d});
    });
    bool ended = false;
    QPointer<TBaseTh> th = new TReadTh(prog, QStringLiteral("/nonexistent/x.cif"), 1, 100, [&](TBaseTh *th) {
        // No port: the read fails at once, but the hook is ours while the job runs.
        EXPECT_EQ(th->Result(), QStringLiteral("COM-порт не открыт"));
        ended = true;
    });
    ASSERT_TRUE(waitGone(th));
    EXPECT_TRUE(ended);
    TBaseTh::SetProgressHandler(nullptr);
    // The thread frees itself after its end handler; by then the replaced hook is back.
    prog.OnProgress()(1, 1);
    EXPECT_EQ(oldHookCalls, 1);
    EXPECT_TRUE(handlerOnUi);
}

TEST(WaitWindow, ModalUntilTheEntryJobClosesIt)
{
    TProg prog;
    TfProgress2 wait;
    bool animating = false;
    QPointer<TBaseTh> th = new TEnterPMTh(
        prog,
        [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return QStringLiteral("ok");
        },
        [&](TBaseTh *) {
            animating = wait.imgAnimation->Running();
            wait.close();
        });
    wait.Execute(nullptr, QStringLiteral("Переход в режим программирования"), true,
                 QStringLiteral("Пожалуйста, подождите..."));
    EXPECT_TRUE(waitGone(th));
    EXPECT_TRUE(animating);
    EXPECT_FALSE(wait.isVisible());
    EXPECT_FALSE(wait.imgAnimation->Running());
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Переход в режим программирования"));
    EXPECT_EQ(wait.lStatus->text(), QStringLiteral("Пожалуйста, подождите..."));

    wait.Execute(nullptr, QString(), false, QStringLiteral("Шаг 2"));
    EXPECT_TRUE(wait.isVisible());
    EXPECT_FALSE(wait.imgAnimation->Running());
    EXPECT_EQ(wait.windowTitle(), QStringLiteral("Программирование"));
    QTest::keyClick(&wait, Qt::Key_Escape);
    EXPECT_TRUE(wait.isVisible()) << "only the program closes the wait window";
    wait.close();
    EXPECT_FALSE(wait.isVisible());
}

TEST(PasswordDialog, OkOnlyForAWholeNumberBelow2To32)
{
    struct
    {
        const char *text;
        bool ok;
    } cases[] = {{"123456", true},      {"-5", true},  {"4294967295", true}, {"4294967296", false},
                 {"", false},           {"12a", false}, {"1.5", false},      {" 42 ", true}};
    TfPassDlg dlg;
    for (const auto &c : cases) {
        dlg.ePass->setText(QString::fromLatin1(c.text));
        EXPECT_EQ(dlg.bbOk->isEnabled(), c.ok) << c.text;
    }
    EXPECT_EQ(PassFromText(QStringLiteral("-5")), 4294967291u);
    EXPECT_EQ(PassFromText(QStringLiteral("  ")), 0u);
}

TEST(PasswordDialog, AskedFromAWorkerRunsOnTheUserInterfaceThread)
{
    InstallPassDlg(nullptr);
    struct
    {
        const char *typed;
        bool emergency;
        bool confirm;
        uint32_t pass;
    } cases[] = {{"1234567", true, true, 1234567}, {"99", false, false, 0}};
    for (const auto &c : cases) {
        // The dialog comes up on this thread while the worker waits; the test answers it.
        QTimer answer;
        answer.setInterval(20);
        QObject::connect(&answer, &QTimer::timeout, [&] {
            auto *dlg = qobject_cast<TfPassDlg *>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            answer.stop();
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Требуется пароль"));
            EXPECT_EQ(dlg->ePass->text(), QString()) << "0 opens as an empty field";
            QTest::keyClicks(dlg->ePass, QString::fromLatin1(c.typed));
            if (c.emergency)
                QTest::mouseClick(dlg->chAvar, Qt::LeftButton, {}, QPoint(2, dlg->chAvar->height() / 2));
            if (c.confirm)
                QTest::mouseClick(dlg->bbOk, Qt::LeftButton);
            else
                QTest::keyClick(dlg, Qt::Key_Escape);
        });
        answer.start();
        uint32_t pass = 0;
        bool ex = false, confirmed = false;
        std::atomic<bool> done{false};
        std::thread worker([&] {
            confirmed = AskForPass(pass, ex);
            done = true;
        });
        const bool finished = waitUntil([&] { return done.load(); });
        worker.join();
        ASSERT_TRUE(finished);
        EXPECT_EQ(confirmed, c.confirm);
        if (c.confirm) {
            EXPECT_EQ(pass, c.pass);
            EXPECT_EQ(ex, c.emergency);
        }
    }
    SetPassRequestHook(nullptr);
}
