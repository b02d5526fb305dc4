#pragma once
// The three-step window on a real line: devsim's dispenser in programming mode, the programmer's side
// of the line, and a main window's part played by the test (its write is the loader's real write; its
// warnings are kept for the test to read).
#include "uBackupDlg2.h"
#include "uBackupHost.h"
#include "uDevsim.h"
#include "uDispenserState.h"
#include "uProgrammerLine.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TTestMainWindow : public IBackupDlgHost {
public:
    explicit TTestMainWindow(TProgrammerLine &ALine) : fLine(ALine) {}
    QString LeaveProgramMode() override { return fLine.Host.LeaveProgramMode(); }
    void ClosePort() override { fLine.Host.ClosePort(); }
    void ReopenPort() override { fLine.Host.ReopenPort(); }
    QString EnterProgramMode() override { return fLine.Host.EnterProgramMode(); }
    QString FirmwareFile() const override { return Firmware; }
    QString IdText() const override { return Id; }
    QString PortName() const override { return fLine.Port.Port(); }
    QString LogDir() const override { return Logs; }
    bool WriteCif(QString &AErr, bool &ALoader) override;
    void ShowWarning(const QString &AText) override { Warnings << AText; }

    QString Firmware, Id, Logs;
    QStringList Warnings;
    int Writes = 0;

private:
    TProgrammerLine &fLine;
};

class TWindowRig {
public:
    // ProgramDir: where the window finds the utility.
    explicit TWindowRig(const QString &AProgramDir = ProgramDir());
    ~TWindowRig();

    // Empty when the device is up, in programming mode, and the window built.
    QString Error() const { return fError; }
    // Opens the window; Scenario runs while it is open (shown), and the window closes when it returns
    // unless it closed already. The result of Execute.
    bool Run(const std::function<void()> &Scenario);
    // Clicks a button as a user does and waits until the step has left the state it had, or the time
    // runs out; the step's state afterwards.
    static void Click(QWidget *AButton);
    TfrState RunStep(TfrStep *AStep);
    QStringList LogLines() const;

    TNoSwitchAnswer SwitchAnswer;
    QTemporaryDir Dir;
    TDevsim Sim;
    TProgrammerLine Line;
    TTestMainWindow Main{Line};
    std::unique_ptr<TfbackupDlg2> Dlg;

private:
    QString fError;
};

// Runs a step as a user does (its button) and waits until it has ended; its state afterwards.
TfrState RunStep(TfbackupDlg2 &ADlg, TfrStep *AStep);

// The pid of a running utility started by this process (0 when none).
qint64 RunningUtilityPid();
