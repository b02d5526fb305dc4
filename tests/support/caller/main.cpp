// test-caller: plays the program that starts the backup utility for a step of its work. It owns a
// message endpoint, starts the real utility with wnd= naming it, prints every message that arrives
// and can send the stop request, as the three-step window does.
//
//   test-caller [--hidden] [--stop-on TEXT] [--no-answer] -- PROGRAM ARG...
//
// Output, one line each, flushed at once:
//   HANDLE <own handle>
//   MSG <msg> <wParam> <lParam>
//   COPY <wParam> <dwData, 8 hex digits> <cbData> <text>
//   STOP sent | STOP failed
//   EXIT <code>          (the exit code is also this program's own; 255 when the utility crashed)
// A line "stop" on the standard input sends the stop request to the announced window.
#include "uCallerLink.h"
#include "uStartupInfo.h"
#include "uWinMessages.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void out(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    bool hidden = false;
    bool noAnswer = false;
    bool hung = false;
    QString stopOn;
    while (!args.isEmpty() && args.first() != QLatin1String("--")) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--hidden"))
            hidden = true;
        else if (a == QLatin1String("--no-answer"))
            noAnswer = true;
        else if (a == QLatin1String("--stop-on") && !args.isEmpty())
            stopOn = args.takeFirst();
        else {
            std::fprintf(stderr, "test-caller: unknown option %s\n", qPrintable(a));
            return 254;
        }
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: test-caller [--hidden] [--stop-on TEXT] [--no-answer] -- PROGRAM ARG...\n");
        return 254;
    }
    args.removeFirst(); // "--"
    const QString program = args.takeFirst();

    TMessageWindow wnd;
    if (!wnd.Listening()) {
        std::fprintf(stderr, "test-caller: %s\n", qPrintable(wnd.ErrorString()));
        return 254;
    }
    TWndHandle utility = 0;
    bool stopSent = false;
    auto sendStop = [&] {
        if (stopSent || utility == 0)
            return;
        stopSent = true;
        out(SendMessage(utility, kMsgBackup, kBackupStop, 0) ? QStringLiteral("STOP sent")
                                                             : QStringLiteral("STOP failed"));
    };
    wnd.OnMessage = [&](const TWinMessage &m) -> int64_t {
        out(QStringLiteral("MSG %1 %2 %3").arg(m.Msg).arg(m.wParam).arg(m.lParam));
        if (m.Msg == kMsgBackup && m.wParam == kBackupAnnounce)
            utility = TWndHandle(m.lParam);
        return 0;
    };
    wnd.OnCopyData = [&](const TCopyData &d) -> int64_t {
        const QString text = CopyDataToText(d.Data);
        out(QStringLiteral("COPY %1 %2 %3 %4")
                .arg(d.wParam)
                .arg(uint32_t(d.dwData), 8, 16, QLatin1Char('0'))
                .arg(d.Data.size())
                .arg(text));
        if (!stopOn.isEmpty() && text.contains(stopOn))
            QTimer::singleShot(0, &app, sendStop); // after this line is answered, as a user's click would come
        if (noAnswer && !hung) {
            hung = true; // a caller that hangs on the first line: the utility must not wait for it
            ::usleep(3 * kSendTimeoutMs * 1000);
        }
        return 1;
    };
    out(QStringLiteral("HANDLE %1").arg(wnd.Handle()));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            input.setEnabled(false);
            return;
        }
        if (QByteArray(buf, int(n)).contains("stop"))
            sendStop();
    });

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (hidden)
        SetStartupWindowHidden(env);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.setStandardOutputFile(QProcess::nullDevice());
    int code = 255;
    QObject::connect(&child, &QProcess::finished, &app, [&](int exitCode, QProcess::ExitStatus status) {
        code = status == QProcess::NormalExit ? exitCode : 255;
        app.quit();
    });
    QObject::connect(&child, &QProcess::errorOccurred, &app, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            std::fprintf(stderr, "test-caller: cannot start %s\n", qPrintable(program));
            app.quit();
        }
    });
    child.start(program, args << QStringLiteral("wnd=%1").arg(wnd.Handle()));
    app.exec();
    out(QStringLiteral("EXIT %1").arg(code));
    return code;
}
