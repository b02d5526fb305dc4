#include "uProgrammerCli.h"

#include "u827BS01Search.h"
#include "uCommonLogger.h"

#include <QFileInfo>

#include <cstdio>

namespace {

const QString kSynopsis = QStringLiteral("--port NAME [--line 9600-8-N-1] [--timeout MS] [--log DIR] COMMAND...");

TCliOptionSpec idOption()
{
    return {QStringLiteral("--id"), true, QStringLiteral("device ID (default: the one read by id)")};
}

} // namespace

TProgrammerCli::TProgrammerCli() : fOut(stdout), fErr(stderr)
{
    fGlobal = {
        {QStringLiteral("--port"), true,
         QStringLiteral("serial port: a name under /dev (ttyUSB0, rfcomm0) or a path such as a devsim link")},
        {QStringLiteral("--line"), true, QStringLiteral("line settings baud-data-parity-stop (default 9600-8-N-1)")},
        {QStringLiteral("--timeout"), true, QStringLiteral("reply time-out in milliseconds (default 500)")},
        {QStringLiteral("--log"), true,
         QStringLiteral("folder of the exchange log (default: Logs beside the program)")},
        {QStringLiteral("--help"), false, QStringLiteral("this text")},
    };
    auto bind = [this](QString (TProgrammerCli::*m)(const TCliCall &)) {
        return [this, m](const TCliCall &c) { return (this->*m)(c); };
    };
    fCommands = {
        {{QStringLiteral("enter"),
          {},
          {{QStringLiteral("--class"), true, QStringLiteral("device class: OU, KT, BS, BSx2, MR, TABLO, Z803, OTHER, NONE")},
           {QStringLiteral("--id"), true, QStringLiteral("the device ID when it is known")},
           {QStringLiteral("--password"), true, QStringLiteral("administrator password (OU) or protected-mode password (KT)")},
           {QStringLiteral("--multi"), false, QStringLiteral("several devices on the line: the series alone, no ID asked")}},
          QStringLiteral("switches a device in its working program to programming mode; prints \"ID: <decimal>\", "
                         "the versions and \"type: <device type>\"")},
         bind(&TProgrammerCli::cmdEnter)},
        {{QStringLiteral("id"), {}, {}, QStringLiteral("reads the device ID; prints \"ID: <decimal>\"")},
         bind(&TProgrammerCli::cmdId)},
        {{QStringLiteral("versions"), {}, {idOption()}, QStringLiteral("prints the loader and program versions")},
         bind(&TProgrammerCli::cmdVersions)},
        {{QStringLiteral("speed"),
          {},
          {idOption()},
          QStringLiteral("negotiates the highest common line rate; prints \"speed: <baud>\"")},
         bind(&TProgrammerCli::cmdSpeed)},
        {{QStringLiteral("password"),
          {},
          {{QStringLiteral("--password"), true, QStringLiteral("the numeric password")},
           idOption(),
           {QStringLiteral("--emergency"), false, QStringLiteral("the password is an emergency password")}},
          QStringLiteral("checks a password (hashed where the device supports it); prints \"password: accepted\"")},
         bind(&TProgrammerCli::cmdPassword)},
        {{QStringLiteral("leave"), {}, {}, QStringLiteral("leaves programming mode (the device list's way for its class)")},
         bind(&TProgrammerCli::cmdLeave)},
    };
}

void TProgrammerCli::print(const QString &line)
{
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    fOut << text << Qt::endl;
}

int TProgrammerCli::Run(const QStringList &args)
{
    QVector<TCliCommandSpec> specs;
    for (const TCommand &c : fCommands)
        specs << c.spec;
    const TCliParsed parsed = ParseCli(args, fGlobal, specs);
    if (parsed.global.contains(QStringLiteral("--help")) || args.isEmpty()) {
        fOut << CliHelp(QStringLiteral("programmer-cli"), kSynopsis, fGlobal, specs);
        return args.isEmpty() ? 2 : 0;
    }
    if (!parsed.error.isEmpty()) {
        fErr << "programmer-cli: " << parsed.error << Qt::endl << "usage: programmer-cli " << kSynopsis << Qt::endl;
        return 2;
    }
    if (!parsed.global.contains(QStringLiteral("--port"))) {
        fErr << "programmer-cli: --port is required" << Qt::endl;
        return 2;
    }
    QString err = openPort(parsed.global);
    for (int i = 0; err.isEmpty() && i < parsed.calls.size(); ++i)
        for (const TCommand &c : fCommands)
            if (c.spec.name == parsed.calls[i].name) {
                err = c.run(parsed.calls[i]);
                break;
            }
    const QString logFile = DbgLoggerExists() ? GetDbgLogger()->CurrentFile() : QString();
    if (!logFile.isEmpty())
        fErr << "log: " << logFile << Qt::endl;
    if (!err.isEmpty()) {
        fErr << err << Qt::endl;
        return 1;
    }
    return 0;
}

