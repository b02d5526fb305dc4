#include "uProgrammerCli.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Programmer"));
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    TProgrammerCli cli;
    return cli.Run(args);
}
