#include "uImageCli.h"

#include "uActions.h"
#include "uCommonActionQueue.h"
#include "uCommonEntityTree.h"
#include "uDev624K.h"
#include "uProgressLines.h"
#include "uProto2N.h"
#include "uReadImage.h"
#include "uWriteImage.h"

#include <QEventLoop>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <typeinfo>
#include <unistd.h>

namespace {

std::atomic<bool> gInterrupted{false};

void onInterrupt(int) { gInterrupted = true; }

// Ctrl+C asks the running action to stop at its next report, as "Прервать" does in the window.
class TInterruptGuard
{
public:
    TInterruptGuard()
    {
        gInterrupted = false;
        struct sigaction sa = {};
        sa.sa_handler = onInterrupt;
        sigemptyset(&sa.sa_mask);
        sigaction(SIGINT, &sa, &fOld);
    }
    ~TInterruptGuard() { sigaction(SIGINT, &fOld, nullptr); }

private:
    struct sigaction fOld = {};
};

bool interactive() { return ::isatty(STDIN_FILENO) == 1; }

QString readAnswer()
{
    char buf[256];
    if (!std::fgets(buf, sizeof buf, stdin))
        return {};
    return QString::fromLocal8Bit(buf).trimmed();
}

std::unique_ptr<TDevice> deviceFor(const TProto20 &proto)
{
    if (dynamic_cast<const TProto2N *>(&proto))
        return std::make_unique<TDev624K1E>(true);
    if (typeid(proto) == typeid(TProto20bd))
        return std::make_unique<TDev624K1M>(true);
    return std::make_unique<TDev624K>(true);
}

} // namespace

TConsoleDialogs::TConsoleDialogs(QTextStream &Out, std::optional<int> SwitchAnswer) : fOut(Out), fSwitch(SwitchAnswer)
{
}

int TConsoleDialogs::AskUstSwitch()
{
    if (fSwitch)
        return *fSwitch;
    if (!interactive())
        return 0; // no one to ask: as if the switch were not used
    fOut << QStringLiteral("Укажите текущее положение тумблера \"Юстировка\".") << Qt::endl
         << QStringLiteral("Если тумблер отсутствует или не используется, нажмите \"Отмена\".") << Qt::endl
         << QStringLiteral("[1/2/Отмена]: ") << Qt::flush;
    const QString a = readAnswer();
    return a == QLatin1String("1") ? 1 : a == QLatin1String("2") ? 2 : 0;
}

void TConsoleDialogs::ShowSwitchChange(const QString &Text)
{
    fOut << Text << Qt::endl;
    if (interactive()) {
        fOut << QStringLiteral("[Enter] ") << Qt::flush;
        (void)readAnswer();
    }
}

bool TConsoleDialogs::AskYesNo(const QString &Text)
{
    fOut << Text << Qt::endl;
    if (!interactive())
        return false;
    fOut << QStringLiteral("[y/N]: ") << Qt::flush;
    const QString a = readAnswer().toLower();
    return a == QLatin1String("y") || a == QStringLiteral("д");
}

void TConsoleDialogs::ShowWarning(const QString &Title, const QString &Text)
{
    fOut << Title << QStringLiteral(": ") << Text << Qt::endl;
}

TImageCli::TImageCli(TProto20 &Proto, QTextStream &Out, uint64_t ID) : fProto(Proto), fOut(Out), fID(ID) {}

bool TImageCli::ParseSwitch(const QString &Text, std::optional<int> &Switch)
{
    if (Text == QLatin1String("1") || Text == QLatin1String("2")) {
        Switch = Text.toInt();
        return true;
    }
    if (Text == QLatin1String("none")) {
        Switch = 0;
        return true;
    }
    return false;
}

void TImageCli::Line(const QString &Text)
{
    if (fPercentOpen && ::isatty(STDOUT_FILENO) == 1)
        fOut << '\n';
    fPercentOpen = false;
    fOut << Text << Qt::endl;
}

