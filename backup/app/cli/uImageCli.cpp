#include "uImageCli.h"

#include "uActions.h"
#include "uCommonActionQueue.h"
#include "uCommonEntityTree.h"
#include "uProgressLines.h"
#include "uCliRunner.h"
#include "uCommonDevice.h"
#include "uReadImage.h"
#include "uTypeTable.h"
#include "uWriteImage.h"

#include <QEventLoop>

#include <cstdio>
#include <unistd.h>

namespace {

bool interactive() { return ::isatty(STDIN_FILENO) == 1; }

QString readAnswer()
{
    char buf[256];
    if (!std::fgets(buf, sizeof buf, stdin))
        return {};
    return QString::fromLocal8Bit(buf).trimmed();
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

TImageCli::TImageCli(TProto20 &Proto, QTextStream &Out, QTextStream &Err, uint64_t ID)
    : fProto(Proto), fOut(Out), fErr(Err), fID(ID)
{
}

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

void TImageCli::closePercent()
{
    if (fPercentOpen && ::isatty(STDERR_FILENO) == 1)
        fErr << '\n' << Qt::flush;
    fPercentOpen = false;
}

void TImageCli::Line(const QString &Text)
{
    closePercent();
    fErr << Text << Qt::endl;
}

void TImageCli::Result(const QString &Text)
{
    closePercent();
    fOut << Text << Qt::endl;
}

TImageCli::TRun TImageCli::Run(const TMake &Make, TXmlTree *Tree, std::optional<int> Switch,
                               const std::function<void(TAction *)> &OnDone)
{
    TConsoleDialogs dialogs(fErr, Switch);
    TRun run;
    const bool tty = ::isatty(STDERR_FILENO) == 1;
    auto dev = CreateDeviceForProto(&fProto);
    if (!dev) {
        run.result = TErrCode::Text(QStringLiteral("Протокол не поддерживается"));
        return run;
    }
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
                    fErr << '\r' << l.Text << Qt::flush;
                else
                    fErr << l.Text << Qt::endl;
                fPercentOpen = true;
            } else {
                closePercent();
            }
        }
        Abort = CliInterrupted();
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
    return Finish(okSave, run, File, [&] {
        QString err;
        return tree.SaveToFile(File, err) ? QString() : err; // the error names the file
    });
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
    return Finish(okRestore, run, File, {});
}

int TImageCli::HiddenAll()
{
    QString list;
    const TRun run = Run([](TCompleteEvent done) { return std::make_unique<TActionGetFullHiddenInfo>(std::move(done)); },
                         nullptr, std::nullopt,
                         [&list](TAction *a) { list = static_cast<TActionGetFullHiddenInfo *>(a)->List(); });
    if (!run.result.IsOk())
        return Finish(okHidden, run, {}, {});
    // The entries are the result; the log lines showed them as they came.
    // Entries come in order from the first, as "hidden INDEX" prints them.
    const QStringList entries = list.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < entries.size(); ++i)
        Result(QStringLiteral("%1: %2").arg(600 + i).arg(entries[i]));
    return outcome::exSuccess;
}

int TImageCli::Finish(TOperationKind Kind, const TRun &Run, const QString &File,
                      const std::function<QString()> &SaveImage)
{
    const TErrCode &err = Run.result;
    const TCompletion c = CompleteOperation(Kind, err, err.IsOk() ? QString() : fProto.ErrToStrEx(err), Run.errors,
                                            File, SaveImage);
    // What the device did is the result; a failure goes where the other complaints go.
    const bool result = c.ExitCode == outcome::exSuccess || c.ExitCode == outcome::exPartial;
    const auto print = [&](const QString &Text) { result ? Result(Text) : Line(Text); };
    print(outcome::Separator);
    for (const QString &line : c.Lines)
        print(line);
    // The window's box repeats the partial restore's one line; a terminal shows it once. Every other
    // outcome closes with its own line, even where it reads like the error above it.
    if (c.ExitCode != outcome::exPartial)
        print(c.Info);
    return c.ExitCode;
}
