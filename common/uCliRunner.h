#pragma once
// The command loop both service command lines share: what a front decides is only which words it
// takes and what each command does; help, version, exit codes, the checks before the device, Ctrl+C,
// the log's first lines and the closing summary are the same for both.
//
// Streams: results on standard output; progress, warnings, errors and the summary on standard error.

#include "uCliArgs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Exit codes of both command lines. backup-cli's image commands add their own between 1 and 4
// (1 partial restore, 3 failure, 4 image not saved).
namespace clix {
constexpr int Ok = 0;
constexpr int Failed = 1;
constexpr int Aborted = 2; // Ctrl+C
constexpr int Usage = 64;  // a command line not understood, a bad option value, no command
} // namespace clix

// The outcome of one step: an exit code and, for a failure, the text for standard error.
struct TCliStep
{
    int exitCode = clix::Ok;
    QString error;
    static TCliStep Ok() { return {}; }
    static TCliStep Fail(const QString &text, int code = clix::Failed) { return {code, text}; }
    static TCliStep Usage(const QString &text) { return {clix::Usage, text}; }
    bool ok() const { return exitCode == clix::Ok; }
};

struct TCliProgram
{
    QString name;     // "programmer-cli"
    QString synopsis; // after the name in "usage: "
    QVector<TCliOptionSpec> global;
    QVector<TCliCommandSpec> commands;
};

class TCliFront
{
public:
    virtual ~TCliFront() = default;
    // The global options (values already of their kind). A Usage step for a combination not allowed.
    [[nodiscard]] virtual TCliStep SetUp(const QMap<QString, QString> &Global) = 0;
    // What a call needs that can be checked before the device is touched (a file to send, a folder to
    // write into). Runs for every call before Open.
    [[nodiscard]] virtual TCliStep Check(const TCliCall &) { return TCliStep::Ok(); }
    // The log's first lines; called before anything is logged.
    virtual void SetLogBanner(const QString &Banner) = 0;
    // The --log folder cannot be written: the run goes on without the exchange log.
    virtual void DisableLog() = 0;
    [[nodiscard]] virtual TCliStep Open() = 0;
    [[nodiscard]] virtual TCliStep Execute(const TCliCall &Call) = 0;
    virtual void Close() {}
    virtual QString LogFile() const = 0;
};

// A front's commands as rows: the words of each command and the member that runs it.
template <class TFront, class TResult>
struct TCliRow
{
    TCliCommandSpec spec;
    TResult (TFront::*run)(const TCliCall &);
};

template <class TFront, class TResult, size_t N>
void AddCliRows(TFront *Front, const TCliRow<TFront, TResult> (&Rows)[N], TCliProgram &Program,
                QMap<QString, std::function<TResult(const TCliCall &)>> &Handlers)
{
    for (const auto &r : Rows) {
        Program.commands << r.spec;
        Handlers.insert(r.spec.name, [Front, m = r.run](const TCliCall &c) { return (Front->*m)(c); });
    }
}

// Runs the words of a command line (without the program name); returns the process exit code. Both
// command lines also take `ports`, the port list the windows show, which needs no --port.
int RunCli(const TCliProgram &Program, TCliFront &Front, const QStringList &Args);

// "0.1 (commit 1a2b3c4d5e)".
QString CliVersion();
// Ctrl+C was pressed during this run.
bool CliInterrupted();
// Ctrl+C caught for as long as the object lives: CliInterrupted() turns true instead of the process dying.
class TCliInterruptScope
{
public:
    TCliInterruptScope();
    ~TCliInterruptScope();
    TCliInterruptScope(const TCliInterruptScope &) = delete;
    TCliInterruptScope &operator=(const TCliInterruptScope &) = delete;

private:
    std::unique_ptr<struct sigaction> fOld; // the handler before, put back at the end
};
// Called from the signal handler on Ctrl+C (so it must only store into atomics); nullptr for none.
void SetCliInterruptTarget(void (*Target)());
// An empty text when Dir can be created and written; otherwise why not.
QString CheckWritableDir(const QString &Dir);
