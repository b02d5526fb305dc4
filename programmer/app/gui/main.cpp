#include "uProgramStart.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Programmer"));
    QApplication::setApplicationVersion(QStringLiteral(ZRL_VERSION));
    return RunProgrammer(app, app.arguments().mid(1));
}
