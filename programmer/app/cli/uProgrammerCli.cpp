#include "uProgrammerCli.h"

#include "u827BS01Search.h"
#include "uAuthCheck.h"
#include "uCifImage.h"
#include "uCifUtils.h"
#include "uCliPassword.h"
#include "uCliProgress.h"
#include "uCommonLogger.h"
#include "uLoaderFind.h"
#include "uParallelRun.h"
#include "uRuPlural.h"
#include "uSecureConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <unistd.h>

namespace {

const QString kSynopsis =
    QStringLiteral("--port NAME [--port NAME...] [--line 9600-8-N-1] [--timeout MS] [--log DIR] COMMAND...");
const char kPasswordVar[] = "PROGRAMMER_PASSWORD";

TCliOptionSpec idOption()
{
    return CliNumber(QStringLiteral("--id"), QStringLiteral("device ID (default: the one read by id)"));
}

TCliOptionSpec passwordOption(const QString &help)
{
    return CliSecret(QStringLiteral("--password"), help + QStringLiteral(" (or the environment variable ") +
                                                       QLatin1String(kPasswordVar) + QLatin1Char(')'));
}

// Ctrl+C during a long job asks it to stop before its next block, as the progress window's cancel does.
TProg *gInterruptible = nullptr;

void stopLoader()
{
    if (gInterruptible)
        gInterruptible->SetTerminated(true); // a lock-free atomic store
}

} // namespace

TProgrammerCli::TProgrammerCli() : fOut(stdout), fErr(stderr)
{
    fProgram.name = QStringLiteral("programmer-cli");
    fProgram.synopsis = kSynopsis;
    fProgram.global = {
        CliText(QStringLiteral("--port"),
                QStringLiteral("serial port: a name under /dev (ttyUSB0, rfcomm0) or a path such as a devsim link; "
                               "given several times, the commands run on every port at once")),
        CliText(QStringLiteral("--line"), QStringLiteral("line settings baud-data-parity-stop (default 9600-8-N-1)")),
        CliNumber(QStringLiteral("--timeout"), QStringLiteral("reply time-out in milliseconds, 1..600000 (default 500)"),
                  1, 600000),
        CliText(QStringLiteral("--log"), QStringLiteral("folder of the exchange log (default: Logs beside the program)")),
    };
    using TRow = TCliRow<TProgrammerCli, QString>;
    const TRow rows[] = {
        {{QStringLiteral("enter"),
          {},
          {CliText(QStringLiteral("--class"), QStringLiteral("device class: OU, KT, BS, BSx2, MR, TABLO, Z803, OTHER, NONE")),
           idOption(),
           CliSecret(QStringLiteral("--password"),
                     QStringLiteral("administrator password (OU) or protected-mode password (KT)"), TCliValue::Text),
           CliFlag(QStringLiteral("--multi"), QStringLiteral("several devices on the line: the series alone, no ID asked"))},
          QStringLiteral("switches a device in its working program to programming mode; prints \"ID: <decimal>\", "
                         "the versions and \"type: <device type>\"")},
         &TProgrammerCli::cmdEnter},
        {{QStringLiteral("id"), {}, {},
          QStringLiteral("reads the device ID; prints \"ID: <decimal>\" (a loader an earlier run left at a higher "
                         "rate is looked for there)")},
         &TProgrammerCli::cmdId},
        {{QStringLiteral("versions"), {}, {idOption()}, QStringLiteral("prints the loader and program versions")},
         &TProgrammerCli::cmdVersions},
        {{QStringLiteral("speed"), {}, {idOption()},
          QStringLiteral("negotiates the highest common line rate; prints \"speed: <baud>\"")},
         &TProgrammerCli::cmdSpeed},
        {{QStringLiteral("password"),
          {},
          {passwordOption(QStringLiteral("the numeric password")), idOption(),
           CliFlag(QStringLiteral("--emergency"), QStringLiteral("the password is an emergency password"))},
          QStringLiteral("checks a password (hashed where the device supports it); prints \"password: accepted\"")},
         &TProgrammerCli::cmdPassword},
        {{QStringLiteral("leave"), {}, {}, QStringLiteral("leaves programming mode (the device list's way for its class)")},
         &TProgrammerCli::cmdLeave},
        {{QStringLiteral("write"),
          {QStringLiteral("FILE")},
          {passwordOption(QStringLiteral("the numeric password, when the device wants one")),
           CliFlag(QStringLiteral("--emergency"), QStringLiteral("the password is an emergency password")),
           CliFlag(QStringLiteral("--verify"), QStringLiteral("reads the program back and compares it")), idOption()},
          QStringLiteral("writes the firmware file (checked before the device is touched); asks for a missing "
                         "password on a terminal")},
         &TProgrammerCli::cmdWrite},
        {{QStringLiteral("read"),
          {QStringLiteral("FILE")},
          {CliNumber(QStringLiteral("--length"), QStringLiteral("reads N bytes"), 1, 0xFFFFFF),
           CliFlag(QStringLiteral("--whole"), QStringLiteral("reads the whole program (default)")),
           CliFlag(QStringLiteral("--from-image"), QStringLiteral("reads the length stored in front of the program")),
           idOption()},
          QStringLiteral("reads the device's program into FILE (its folder is created; the file is written only "
                         "when every block arrived)")},
         &TProgrammerCli::cmdRead},
        {{QStringLiteral("multiwrite"),
          {QStringLiteral("FILE")},
          {CliNumbers(QStringLiteral("--ids"), QStringLiteral("the devices on the line: A,B,...")),
           CliSecret(QStringLiteral("--passwords"),
                     QStringLiteral("P,...: one per device in the same order; the first serves devices beyond the list"),
                     TCliValue::NumberList)},
          QStringLiteral("writes the firmware file into several devices on one line at once")},
         &TProgrammerCli::cmdMultiWrite},
        {{QStringLiteral("secure-entry"),
          {},
          {CliSecret(QStringLiteral("--password"),
                     QStringLiteral("the device's password (none or 0: the plain command; or the environment "
                                    "variable ") + QLatin1String(kPasswordVar) + QLatin1Char(')'),
                     TCliValue::Text)},
          QStringLiteral("opens a session at the port's line and sends the encrypted switch to programming mode at "
                         "19200-8-N-1; prints \"entry command sent\"")},
         &TProgrammerCli::cmdSecureEntry},
        {{QStringLiteral("auth"), {}, {idOption()},
          QStringLiteral("checks the device's authenticity; prints \"public-key check: passed|failed\" and the same "
                         "for \"private-key check\"")},
         &TProgrammerCli::cmdAuth},
    };
    AddCliRows(this, rows, fProgram, fHandlers);
}

