#include "uBackupCli.h"

#include "uCliArgs.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZirelBackupUtility"));
    // The words as the system gave them, so a file name in another code page still opens.
    const QStringList args = CliArguments(argc, argv);
    TBackupCli cli;
    return cli.Run(args);
}
