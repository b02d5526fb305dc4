// Actions and their queue: order, the hand-over of reports and completions to the user-interface
// thread, abort, exceptions, pings and shut-down with actions still waiting.
#include "uCommonActionQueue.h"
#include "uProto2N.h"
#include "uPtyPair.h"
#include "uWaitFor.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <mutex>

using namespace std::chrono_literals;

namespace {

// What happened, in order, from every thread.
struct TJournal
{
    std::mutex m;
    QStringList lines;
    void add(const QString &s)
    {
        std::lock_guard<std::mutex> g(m);
        lines << s;
    }
    QStringList get()
    {
        std::lock_guard<std::mutex> g(m);
        return lines;
    }
};

class TTestAction : public TAction
{
public:
    using TAction::TAction;
    using TAction::Execute;

    std::function<void(TTestAction &, TErrCode &)> body;
    std::atomic<int> *freed = nullptr;
    ~TTestAction() override
    {
        if (freed)
            ++*freed;
    }

protected:
    void Execute(TErrCode &Result) override
    {
        if (body)
            body(*this, Result);
    }
};

struct TRecordingDialogs : IActionDialogs
{
    QStringList warnings;
    int AskUstSwitch() override { return 0; }
    void ShowSwitchChange(const QString &) override {}
    bool AskYesNo(const QString &) override { return false; }
    void ShowWarning(const QString &Title, const QString &Text) override { warnings << Title + QLatin1Char('|') + Text; }
};

class ActionQueue : public ::testing::Test
{
protected:
    std::unique_ptr<TTestAction> make(const QString &name, TJournal &j, bool withProgress = false)
    {
        auto a = std::make_unique<TTestAction>([&j, name](TAction *, const TErrCode &e) {
            j.add(name + QStringLiteral(" complete ") + QString::number(e.fCode) +
                  (QThread::currentThread() == qApp->thread() ? QStringLiteral(" ui") : QStringLiteral(" worker")));
        });
        a->SetProto(&proto);
        a->body = [&j, name](TTestAction &self, TErrCode &) {
            j.add(name + QStringLiteral(" runs"));
            self.DoProgress(50, name, false);
        };
        if (withProgress)
            a->SetOnProgress([&j](const TProgressInfo &pi, bool &) {
                j.add(QStringLiteral("progress ") + pi.Text +
                      (QThread::currentThread() == qApp->thread() ? QStringLiteral(" ui") : QStringLiteral(" worker")));
            });
        return a;
    }

    TProto20 proto; // no channel: nothing to open
};

} // namespace

TEST_F(ActionQueue, RunsInOrderAndHandsReportsAndCompletionsToTheUiThread)
{
    TJournal j;
    TActionQueue q;
    q.Push(make(QStringLiteral("A"), j, true));
    q.Push(make(QStringLiteral("B"), j, false));
    ASSERT_TRUE(WaitFor([&] { return j.get().size() == 5; })) << j.get().join(QLatin1Char(';')).toStdString();
    EXPECT_EQ(j.get(), (QStringList{QStringLiteral("A runs"), QStringLiteral("progress A ui"),
                                    QStringLiteral("A complete 0 ui"), QStringLiteral("B runs"),
                                    QStringLiteral("B complete 0 ui")}));
}

TEST_F(ActionQueue, AbortExceptionAndCompletionFailure)
{
    TJournal j;
    TRecordingDialogs dialogs;
    TActionQueue q;
    q.SetDialogs(&dialogs);

    auto aborted = make(QStringLiteral("abort"), j);
    aborted->SetOnProgress([](const TProgressInfo &, bool &abort) { abort = true; });
    aborted->body = [&j](TTestAction &self, TErrCode &) {
        self.DoProgress(1, QStringLiteral("x"), false);
        j.add(QStringLiteral("not reached"));
    };
    auto failing = make(QStringLiteral("throw"), j);
    failing->body = [](TTestAction &, TErrCode &) { throw std::runtime_error("сбой"); };
    auto badCompletion = std::make_unique<TTestAction>([](TAction *, const TErrCode &) { throw std::runtime_error("boom"); });
    badCompletion->SetProto(&proto);
    q.Push(std::move(aborted));
    q.Push(std::move(failing));
    q.Push(std::move(badCompletion));
    q.Push(make(QStringLiteral("after"), j));

    ASSERT_TRUE(WaitFor([&] { return j.get().contains(QStringLiteral("after complete 0 ui")); }));
    EXPECT_EQ(j.get(), (QStringList{QStringLiteral("abort complete -7 ui"), QStringLiteral("throw complete -3 ui"),
                                    QStringLiteral("after runs"), QStringLiteral("after complete 0 ui")}));
    EXPECT_EQ(dialogs.warnings, QStringList{QStringLiteral("Предупреждение|<TActionQueue.DoActionComplete> boom")});
}