TImageCli::TRun TImageCli::Run(const TMake &Make, TXmlTree *Tree, std::optional<int> Switch,
                               const std::function<void(TAction *)> &OnDone)
{
    TInterruptGuard guard;
    TConsoleDialogs dialogs(fOut, Switch);
    TRun run;
    const bool tty = ::isatty(STDOUT_FILENO) == 1;
    auto dev = deviceFor(fProto);
    const TPassRec pass = fProto.GetPass(); // setting the protocol hands it the device's passwords
    dev->SetPass(pass.Admin());
    dev->SetPassU(pass.Calib());
    dev->SetProto(&fProto);
    dev->SetID(fID);
    dev->SetXmlTree(Tree);
    dev->SetDialogs(&dialogs);
    dev->SetOnProgress([&](const TProgressInfo &Info, bool &Abort) {
        for (const TProgressLine &l : ProgressLines(Info)) {
            if (l.Kind == TProgressLine::plText) {
                Line(l.Text);
                run.errors += l.IsError ? 1 : 0;
            } else if (l.Kind == TProgressLine::plPercent) {
                // A terminal shows one percentage line that the next one overwrites.
                if (tty)
                    fOut << '\r' << l.Text << Qt::flush;
                else
                    fOut << l.Text << Qt::endl;
                fPercentOpen = true;
            } else if (fPercentOpen) {
                if (tty)
                    fOut << '\n' << Qt::flush;
                fPercentOpen = false;
            }
        }
        Abort = gInterrupted.load();
    });

    // The outcome comes through the completion, in this thread, as in the window.
    QEventLoop loop;
    bool done = false;
    const TErrCode queued = dev->DoAction(Make([&](TAction *a, const TErrCode &e) {
        run.result = e;
        if (OnDone)
            OnDone(a);
        done = true;
        loop.quit();
    }));
    if (!queued.IsOk()) {
        run.result = queued;
        return run;
    }
    if (!done)
        loop.exec();
    return run;
}

int TImageCli::Save(const QString &File, bool SupressErrors, std::optional<int> Switch)
{
    TXmlTree tree;
    const TRun run = Run(
        [&](TCompleteEvent done) {
            auto a = std::make_unique<TActionReadImage>(std::move(done));
            a->Flags().SupressErrors = SupressErrors;
            return a;
        },
        &tree, Switch);
    if (!run.result.IsOk())
        return Finish(run.result);
    Line(outcome::Separator);
    QString err;
    if (!tree.SaveToFile(File, err)) {
        Line(outcome::NotSaved + QStringLiteral(":"));
        Line(err);
        Line(outcome::Failed);
        return outcome::exNotSaved;
    }
    Line(outcome::Saved + QStringLiteral(":"));
    Line(File);
    Line(outcome::Success);
    return outcome::exSuccess;
}

int TImageCli::Restore(const QString &File, std::optional<int> Switch)
{
    TXmlTree tree;
    QString err;
    if (!tree.LoadFromFile(File, err)) {
        Line(err);
        Line(outcome::Failed);
        return outcome::exFailed;
    }
    const TRun run = Run([](TCompleteEvent done) { return std::make_unique<TActionWriteImage>(std::move(done)); },
                         &tree, Switch);
    if (!run.result.IsOk())
        return Finish(run.result);
    Line(outcome::Separator);
    if (run.errors > 0) {
        Line(outcome::Partial);
        return outcome::exPartial;
    }
    Line(outcome::Restored);
    Line(outcome::Success);
    return outcome::exSuccess;
}

int TImageCli::HiddenAll()
{
    const TRun run = Run([](TCompleteEvent done) { return std::make_unique<TActionGetFullHiddenInfo>(std::move(done)); },
                         nullptr, std::nullopt);
    if (!run.result.IsOk())
        return Finish(run.result);
    Line(outcome::Separator);
    Line(outcome::Success);
    return outcome::exSuccess;
}

int TImageCli::Finish(const TErrCode &Result)
{
    Line(outcome::Separator);
    Line(fProto.ErrToStrEx(Result));
    const bool aborted = Result.fCode == TErrCode::errAborted;
    Line(aborted ? outcome::Aborted : outcome::Failed);
    return aborted ? outcome::exAborted : outcome::exFailed;
}
