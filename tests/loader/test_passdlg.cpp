// The password request dialog, asked from the user-interface thread and from a worker.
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
        const bool finished = WaitFor([&] { return done.load(); });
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

TEST(PasswordDialog, CancelledDuringAWriteEndsItWithTheDevicesText)
{
    TSimLine l({QStringLiteral("--password"), QStringLiteral("4321")});
    TJobRun run(l.prog);
    InstallPassDlg(&run.window);
    int opened = 0;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto *dlg = qobject_cast<TfPassDlg *>(QApplication::activeModalWidget())) {
            ++opened;
            QTest::mouseClick(dlg->bbCancel, Qt::LeftButton);
        }
    });
    answer.start();
    QPointer<TBaseTh> th = new TWriteTh(l.prog, writeJob(TestImage(600), 12345), 600, run.endHandler());
    EXPECT_EQ(run.window.Execute(ptWrite, 600), QStringLiteral("Требуется пароль"));
    EXPECT_TRUE(waitGone(th));
    EXPECT_EQ(opened, 1);
    SetPassRequestHook(nullptr);
}