TEST_F(ActionQueue, PingIsDroppedWhileSomethingWaits)
{
    std::atomic<bool> release{false};
    std::atomic<int> pingsFreed{0};
    TActionQueue q;
    auto blocker = std::make_unique<TTestAction>();
    blocker->SetProto(&proto);
    blocker->body = [&](TTestAction &, TErrCode &) {
        while (!release)
            QThread::msleep(1);
    };
    q.Push(std::move(blocker));
    ASSERT_TRUE(WaitFor([&] { return q.WaitingCount() == 0; })); // the blocker is running

    q.Push(std::make_unique<TActionPing>()); // nothing waits: queued
    EXPECT_EQ(q.WaitingCount(), 1);
    q.Push(std::make_unique<TActionPing>()); // dropped
    auto other = std::make_unique<TTestAction>();
    other->freed = &pingsFreed; // counts the frees of this one action
    q.Push(std::move(other));
    EXPECT_EQ(q.WaitingCount(), 2);
    release = true;
    ASSERT_TRUE(WaitFor([&] { return q.WaitingCount() == 0 && pingsFreed == 1; }));
}

// Destroying the queue while an action runs and others wait: the running one is stopped at its next
// report (the user-interface thread is busy destroying and serves nothing), the waiting ones are freed
// without running, and no completion is called.
TEST_F(ActionQueue, DestructionStopsTheRunningActionAndFreesTheWaiting)
{
    TJournal j;
    std::atomic<int> freed{0};
    std::atomic<bool> running{false};
    auto q = std::make_unique<TActionQueue>();
    auto endless = make(QStringLiteral("endless"), j, true);
    endless->freed = &freed;
    endless->body = [&](TTestAction &self, TErrCode &) {
        running = true;
        for (;;)
            self.DoProgress(0, QString(), false);
    };
    q->Push(std::move(endless));
    for (int i = 0; i < 3; ++i) {
        auto w = make(QStringLiteral("waiting"), j);
        w->freed = &freed;
        q->Push(std::move(w));
    }
    ASSERT_TRUE(WaitFor([&] { return running.load(); }));
    q.reset();
    EXPECT_EQ(freed, 4);
    for (const QString &line : j.get())
        EXPECT_EQ(line, QStringLiteral("progress  ui")); // reports only: no completion, no waiting action ran
}

TEST(Action, ProgressCountersAndReSpreading)
{
    TProto20 proto;
    TTestAction a;
    a.SetProto(&proto);
    QList<int> totals;
    a.SetOnProgress([&](const TProgressInfo &pi, bool &) { totals << pi.Total; });
    a.TotalProgress() = {0, 1, 3};
    for (int i = 0; i < 4; ++i) // the fourth is a step the estimate left out: it stays at the end
        a.DoProgress(0, {}, true);
    a.DoProgress(-1, QStringLiteral("ошибка"), false); // a line does not move the total
    EXPECT_EQ(totals, (QList<int>{33, 67, 100, 100, 100}));
    EXPECT_FLOAT_EQ(a.TotalProgress().prCurIdx, 3.0f);
    EXPECT_EQ(a.ProgressInfo().Progress, -1);
    EXPECT_EQ(a.ProgressInfo().Text, QStringLiteral("ошибка"));

    struct
    {
        TTotalProgress before;
        int32_t x;
        float step;
    } rows[] = {
        {{4, 1, 1600}, 1500, 1596.0f / 1500},
        {{100, 2, 1600}, 10, 1500.0f / 2 / 10}, // the remaining positions are counted in steps of the old size
        {{10, 0, 110}, 50, 2.0f},               // a step of 0 counts as 1
        {{1600, 1, 1600}, 5, 1.0f},             // nothing left: the step stays 1
        {{4, 3, 1600}, 0, 3.0f},                // no further steps: unchanged
    };
    for (const auto &r : rows) {
        a.TotalProgress() = r.before;
        a.ReSpreadProgress(r.x);
        EXPECT_FLOAT_EQ(a.TotalProgress().prCurStep, r.step) << r.x;
    }

    // Without a progress event nothing moves.
    TTestAction quiet;
    quiet.TotalProgress() = {0, 1, 10};
    quiet.DoProgress(0, {}, true);
    EXPECT_EQ(quiet.TotalProgress().prCurIdx, 0);
}

