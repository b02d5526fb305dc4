#include "uProgrammerLine.h"

QString TProgrammerLine::Enter(const QString &Path)
{
    Prog.SetComPort(&Port);
    if (!Port.SetParams(QStringLiteral("9600-8-N-1"), false))
        return QStringLiteral("line settings");
    Port.SetTimeouts(1, 1000, 0, 0, 500);
    if (!Port.Open(Path, true))
        return Port.LastErrorStr();
    List.SetComPort(&Port);
    List.SetCurDev(pmdOU);
    return List.EnterProgramMode(0, QString());
}

QString ProgramDir() { return QStringLiteral(ZRL_PROGRAM_DIR); }
