#include "uSimControl.h"

#include <QCoreApplication>

#include "uSimModel.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <unistd.h>

void PrintLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

TSimControl::TSimControl(TSimModel &model, QObject *parent) : QObject(parent), fModel(model)
{
    fNote = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(fNote, &QSocketNotifier::activated, this, &TSimControl::OnReadable);
}

void TSimControl::OnReadable()
{
    char buf[1024];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n <= 0) {
        fNote->setEnabled(false);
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