int TProgrammerCli::Run(const QStringList &args)
{
    const qsizetype ports = std::count_if(args.begin(), args.end(), [](const QString &a) {
        return a == QLatin1String("--port") || a.startsWith(QLatin1String("--port="));
    });
    if (ports > 1)
        return RunOnEveryPort(fProgram, args);
    return RunCli(fProgram, *this, args);
}

void TProgrammerCli::print(const QString &line)
{
    QString text = line;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    fOut << text << Qt::endl;
}

void TProgrammerCli::note(const QString &line) { fErr << fProgram.name << ": " << line << Qt::endl; }

TCliStep TProgrammerCli::SetUp(const QMap<QString, QString> &global)
{
    fPortName = global.value(QStringLiteral("--port"));
    fLine = global.value(QStringLiteral("--line"), QStringLiteral("9600-8-N-1"));
    if (!fPort.SetParams(fLine, false))
        return TCliStep::Usage(QStringLiteral("--line: Неверные параметры линии: ") + fLine);
    fTimeout = global.contains(QStringLiteral("--timeout"))
                   ? global.value(QStringLiteral("--timeout")).toUInt()
                   : fTimeout;
    if (global.contains(QStringLiteral("--log")))
        GetDbgLogger()->SetDir(QFileInfo(global.value(QStringLiteral("--log"))).absoluteFilePath());
    return TCliStep::Ok();
}

QString TProgrammerCli::passwordText(const TCliCall &call)
{
    return call.has(QStringLiteral("--password")) ? call.value(QStringLiteral("--password"))
                                                  : qEnvironmentVariable(kPasswordVar);
}

