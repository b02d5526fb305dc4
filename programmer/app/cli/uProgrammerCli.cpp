#include "uProgrammerCli.h"

#include "u827BS01Search.h"
#include "uCifImage.h"
#include "uCifUtils.h"
#include "uCliPassword.h"
#include "uCliProgress.h"
#include "uAuthCheck.h"
#include "uCommonLogger.h"
#include "uSecureConnection.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

const QString kSynopsis = QStringLiteral("--port NAME [--line 9600-8-N-1] [--timeout MS] [--log DIR] COMMAND...");

TCliOptionSpec idOption()
{
    return {QStringLiteral("--id"), true, QStringLiteral("device ID (default: the one read by id)")};
}

// Ctrl+C during a long job asks it to stop before its next block, as the progress window's cancel does.
TProg *gInterruptible = nullptr;

extern "C" void onInterrupt(int)
{
    if (gInterruptible)
        gInterruptible->SetTerminated(true); // a lock-free atomic store
}

bool parseList(const QString &text, QVector<uint32_t> &values)
{
    values.clear();
    for (const QString &part : text.split(QLatin1Char(','))) {
        quint32 v = 0;
        if (!ParseCliNumber(part.trimmed(), v))
            return false;
        values << v;
    }
    return !values.isEmpty();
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
        {{QStringLiteral("write"),
          {QStringLiteral("FILE")},
          {{QStringLiteral("--password"), true, QStringLiteral("the numeric password, when the device wants one")},
           {QStringLiteral("--emergency"), false, QStringLiteral("the password is an emergency password")},
           {QStringLiteral("--verify"), false, QStringLiteral("reads the program back and compares it")},
           idOption()},
          QStringLiteral("writes the firmware file; asks for a missing password on a terminal")},
         bind(&TProgrammerCli::cmdWrite)},
        {{QStringLiteral("read"),
          {QStringLiteral("FILE")},
          {{QStringLiteral("--length"), true, QStringLiteral("reads N bytes")},
           {QStringLiteral("--whole"), false, QStringLiteral("reads the whole program (default)")},
           {QStringLiteral("--from-image"), false, QStringLiteral("reads the length stored in front of the program")},
           idOption()},
          QStringLiteral("reads the device's program into FILE (written only when every block arrived)")},
         bind(&TProgrammerCli::cmdRead)},
        {{QStringLiteral("multiwrite"),
          {QStringLiteral("FILE")},
          {{QStringLiteral("--ids"), true, QStringLiteral("the devices on the line: A,B,...")},
           {QStringLiteral("--passwords"), true,
            QStringLiteral("P,...: one per device in the same order; the first serves devices beyond the list")}},
          QStringLiteral("writes the firmware file into several devices on one line at once")},
         bind(&TProgrammerCli::cmdMultiWrite)},
        {{QStringLiteral("secure-entry"),
          {},
          {{QStringLiteral("--password"), true, QStringLiteral("the device's password (none or 0: the plain command)")}},
          QStringLiteral("opens a session at the port's line and sends the encrypted switch to programming mode at "
                         "19200-8-N-1; prints \"entry command sent\"")},
         bind(&TProgrammerCli::cmdSecureEntry)},
        {{QStringLiteral("auth"),
          {},
          {idOption()},
          QStringLiteral("checks the device's authenticity; prints \"public-key check: passed|failed\" and the same "
                         "for \"private-key check\"")},
         bind(&TProgrammerCli::cmdAuth)},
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

QString TProgrammerCli::loadImage(const QString &fileName, bool multi, QByteArray &image, int32_t &size)
{
    QByteArray file;
    const QString err = LoadFileBytes(fileName, file);
    if (!err.isEmpty())
        return err;
    return CifWriteImage(file, multi, image, size);
}

QString TProgrammerCli::withProgress(const QString &what, const std::function<QString()> &job)
{
    TCliProgress progress(stderr, isatty(STDERR_FILENO));
    progress.Start(what);
    fProg.SetOnProgress([&](int32_t Size, int32_t Done) { progress.Report(Size, Done); });
    fProg.SetTerminated(false);
    gInterruptible = &fProg;
    auto previous = std::signal(SIGINT, onInterrupt);
    const QString err = job();
    std::signal(SIGINT, previous);
    gInterruptible = nullptr;
    fProg.SetOnProgress(nullptr);
    progress.Finish();
    return err;
}

QString TProgrammerCli::verify(uint32_t id, const QByteArray &image, int32_t size)
{
    return withProgress(QStringLiteral("verify"), [&] { return fProg.Verify(image, id, size); });
}

QString TProgrammerCli::cmdWrite(const TCliCall &call)
{
    uint32_t id = 0;
    QString err = deviceId(call, id);
    if (!err.isEmpty())
        return err;
    quint32 pass = 0;
    if (call.has(QStringLiteral("--password")) && !ParseCliNumber(call.value(QStringLiteral("--password")), pass))
        return QStringLiteral("Введено недопустимое значение пароля");
    QByteArray image;
    int32_t size = 0;
    err = loadImage(call.args.value(0), false, image, size);
    if (!err.isEmpty())
        return err;
    const bool emergency = call.has(QStringLiteral("--emergency"));
    InstallTerminalPassword(emergency);
    err = withProgress(QStringLiteral("write"), [&] { return fProg.Write(image, id, size, pass, emergency); });
    if (!err.isEmpty())
        return err;
    print(IsLoaderCif(image) ? QStringLiteral("Загрузчик успешно записан") : QStringLiteral("Программа успешно записана"));
    if (!call.has(QStringLiteral("--verify")))
        return QString();
    err = verify(id, image, size);
    if (err.isEmpty())
        print(QStringLiteral("verify: %1 bytes identical").arg(size));
    return err;
}

QString TProgrammerCli::cmdRead(const TCliCall &call)
{
    uint32_t id = 0;
    QString err = deviceId(call, id);
    if (!err.isEmpty())
        return err;
    const int modes = int(call.has(QStringLiteral("--length"))) + int(call.has(QStringLiteral("--whole"))) +
                      int(call.has(QStringLiteral("--from-image")));
    if (modes > 1)
        return QStringLiteral("read: --length, --whole и --from-image исключают друг друга");
    int32_t length = -1;
    if (call.has(QStringLiteral("--length"))) {
        quint32 n = 0;
        if (!ParseCliNumber(call.value(QStringLiteral("--length")), n) || n == 0 || n > 0xFFFFFF)
            return QStringLiteral("Неверная длина: ") + call.value(QStringLiteral("--length"));
        length = int32_t(n);
    } else if (call.has(QStringLiteral("--from-image"))) {
        length = 0;
    }
    const QString file = QFileInfo(call.args.value(0)).absoluteFilePath();
    err = withProgress(QStringLiteral("read"), [&] { return fProg.Read(file, id, length); });
    if (err.isEmpty())
        print(QStringLiteral("Программа успешно считана: %1 (%2 байт)").arg(file).arg(GetFileSizeByName(file)));
    return err;
}

QString TProgrammerCli::cmdMultiWrite(const TCliCall &call)
{
    TIDs ids;
    if (!parseList(call.value(QStringLiteral("--ids")), ids))
        return QStringLiteral("Введен некорректный ID-номер");
    QVector<uint32_t> pass;
    if (call.has(QStringLiteral("--passwords")) && !parseList(call.value(QStringLiteral("--passwords")), pass))
        return QStringLiteral("Введено недопустимое значение пароля");
    QByteArray image;
    int32_t size = 0;
    QString err = loadImage(call.args.value(0), true, image, size);
    if (!err.isEmpty())
        return err;
    err = withProgress(QStringLiteral("multiwrite"), [&] { return fProg.MultiWrite(image, ids, size, pass); });
    if (err.isEmpty())
        print(QStringLiteral("Программа успешно записана: %1 устройств").arg(ids.size()));
    return err;
}

QString TProgrammerCli::cmdSecureEntry(const TCliCall &call)
{
    QByteArray command;
    QString err = MakeEnterCommand(fPort, call.value(QStringLiteral("--password")), command);
    if (!err.isEmpty())
        return err;
    // Only the command goes at the entry item's settings; the commands after it use the run's line.
    const QString line = fPort.ParamsAsString();
    if (!fPort.SetParams(QStringLiteral("19200-8-N-1"), true))
        return fPort.LastErrorStr();
    const uint32_t sent = SendFrame(fPort, command, true);
    if (!fPort.SetParams(line, true))
        return fPort.LastErrorStr();
    if (sent < uint32_t(command.size()))
        return QStringLiteral("Ошибка записи в COM-порт");
    print(QStringLiteral("entry command sent"));
    return QString();
}

QString TProgrammerCli::cmdAuth(const TCliCall &call)
{
    uint32_t id = 0;
    // As the programming page does: without an ID the device is asked for it first.
    QString err = call.has(QStringLiteral("--id")) || fId ? deviceId(call, id) : fProg.GetID(id, false);
    TIdentInfo info;
    if (err.isEmpty()) {
        fId = id;
        err = fProg.GetIdentInfo(id, info);
    }
    if (!err.isEmpty())
        return err;
    const TAuthResult r = CheckIdentInfo(info);
    const auto word = [](bool ok) { return ok ? QStringLiteral("passed") : QStringLiteral("failed"); };
    print(QStringLiteral("public-key check: ") + word(r.PublicKey));
    print(QStringLiteral("private-key check: ") + word(r.PrivateKey));
    if (r.Passed())
        return QString();
    if (r.PublicKey)
        return QStringLiteral("Устройство не прошло проверку подлинности закрытого ключа");
    if (r.PrivateKey)
        return QStringLiteral("Устройство не прошло проверку подлинности открытого ключа");
    return QStringLiteral("Устройство не прошло проверку подлинности");
}