TEST(Action, ErrorTextsProtocolsAndSubActions)
{
    TTestAction bare;
    EXPECT_EQ(bare.ErrToStr(TErrCode::Refusal(21)), QStringLiteral("Ошибка протокола 21"));
    EXPECT_EQ(bare.ErrToStr(TErrCode::Code(TErrCode::errAborted)), QStringLiteral("Прервано пользователем"));
    EXPECT_EQ(bare.Execute().fData.toString(), QStringLiteral("Не задан протокол"));
    EXPECT_TRUE(TAction::NowTimeToStr().contains(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"))));

    TPtyPair pty;
    TComCanal canal(pty.slavePath());
    TProto20 proto(&canal);
    proto.GetPass().Pass = {740219, 5803};
    TTestAction a;
    a.SetProto(&proto);
    a.SetID(4242);
    EXPECT_EQ(a.ErrToStr(TErrCode::Refusal(21)), QStringLiteral("Данные не приняты"));

    a.SetHandledProto<TProto2N>();
    ASSERT_NE(a.Proto(), &proto);
    EXPECT_TRUE(a.HandledProto());
    EXPECT_EQ(a.Proto()->Name(), QStringLiteral("Протокол \"2-Н\""));
    EXPECT_EQ(a.Proto()->Canal(), &canal);
    EXPECT_EQ(a.Proto()->GetPass().Pass, proto.GetPass().Pass);

    auto sub = a.CreateSubAction<TTestAction>();
    EXPECT_EQ(sub->Proto(), a.Proto());
    EXPECT_FALSE(sub->HandledProto()); // shared, freed by its owner only
    EXPECT_EQ(sub->ID(), 4242u);
    a.SetProto(&proto);
    EXPECT_FALSE(a.HandledProto());
}

// A ping over a real line. The keep-alive mode pings an open channel; a closed one is opened for the
// ping and closed again (closing clears the port's buffers, so only the open case shows the byte).
TEST(Action, PingSendsOneZeroByte)
{
    TPtyPair pty;
    TComCanal canal(pty.slavePath());
    TProto20 proto(&canal);
    TActionPing ping;
    ping.SetProto(&proto);
    ASSERT_TRUE(canal.Open().IsOk());
    const TErrCode e = ping.Execute();
    EXPECT_TRUE(e.IsOk()) << proto.ErrToStrEx(e).toStdString();
    EXPECT_EQ(pty.receive(2, 300ms), QByteArray(1, '\0'));
    EXPECT_TRUE(canal.IsOpened());

    canal.Close();
    EXPECT_TRUE(ping.Execute().IsOk());
    EXPECT_FALSE(canal.IsOpened());
}

TEST(Action, AbortEndsWithMinus7AndClosesTheChannelItOpened)
{
    TPtyPair pty;
    TComCanal canal(pty.slavePath());
    TProto20 proto(&canal);
    TErrCode seen{99, {}};
    TTestAction a([&](TAction *, const TErrCode &e) { seen = e; });
    a.SetProto(&proto);
    a.SetOnProgress([](const TProgressInfo &, bool &abort) { abort = true; });
    bool openInside = false;
    a.body = [&](TTestAction &self, TErrCode &) {
        openInside = canal.IsOpened();
        self.DoProgress(0, QStringLiteral("шаг"), true);
    };
    EXPECT_EQ(a.Execute().fCode, -7);
    EXPECT_EQ(seen.fCode, -7); // run outside a queue, the action calls its own completion
    EXPECT_TRUE(openInside);
    EXPECT_FALSE(canal.IsOpened());
}
