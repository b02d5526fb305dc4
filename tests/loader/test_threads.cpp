// The worker threads and the wait window, on the offscreen platform.
#include "uJobRun.h"
#include "uPassDlg.h"
#include "uPassRequest.h"
#include "uProgress2.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <stdexcept>
#include <thread>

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

TEST(WorkerThreads, AFailedJobPutsTheReplacedHookBack)
{
    TProg prog;
    int oldHookCalls = 0;
    prog.SetOnProgress([&](int32_t, int32_t) { ++oldHookCalls; });
    bool ended = false;
    QPointer<TBaseTh> th = new TReadTh(prog, QStringLiteral("/nonexistent/x.cif"), 1, 100, [&](TBaseTh *th) {
        // No port: the read fails at once, but the hook is ours while the job runs.
        EXPECT_EQ(th->Result(), QStringLiteral("COM-порт не открыт"));
        ended = true;
    });
    ASSERT_TRUE(waitGone(th));
    EXPECT_TRUE(ended);
    prog.OnProgress()(1, 1);
    EXPECT_EQ(oldHookCalls, 1);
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

TEST(WorkerThreads, MultiWriteGivesEveryDeviceAPassword)
{
    TSimLine l({QStringLiteral("--ids"), QStringLiteral("101,102,103"), QStringLiteral("--password"),
                QStringLiteral("4321")});
    TJobRun run(l.prog);
    TJournalRec job = writeJob(TestImage(700), 0, 4321); // one password for three devices
    QPointer<TBaseTh> th = new TMultiWriteTh(l.prog, job, {101, 102, 103}, 700, run.endHandler());
    EXPECT_EQ(run.window.Execute(ptMultiWrite, 700), QString());
    EXPECT_EQ(run.window.windowTitle(), QStringLiteral("Запись программы в несколько устройств"));
    EXPECT_TRUE(waitGone(th));
    EXPECT_EQ(l.sim.stat(QStringLiteral("programs")), 3);
}
