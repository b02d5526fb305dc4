#pragma once
#include <QByteArray>
#include <QObject>

class QSocketNotifier;
class TSimModel;

// The control channel on stdin: one command a line, one answer line on stdout.
//   stats  -> STATS frames=<n> ...      quit -> devsim ends (so does the end of a
// control pipe; the null device or a background terminal leave it running until a signal)
// Other commands go to the model; an unknown one answers "ERR unknown command: <text>".
class TSimControl : public QObject {
    Q_OBJECT
public:
    explicit TSimControl(TSimModel &model, QObject *parent = nullptr);

signals:
    void Quit();

private:
    void OnReadable();
    void Execute(const QString &line);

    TSimModel &fModel;
    QSocketNotifier *fNote = nullptr;
    QByteArray fPending;
};

// One line on stdout, flushed at once: the test reads it through a pipe.
void PrintLine(const QString &line);

class QCoreApplication;
// Runs a started model until it finishes or is told to quit on its control channel, once "PTY <path>"
// is printed; returns devsim's exit code.
int RunModel(QCoreApplication &app, TSimModel &model, const QString &slavePath);
