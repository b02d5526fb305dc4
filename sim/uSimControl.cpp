#include "uSimControl.h"

#include "uSimModel.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Only a pipe's end means "stop": the program driving devsim through it has gone. A background job's
// standard input in a script is the null device, read at once to its end, and one started with & in an
// interactive shell may not read its terminal at all; either way devsim keeps running until it is told
// "quit" or signalled.
bool endOfInputStops()
{
    struct stat st {};
    return ::fstat(STDIN_FILENO, &st) == 0 && S_ISFIFO(st.st_mode);
}

bool mayReadInput()
{
    if (::isatty(STDIN_FILENO) != 1)
        return true;
    // A terminal read from the background would stop the whole process (SIGTTIN).
    return ::tcgetpgrp(STDIN_FILENO) == ::getpgrp();
}

} // namespace

void PrintLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

TSimControl::TSimControl(TSimModel &model, QObject *parent) : QObject(parent), fModel(model)
{
    if (!mayReadInput())
        return;
    // Brought to the background later, a read gets EIO instead of stopping the process.
    std::signal(SIGTTIN, SIG_IGN);
    fNote = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(fNote, &QSocketNotifier::activated, this, &TSimControl::OnReadable);
}

void TSimControl::OnReadable()
{
    char buf[1024];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n < 0 && errno == EINTR)
        return;
    if (n <= 0) {
        fNote->setEnabled(false);
        if (n == 0 && endOfInputStops())
            emit Quit();
        return;
    }
    fPending.append(buf, int(n));
    for (qsizetype eol; (eol = fPending.indexOf('\n')) >= 0;) {
        const QString line = QString::fromUtf8(fPending.left(eol)).trimmed();
        fPending.remove(0, eol + 1);
        if (!line.isEmpty())
            Execute(line);
    }
}

void TSimControl::Execute(const QString &line)
{
    if (line == "quit") {
        PrintLine("BYE");
        emit Quit();
        return;
    }
    if (line == "stats") {
        PrintLine(fModel.Stats());
        return;
    }
    const QString answer = fModel.Command(line);
    PrintLine(answer.isEmpty() ? "ERR unknown command: " + line : answer);
}

int RunModel(QCoreApplication &app, TSimModel &model, const QString &slavePath)
{
    int exitCode = 0;
    QObject::connect(&model, &TSimModel::Finished, &app, [&exitCode](int code) {
        exitCode = code;
        QCoreApplication::quit();
    });
    TSimControl control(model);
    QObject::connect(&control, &TSimControl::Quit, &app, &QCoreApplication::quit);
    PrintLine("PTY " + slavePath);
    const int rc = app.exec();
    return rc ? rc : exitCode;
}
