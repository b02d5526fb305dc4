// Asks the programmer's own rule whether the backup utility serves a 624K device from a given program
// folder, so the package test can ask it of the installed folder. Prints "CanBackup: yes|no".
#include "uCanBackup.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: canbackup-probe PROGRAM_DIR\n");
        return 64;
    }
    TCmdDevice dev = zcmd::dvNull;
    TCmdProto proto = zcmd::prNull;
    const bool can = CanBackup(dev624K, QString::fromLocal8Bit(argv[1]), [](const QString &) { return true; }, dev, proto);
    std::printf("CanBackup: %s\n", can ? "yes" : "no");
    return 0;
}