TCliStep TProgrammerCli::Check(const TCliCall &call)
{
    const bool numericPassword = call.name == QLatin1String("password") || call.name == QLatin1String("write");
    quint32 pass = 0;
    const QString passText = passwordText(call);
    if (numericPassword && !passText.isEmpty() && !ParseCliNumber(passText, pass))
        return TCliStep::Usage(QStringLiteral("%1: the password is a number").arg(call.name));
    if (call.name == QLatin1String("password") && passText.isEmpty())
        return TCliStep::Usage(QStringLiteral("password: --password or %1 is required").arg(QLatin1String(kPasswordVar)));
    if (call.name == QLatin1String("enter")) {
        TPMDevClass devClass = pmdNone;
        if (!PMDevClassFromCode(call.value(QStringLiteral("--class")), devClass))
            return TCliStep::Usage(QStringLiteral("enter: Неизвестный класс устройства: ") +
                                   call.value(QStringLiteral("--class")));
    }
    // A check under a malformed key fails whatever the device holds: no exchange is worth making.
    if (call.name == QLatin1String("auth")) {
        if (const QString problem = MakerKeyProblem(); !problem.isEmpty())
            return TCliStep::Fail(problem);
    }
    if (call.name == QLatin1String("read")) {
        const int modes = int(call.has(QStringLiteral("--length"))) + int(call.has(QStringLiteral("--whole"))) +
                          int(call.has(QStringLiteral("--from-image")));
        if (modes > 1)
            return TCliStep::Usage(QStringLiteral("read: --length, --whole и --from-image исключают друг друга"));
        // One rule with the image save: the folder of the file read is created, before the device is asked.
        if (const QString lossy = CliLossyNameError(call.args.value(0)); !lossy.isEmpty())
            return TCliStep::Fail(lossy);
        const QFileInfo file(call.args.value(0));
        if (file.isDir())
            return TCliStep::Fail(file.absoluteFilePath() + QStringLiteral(": это папка, а не файл"));
        const QString why = CheckWritableDir(file.absolutePath());
        if (!why.isEmpty())
            return TCliStep::Fail(file.absoluteFilePath() + QStringLiteral(": ") + why);
    }
    if (call.name == QLatin1String("write") || call.name == QLatin1String("multiwrite")) {
        TImage image;
        const QString err = loadImage(call.args.value(0), call.name == QLatin1String("multiwrite"), image);
        if (!err.isEmpty())
            return TCliStep::Fail(call.args.value(0) + QStringLiteral(": ") + err);
    }
    return TCliStep::Ok();
}

void TProgrammerCli::SetLogBanner(const QString &Banner) { GetDbgLogger()->SetBanner(Banner); }

void TProgrammerCli::DisableLog() { fLog = false; }

QString TProgrammerCli::LogFile() const { return DbgLoggerExists() ? GetDbgLogger()->CurrentFile() : QString(); }

TCliStep TProgrammerCli::Open()
{
    fProg.SetUseLog(fLog);
    fProg.SetComPort(&fPort);
    fPort.SetTimeouts(1, 1000, 0, 0, fTimeout);
    if (!fPort.Open(fPortName, true))
        return TCliStep::Fail(fPort.LastErrorStr() + QStringLiteral(" (") + fPortName + QLatin1Char(')'));
    fDevList.SetComPort(&fPort);
    fDevList.SetOnInfo([this](const QString &text) { print(text); });
    gInterruptible = &fProg;
    SetCliInterruptTarget(stopLoader);
    return TCliStep::Ok();
}

void TProgrammerCli::Close()
{
    gInterruptible = nullptr;
    fPort.Close();
}

TCliStep TProgrammerCli::Execute(const TCliCall &call)
{
    const QString err = fHandlers.value(call.name)(call);
    return err.isEmpty() ? TCliStep::Ok() : TCliStep::Fail(err);
}

QString TProgrammerCli::deviceId(const TCliCall &call, uint32_t &id)
{
    if (call.has(QStringLiteral("--id"))) {
        id = call.number(QStringLiteral("--id"));
        // The first command of a run that has not met the loader yet: an earlier run may have left it
        // at a negotiated rate, where this command's request would go unheard. Where no rate answers,
        // the command's own request at the nominal rate says what is wrong.
        if (!fId && !fProg.SpeedIsSet() && !fLoaderSought) {
            fLoaderSought = true;
            uint32_t found = 0;
            (void)findId(found, TFindEnd::GiveUp);
        }
        return QString();
    }
    if (!fId)
        return QStringLiteral("ID устройства не известен: выполните id или укажите --id");
    id = *fId;
    return QString();
}

QString TProgrammerCli::findId(uint32_t &id, TFindEnd end)
{
    uint32_t at = 0;
    const uint32_t nominal = fPort.Settings().BaudRate();
    const QString err = FindLoaderID(fProg, id, at, end);
    if (err.isEmpty() && at != nominal)
        note(QStringLiteral("the loader answered at %1 baud, not at %2: an earlier run left it there "
                            "(leave puts it back at %2)")
                 .arg(at)
                 .arg(nominal));
    return err;
}

