// ZirelBackupUtility: saves a dispenser controller's parameters into a device image and restores them,
// by itself or for a caller that starts it with a command line.
#include "uDialogSeam.h"
#include "uMain.h"
#include "uStartupInfo.h"
#include "uUtilityIcon.h"

#include <QApplication>

int main(int argc, char **argv)
{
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
