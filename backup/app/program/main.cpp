// ZirelBackupUtility: saves a dispenser controller's parameters into a device image and restores them,
// by itself or for a caller that starts it with a command line.
#include "uCliRunner.h"
#include "uDialogSeam.h"
#include "uMain.h"
#include "uStartupInfo.h"
#include "uUtilityIcon.h"
#include "zrlVersion.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Answered before any window exists, so it works without a display (packaging, scripts). A
    // caller's command line never holds it: its tokens are key=value.
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("ZirelBackupUtility %s\n", qPrintable(CliVersion()));
        return 0;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZirelBackupUtility"));
    QApplication::setApplicationVersion(QStringLiteral(ZRL_VERSION));
    QApplication::setWindowIcon(UtilityIcon());
    (void)zdlg::InstallAnswersFromEnvironment();
    const bool hidden = StartupWindowHidden();
    TfMain w(QApplication::arguments());
    QObject::connect(&w, &TfMain::Finished, &app, [&app](int code) { app.exit(code); });
    if (!hidden)
        w.show();
    w.Start(hidden);
    if (w.IsFinished())
        return w.ExitCode();
    return app.exec();
}
