// The progress window: its preparation, its handlers, its timer and cancel, on the offscreen platform.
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


TEST(ProgressWindow, WriteOfAThousandBytes)
{
    TSimLine l({});
    TJobRun run(l.prog);
    QPointer<TBaseTh> th = new TWriteTh(l.prog, writeJob(TestImage(1000), 12345), 1000, run.endHandler());
    EXPECT_EQ(run.window.Execute(ptWrite, 1000), QString());
    ASSERT_EQ(run.seen.size(), 3);
    const char *done[] = {"0 байт", "512 байт", "1024 байт"};
    const char *left[] = {"1000 байт", "488 байт", "0 байт"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(run.seen[i].doneLabel, QString::fromUtf8(done[i]));
        EXPECT_EQ(run.seen[i].leftLabel, QString::fromUtf8(left[i]));
        EXPECT_TRUE(run.seen[i].onUiThread);
    }
    EXPECT_EQ(run.window.lSizeValue->text(), QStringLiteral("1000 байт"));
    EXPECT_EQ(run.window.pbProgress->value(), 1000) << "three steps of 512, held at the maximum";
    EXPECT_TRUE(waitGone(th));
    EXPECT_EQ(l.sim.stat(QStringLiteral("programs")), 1);
}

TEST(ProgressWindow, LockedDeviceCountsDownThenTheBarComesBack)
{
    TSimLine l({QStringLiteral("--password"), QStringLiteral("4321"), QStringLiteral("--locked-for"),
                QStringLiteral("3")});
    TJobRun run(l.prog);
    QPointer<TBaseTh> th = new TWriteTh(l.prog, writeJob(TestImage(600), 12345, 4321), 600, run.endHandler());
    EXPECT_EQ(run.window.Execute(ptWrite, 600), QString());
    EXPECT_TRUE(waitGone(th));
    int countdown = 0;
    bool barBack = false;
    for (const auto &s : run.seen) {
        if (s.size == 0 && s.done > 0) {
            ++countdown;
            EXPECT_TRUE(s.waitShown);
            EXPECT_FALSE(s.barShown);
            EXPECT_EQ(s.waitLabel, QStringLiteral("Ожидание готовности устройства... %1 сек.").arg(s.done));
        } else if (s.size == 600 && countdown > 0) {
            barBack = barBack || (s.barShown && !s.waitShown);
        }
    }
    EXPECT_GE(countdown, 1);
    EXPECT_TRUE(barBack);
}

TEST(ProgressWindow, CancelDuringAWriteEndsTheJobAndClosesTheWindow)
{
    TSimLine l({});
    TJobRun run(l.prog);
    run.onReport = [&](const TJobRun::TSeen &s) {
        if (s.done == 512)
            QTest::mouseClick(run.window.bbCancel, Qt::LeftButton);
    };
    QPointer<TBaseTh> th = new TWriteTh(l.prog, writeJob(TestImage(20000), 12345), 20000, run.endHandler());
    EXPECT_EQ(run.window.Execute(ptWrite, 20000), QStringLiteral("Прервано пользователем"));
    EXPECT_FALSE(run.window.isVisible());
    EXPECT_TRUE(waitGone(th));
    EXPECT_EQ(l.sim.stat(QStringLiteral("blocks")), 1);
}

TEST(ProgressWindow, ReadOfTheWholeProgramLearnsItsSize)
{
    QTemporaryDir dir;
    ASSERT_TRUE(WriteFileBytes(dir.filePath(QStringLiteral("p")), TestImage(3000, QByteArray(".CiF"))));
    TSimLine l({QStringLiteral("--program"), dir.filePath(QStringLiteral("p"))});
    TJobRun run(l.prog);
    const QString out = dir.filePath(QStringLiteral("read.cif"));
    QPointer<TBaseTh> th = new TReadTh(l.prog, out, 12345, -1, run.endHandler());
    EXPECT_EQ(run.window.Execute(ptRead, -1), QString());
    EXPECT_TRUE(waitGone(th));
    ASSERT_FALSE(run.seen.isEmpty());
    EXPECT_EQ(run.seen.first().leftLabel, QStringLiteral("0 байт")) << "size -1 shows as 0";
    EXPECT_EQ(run.window.lSizeValue->text(), QStringLiteral("3000 байт"));
    EXPECT_EQ(run.window.pbProgress->maximum(), 3000);
    EXPECT_EQ(run.seen.last().leftLabel, QStringLiteral("0 байт"));
    EXPECT_EQ(ReadFileBytes(out), TestImage(3000, QByteArray(".CiF")));
}
