#include "uBackupCli.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("ZirelBackupUtility"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    TBackupCli cli;
    return cli.Run(args);
}
