#include "uCliRunner.h"
#include "uProgramStart.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    // Answered before any window exists, so it works without a display (packaging, scripts).
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("Programmer %s\n", qPrintable(CliVersion()));
        return 0;
    }
    QApplication app(argc, argv);
    NameProgrammerApplication();
    return RunProgrammer(app, app.arguments().mid(1));
}
