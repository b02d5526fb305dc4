#pragma once
// The image operations of backup-cli: save, restore and the full hidden listing, run as the window
// runs them (the real actions on the device's queue), with the window's log lines and exit codes.
// The log lines and questions go to the error stream, the outcome of a finished operation to the
// output stream, a failure's outcome to the error stream.

#include "uActionDialogs.h"
#include "uCompletion.h"
#include "uCommonActions.h"
#include "uProto20.h"

#include <QTextStream>

#include <optional>

class TXmlTree;

// The switch question from --switch, the rest from the terminal when there is one.
class TConsoleDialogs : public IActionDialogs
{
public:
    // Out: where the questions and messages go (the error stream).
    TConsoleDialogs(QTextStream &Out, std::optional<int> SwitchAnswer);
    int AskUstSwitch() override;
    void ShowSwitchChange(const QString &Text) override;
    bool AskYesNo(const QString &Text) override;
    void ShowWarning(const QString &Title, const QString &Text) override;

private:
    QTextStream &fOut;
    std::optional<int> fSwitch;
};

class TImageCli
{
public:
    // Proto is the command line's protocol object on its open channel.
    TImageCli(TProto20 &Proto, QTextStream &Out, QTextStream &Err, uint64_t ID);

    // The exit codes of the utility: 0 success, 1 partial restore, 2 aborted, 3 failure, 4 not saved.
    int Save(const QString &File, bool SupressErrors, std::optional<int> Switch);
    int Restore(const QString &File, std::optional<int> Switch);
    int HiddenAll();

    // "1", "2" or "none"; nullopt and false for anything else.
    static bool ParseSwitch(const QString &Text, std::optional<int> &Switch);

private:
    struct TRun
    {
        TErrCode result;
        int errors = 0;
    };
    using TMake = std::function<std::unique_ptr<TAction>(TCompleteEvent Done)>;
    TRun Run(const TMake &Make, TXmlTree *Tree, std::optional<int> Switch,
             const std::function<void(TAction *)> &OnDone = {});
    // A log line of the operation, on the error stream.
    void Line(const QString &Text);
    // The outcome of a finished operation, on the output stream.
    void Result(const QString &Text);
    // The closing lines the window logs, after a separator: on the output for what the device did, on the
    // error stream for a failure; returns the exit code. SaveImage writes the image of a save that succeeded.
    int Finish(TOperationKind Kind, const TRun &Run, const QString &File, const std::function<QString()> &SaveImage);
    void closePercent();

    TProto20 &fProto;
    QTextStream &fOut;
    QTextStream &fErr;
    uint64_t fID;
    bool fPercentOpen = false;
};