QString TProgrammerCli::openPort(const QMap<QString, QString> &global)
{
    if (global.contains(QStringLiteral("--log")))
        GetDbgLogger()->SetDir(QFileInfo(global.value(QStringLiteral("--log"))).absoluteFilePath());
    fProg.SetUseLog(true);
    fProg.SetComPort(&fPort);
    const QString line = global.value(QStringLiteral("--line"), QStringLiteral("9600-8-N-1"));
    if (!fPort.SetParams(line, false))
        return QStringLiteral("Неверные параметры линии: ") + line;
    quint32 timeout = 500;
    if (global.contains(QStringLiteral("--timeout")) &&
        !ParseCliNumber(global.value(QStringLiteral("--timeout")), timeout))
        return QStringLiteral("Неверный таймаут: ") + global.value(QStringLiteral("--timeout"));
    fPort.SetTimeouts(1, 1000, 0, 0, timeout);
    if (!fPort.Open(global.value(QStringLiteral("--port")), true))
        return fPort.LastErrorStr();
    fDevList.SetComPort(&fPort);
    fDevList.SetOnInfo([this](const QString &text) { print(text); });
    return QString();
}

QString TProgrammerCli::deviceId(const TCliCall &call, uint32_t &id)
{
    if (call.has(QStringLiteral("--id"))) {
        quint32 v = 0;
        if (!ParseCliNumber(call.value(QStringLiteral("--id")), v))
            return QStringLiteral("Неверный ID: ") + call.value(QStringLiteral("--id"));
        id = v;
        return QString();
    }
    if (!fId)
        return QStringLiteral("ID устройства не известен: выполните id или укажите --id");
    id = *fId;
    return QString();
}

QString TProgrammerCli::cmdId(const TCliCall &)
{
    uint32_t id = 0;
    const QString err = fProg.GetID(id, false);
    if (!err.isEmpty())
        return err;
    fId = id;
    print(QStringLiteral("ID: %1").arg(id));
    return QString();
}

QString TProgrammerCli::cmdVersions(const TCliCall &call)
{
    uint32_t id = 0;
    QString err = deviceId(call, id);
    QString text;
    if (err.isEmpty())
        err = fProg.GetVers(id, text);
    if (err.isEmpty())
        print(text);
    return err;
}

QString TProgrammerCli::cmdSpeed(const TCliCall &call)
{
    uint32_t id = 0;
    QString err = deviceId(call, id);
    if (err.isEmpty())
        err = fProg.SetMaxSpeed(id);
    if (err.isEmpty())
        print(QStringLiteral("speed: %1").arg(fPort.Settings().BaudRate()));
    return err;
}

QString TProgrammerCli::cmdPassword(const TCliCall &call)
{
    uint32_t id = 0;
    QString err = deviceId(call, id);
    if (!err.isEmpty())
        return err;
    quint32 pass = 0;
    if (!ParseCliNumber(call.value(QStringLiteral("--password")), pass))
        return QStringLiteral("Неверный пароль: укажите --password числом");
    err = fProg.CheckPass(id, pass, call.has(QStringLiteral("--emergency")), true);
    if (err.isEmpty())
        print(QStringLiteral("password: accepted"));
    return err;
}

QString TProgrammerCli::cmdLeave(const TCliCall &)
{
    const QString err = fDevList.LeaveProgramMode();
    // The loader is back at its nominal rate; so is the line for whatever command follows.
    fProg.SetNominalSpeed();
    if (err.isEmpty())
        print(QStringLiteral("left programming mode"));
    return err;
}

QString TProgrammerCli::cmdEnter(const TCliCall &call)
{
    TPMDevClass devClass = pmdNone;
    if (!PMDevClassFromCode(call.value(QStringLiteral("--class")), devClass))
        return QStringLiteral("Неизвестный класс устройства: ") + call.value(QStringLiteral("--class"));
    quint32 id = 0;
    if (call.has(QStringLiteral("--id")) && !ParseCliNumber(call.value(QStringLiteral("--id")), id))
        return QStringLiteral("Неверный ID: ") + call.value(QStringLiteral("--id"));
    const bool multi = call.has(QStringLiteral("--multi"));
    fDevList.SetMultiModeSource([multi] { return multi; });
    // No window to choose in: the only unit heard is taken, as the dialog does by itself.
    fDevList.SetNetworkEntry([] {
        T827BS01Search search;
        return search.ExecuteUnattended();
    });
    fDevList.SetCurDev(devClass);
    const QString err = fDevList.EnterProgramMode(id, call.value(QStringLiteral("--password")));
    if (!err.isEmpty())
        return err;
    const int64_t found = id ? int64_t(id) : fDevList.AutoProgMode().DevID();
    if (found > 0) {
        fId = uint32_t(found);
        print(QStringLiteral("ID: %1").arg(found));
    }
    if (!fDevList.AutoProgMode().VerInfo().isEmpty() && !multi)
        print(fDevList.AutoProgMode().VerInfo());
    print(QStringLiteral("type: ") + DevTypeName(fDevList.CurDevType()));
    return QString();
}
