#pragma once
// A command-line program of the tree run as a user runs it: a separate process, its exit code and
// both outputs.
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class QProcess;

struct TRun
{
    int code = -1; // -1 when it did not finish or crashed
    QString out, err;
};

// programmer-cli: $ZRL_PROGRAMMER_CLI, else programmer/app/programmer-cli of the build tree.
QString cliPath();
// backup-cli of the build tree.
QString backupCliPath();

// Runs a program with its standard input at the null device (no terminal: nobody answers a prompt).
TRun runProgram(const QString &program, const QStringList &args, int timeoutMs = 60000,
                const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
TRun runCli(const QStringList &args, int timeoutMs = 60000,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
// Waits for a started process and collects what it printed (a test that talks to it first uses this).
TRun finishCli(QProcess &p, int timeoutMs = 120000);