QString TProgrammerCli::cmdId(const TCliCall &)
{
    uint32_t id = 0;
    const QString err = findId(id);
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
    (void)ParseCliNumber(passwordText(call), pass); // checked before the run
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
    (void)PMDevClassFromCode(call.value(QStringLiteral("--class")), devClass); // checked before the run
    const quint32 id = call.number(QStringLiteral("--id"));
    const bool multi = call.has(QStringLiteral("--multi"));
    fDevList.SetMultiModeSource([multi] { return multi; });
    // No window to choose in: the only unit heard is taken, as the dialog does by itself.
    fDevList.SetNetworkEntry([] {
        T827BS01Search search;
        return search.ExecuteUnattended();
    });
    fDevList.SetCurDev(devClass);
    const QString err = fDevList.EnterProgramMode(id, passwordText(call));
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

QString TProgrammerCli::loadImage(const QString &fileName, bool multi, TImage &image)
{
    const QString key = (multi ? QStringLiteral("m:") : QStringLiteral("s:")) + fileName;
    if (fImages.contains(key)) {
        image = fImages.value(key);
        return {};
    }
    if (QFileInfo(fileName).isDir())
        return QStringLiteral("это папка, а не файл прошивки");
    QByteArray file;
    QString err = LoadFileBytes(fileName, file);
    if (err.isEmpty())
        err = CifWriteImage(file, multi, image.bytes, image.size);
    if (err.isEmpty())
        fImages.insert(key, image);
    return err;
}

QString TProgrammerCli::withProgress(const QString &what, const std::function<QString()> &job)
{
    TCliProgress progress(stderr, isatty(STDERR_FILENO));
    progress.Start(what);
    fProg.SetOnProgress([&](int32_t Size, int32_t Done) { progress.Report(Size, Done); });
    fProg.SetTerminated(CliInterrupted());
    const QString err = job();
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
    const QString passText = passwordText(call);
    if (!passText.isEmpty())
        (void)ParseCliNumber(passText, pass); // checked before the run
    TImage image;
    err = loadImage(call.args.value(0), false, image);
    if (!err.isEmpty())
        return call.args.value(0) + QStringLiteral(": ") + err;
    const bool emergency = call.has(QStringLiteral("--emergency"));
    InstallTerminalPassword(emergency);
    err = withProgress(QStringLiteral("write"), [&] { return fProg.Write(image.bytes, id, image.size, pass, emergency); });
    if (!err.isEmpty())
        return err;
    print(IsLoaderCif(image.bytes) ? QStringLiteral("Загрузчик успешно записан")
                                   : QStringLiteral("Программа успешно записана"));
    if (!call.has(QStringLiteral("--verify")))
        return QString();
    err = verify(id, image.bytes, image.size);
    if (err.isEmpty())
        print(QStringLiteral("verify: %1 bytes identical").arg(image.size));
    return err;
}

QString TProgrammerCli::cmdRead(const TCliCall &call)
{
    uint32_t id = 0;
    QString err = deviceId(call, id);
    if (!err.isEmpty())
        return err;
    int32_t length = -1;
    if (call.has(QStringLiteral("--length")))
        length = int32_t(call.number(QStringLiteral("--length")));
    else if (call.has(QStringLiteral("--from-image")))
        length = 0;
    const QString file = QFileInfo(call.args.value(0)).absoluteFilePath();
    err = withProgress(QStringLiteral("read"), [&] { return fProg.Read(file, id, length); });
    if (err.isEmpty())
        print(QStringLiteral("Программа успешно считана: %1 (%2)")
                  .arg(file, RuCount(GetFileSizeByName(file), QStringLiteral("байт"), QStringLiteral("байта"),
                                     QStringLiteral("байт"))));
    return err;
}

QString TProgrammerCli::cmdMultiWrite(const TCliCall &call)
{
    TIDs ids;
    if (!ParseCliNumberList(call.value(QStringLiteral("--ids")), ids))
        return QStringLiteral("Введен некорректный ID-номер");
    QVector<uint32_t> pass;
    if (call.has(QStringLiteral("--passwords")))
        (void)ParseCliNumberList(call.value(QStringLiteral("--passwords")), pass); // checked before the run
    TImage image;
    QString err = loadImage(call.args.value(0), true, image);
    if (!err.isEmpty())
        return call.args.value(0) + QStringLiteral(": ") + err;
    err = withProgress(QStringLiteral("multiwrite"),
                       [&] { return fProg.MultiWrite(image.bytes, ids, image.size, pass); });
    if (err.isEmpty())
        print(QStringLiteral("Программа успешно записана: ") +
              RuCount(ids.size(), QStringLiteral("устройство"), QStringLiteral("устройства"),
                      QStringLiteral("устройств")));
    return err;
}

QString TProgrammerCli::cmdSecureEntry(const TCliCall &call)
{
    const QString err = SendSecureEntry(fPort, passwordText(call));
    if (err.isEmpty())
        print(QStringLiteral("entry command sent"));
    return err;
}

QString TProgrammerCli::cmdAuth(const TCliCall &call)
{
    uint32_t id = 0;
    // As the programming page does: without an ID the device is asked for it first.
    QString err = call.has(QStringLiteral("--id")) || fId ? deviceId(call, id) : findId(id);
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
    const QString keyNote = MakerKeyNote(r);
    if (!keyNote.isEmpty())
        note(keyNote);
    return AuthOutcomeText(r);
}

