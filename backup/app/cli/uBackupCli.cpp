#include "uBackupCli.h"

#include "uCliPrompt.h"
#include "uCommonEntityTree.h"
#include "uDefaultPass.h"
#include "uImageCli.h"
#include "uProgressLines.h"
#include "uTypeTable.h"

#include <QFileInfo>

namespace {

const QString kSynopsis =
    QStringLiteral("--port NAME [--proto 2.0|2-H|2.0bd] [--id N | --addr A] [--timeout MS] [--apass P] [--upass P] "
                   "[--log DIR] COMMAND...");

TErrCode usage(const QString &text) { return TErrCode::Text(text); }

TCliOptionSpec switchOption(const QString &help) { return CliText(QStringLiteral("--switch"), help); }

// The answer --switch gives; nothing when it is not given (TBackupCli::Check refused a bad one).
std::optional<int> switchAnswer(const TCliCall &call)
{
    std::optional<int> sw;
    if (call.has(QStringLiteral("--switch")))
        (void)TImageCli::ParseSwitch(call.value(QStringLiteral("--switch")), sw);
    return sw;
}

} // namespace

TBackupCli::TBackupCli() : fOut(stdout), fErr(stderr)
{
    fProgram.name = QStringLiteral("backup-cli");
    fProgram.synopsis = kSynopsis;
    fProgram.global = {
        CliText(QStringLiteral("--port"),
                QStringLiteral("the channel: com:NAME or a bare NAME (a serial port under /dev, or a path such as a "
                               "devsim link), bth:NAME (a Bluetooth port such as rfcomm0), udp:HOST:PORT or "
                               "tcp:HOST:PORT (a network interface)")),
        CliText(QStringLiteral("--proto"), QStringLiteral("protocol: 2.0 (default), 2-H (\"2-Н\") or 2.0bd (2.0 for large doses)")),
        CliText(QStringLiteral("--id"), QStringLiteral("address the device by its ID number")),
        CliNumber(QStringLiteral("--addr"), QStringLiteral("address the nozzle by its line address 1..225"), 1, 225),
        CliNumber(QStringLiteral("--timeout"), QStringLiteral("reply time-out in milliseconds, 1..600000 (default 400)"),
                  1, 600000),
        CliSecret(QStringLiteral("--apass"),
                  QStringLiteral("administrator password (or the environment variable BACKUP_APASS; asked, masked, "
                                 "on a terminal when a command needs it)")),
        CliSecret(QStringLiteral("--upass"),
                  QStringLiteral("calibration password (or the environment variable BACKUP_UPASS)")),
        CliText(QStringLiteral("--log"), QStringLiteral("folder of the exchange log (default: Logs beside the program)")),
    };
    using TRow = TCliRow<TBackupCli, TErrCode>;
    const TRow rows[] = {
        {{QStringLiteral("id"), {}, {}, QStringLiteral("reads the device ID; prints \"ID: <decimal>\"")},
         &TBackupCli::cmdId},
        {{QStringLiteral("get"), {QStringLiteral("CODE")}, {},
          QStringLiteral("reads parameter CODE (decimal or 0x hex); prints its value")},
         &TBackupCli::cmdGet},
        {{QStringLiteral("set"), {QStringLiteral("CODE"), QStringLiteral("VALUE")}, {},
          QStringLiteral("writes VALUE into parameter CODE, with the passwords the device asks for")},
         &TBackupCli::cmdSet},
        {{QStringLiteral("params"), {}, {}, QStringLiteral("prints the supported parameter codes, one a line")},
         &TBackupCli::cmdParams},
        {{QStringLiteral("status"), {}, {},
          QStringLiteral("prints the nozzle status: \"status: <digit>\" (\"error\" when flagged), flags")},
         &TBackupCli::cmdStatus},
        {{QStringLiteral("totals"), {}, {}, QStringLiteral("prints the totalizers: \"litres: <v>\" and \"money: <v>\"")},
         &TBackupCli::cmdTotals},
        {{QStringLiteral("hidden"), {QStringLiteral("INDEX")}, {},
          QStringLiteral("reads hidden information entry INDEX (needs the ID); prints \"<600+INDEX>: <entry>\"")},
         &TBackupCli::cmdHidden},
        {{QStringLiteral("save"), {QStringLiteral("FILE")},
          {CliFlag(QStringLiteral("--suppress-errors"),
                   QStringLiteral("values that cannot be read become warnings; the image is still saved")),
           switchOption(QStringLiteral("position of the \"Юстировка\" switch: 1, 2 or none (default: asked, none "
                                       "without a terminal)"))},
          QStringLiteral("saves the device into the image FILE (.dev), as \"Сохранить образ устройства\"; the folder "
                         "is created before the device is read")},
         &TBackupCli::cmdSave},
        {{QStringLiteral("restore"), {QStringLiteral("FILE")},
          {switchOption(QStringLiteral("position of the \"Юстировка\" switch: 1, 2 or none"))},
          QStringLiteral("writes the image FILE (checked before the device is touched) back into the device, as "
                         "\"Восстановить устройство из образа\"")},
         &TBackupCli::cmdRestore},
        {{QStringLiteral("hidden-all"), {}, {}, QStringLiteral("lists every hidden information entry")},
         &TBackupCli::cmdHiddenAll},
    };
    AddCliRows(this, rows, fProgram, fHandlers);
}

int TBackupCli::Run(const QStringList &args) { return RunCli(fProgram, *this, args); }

void TBackupCli::print(const QString &line) { fOut << line << Qt::endl; }

TCliStep TBackupCli::SetUp(const QMap<QString, QString> &global)
{
    if (!global.contains(QStringLiteral("--port")))
        return TCliStep::Ok(); // only commands without a device (ports)
    fPortText = global.value(QStringLiteral("--port"));
    QString bad;
    fCanal = CreateCanal(fPortText, bad);
    if (!fCanal)
        return TCliStep::Usage(QStringLiteral("--port: ") + bad);
    if (global.contains(QStringLiteral("--timeout")))
        fCanal->SetTimeout(int32_t(global.value(QStringLiteral("--timeout")).toUInt()));
    fCanal->Log().SetDir(global.contains(QStringLiteral("--log"))
                             ? QFileInfo(global.value(QStringLiteral("--log"))).absoluteFilePath()
                             : TCommonLogger::GetFullDir(QStringLiteral("Logs")));
    fCanal->Log().SetActive(true);

    const TProtoRow *proto = FindProtoRow(global.value(QStringLiteral("--proto"), QStringLiteral("2.0")));
    if (!proto)
        return TCliStep::Usage(QStringLiteral("--proto: ") + ProtoCodesText());
    fProto = proto->create(fCanal.get());

    // A password on the command line is visible to every user of the machine; the environment is not.
    const std::pair<const char *, const char *> passes[] = {{"--apass", "BACKUP_APASS"}, {"--upass", "BACKUP_UPASS"}};
    fProto->GetPass() = DefaultPasswords(); // none given: the factory's, as in the window
    for (size_t i = 0; i < 2; ++i) {
        const QString opt = QLatin1String(passes[i].first);
        const QString text = global.contains(opt) ? global.value(opt) : qEnvironmentVariable(passes[i].second);
        if (text.isEmpty())
            continue;
        quint32 v = 0;
        if (!ParseCliNumber(text, v))
            return TCliStep::Usage(opt + QStringLiteral(": the password is a number"));
        fProto->GetPass().Pass[i] = v;
        fPasswordGiven[i] = true;
    }

    if (global.contains(QStringLiteral("--id")) && global.contains(QStringLiteral("--addr")))
        return TCliStep::Usage(QStringLiteral("--id and --addr exclude each other"));
    if (global.contains(QStringLiteral("--id"))) {
        bool ok = false;
        const QString text = global.value(QStringLiteral("--id"));
        const qulonglong id = text.toULongLong(&ok);
        if (!ok || id == 0 || id > 9999999999ull || !text.at(0).isDigit())
            return TCliStep::Usage(QStringLiteral("--id: an ID number 1..9999999999"));
        fId = id;
    }
    if (global.contains(QStringLiteral("--addr")))
        fAddr = int32_t(global.value(QStringLiteral("--addr")).toUInt());
    return TCliStep::Ok();
}

TCliStep TBackupCli::Check(const TCliCall &call)
{
    if (call.has(QStringLiteral("--switch"))) {
        std::optional<int> sw;
        if (!TImageCli::ParseSwitch(call.value(QStringLiteral("--switch")), sw))
            return TCliStep::Usage(QStringLiteral("--switch: 1, 2 or none"));
    }
    const QString file = call.args.value(0);
    if (call.name == QLatin1String("save")) {
        // One rule with a firmware read: the image's folder is created before the device is read.
        const QString lossy = CliLossyNameError(file);
        if (!lossy.isEmpty())
            return TCliStep::Fail(lossy, outcome::exNotSaved);
        const QFileInfo fi(file);
        const QString why = fi.isDir() ? QStringLiteral("это папка, а не файл") : CheckWritableDir(fi.absolutePath());
        if (!why.isEmpty())
            return TCliStep::Fail(outcome::NotSaved + QStringLiteral(": ") + fi.absoluteFilePath() +
                                      QStringLiteral(": ") + why,
                                  outcome::exNotSaved);
    }
    if (call.name == QLatin1String("restore")) {
        TXmlTree tree;
        QString err;
        if (!tree.LoadFromFile(file, err))
            return TCliStep::Fail(file + QStringLiteral(": ") + err, outcome::exFailed);
    }
    if (call.name == QLatin1String("set") || call.name == QLatin1String("restore"))
        askPassword(0, QStringLiteral("Пароль администратора (Enter: заводской): "));
    if (call.name == QLatin1String("restore"))
        askPassword(1, QStringLiteral("Пароль юстировки (Enter: заводской): "));
    return TCliStep::Ok();
}

void TBackupCli::askPassword(int Index, const QString &Prompt)
{
    if (fPasswordGiven[Index] || !fProto)
        return;
    fPasswordGiven[Index] = true; // asked once a run
    // An empty answer keeps the factory password, as the window's empty field does.
    QString typed;
    quint32 v = 0;
    if (ReadMaskedLine(Prompt, typed) && ParseCliNumber(typed.trimmed(), v))
        fProto->GetPass().Pass[Index] = v;
}

void TBackupCli::SetLogBanner(const QString &Banner)
{
    if (fCanal)
        fCanal->Log().SetBanner(Banner);
}

void TBackupCli::DisableLog()
{
    if (fCanal)
        fCanal->Log().SetActive(false);
}

QString TBackupCli::LogFile() const { return fCanal ? fCanal->Log().CurrentFile() : QString(); }

TCliStep TBackupCli::Open()
{
    const TErrCode err = fCanal->Open();
    if (err.IsOk())
        return TCliStep::Ok();
    // A serial port's text names its port already; the others get the channel's name.
    QString text = fProto->ErrToStrEx(err);
    const TPort port = ParsePort(fPortText);
    if (!text.contains(port.Port.isEmpty() ? fPortText : port.Port))
        text += QStringLiteral(" (") + fPortText + QLatin1Char(')');
    return TCliStep::Fail(text);
}

void TBackupCli::Close()
{
    if (fCanal)
        fCanal->Close();
}

TCliStep TBackupCli::Execute(const TCliCall &call)
{
    const TErrCode err = fHandlers.value(call.name)(call);
    if (fExit)
        return {*fExit, QString()}; // the image command printed its outcome
    if (err.IsOk())
        return TCliStep::Ok();
    return TCliStep::Fail(fProto ? fProto->ErrToStrEx(err) : err.fData.toString());
}

TErrCode TBackupCli::where(TWhere &w, bool needId) const
{
    w = TWhere{};
    if (fAddr && !needId) {
        w.addr = *fAddr;
        return TErrCode::Ok();
    }
    if (fId) {
        w.id = *fId;
        return TErrCode::Ok();
    }
    return usage(needId ? QStringLiteral("ID устройства не известен: выполните id или укажите --id")
                        : QStringLiteral("Устройство не задано: укажите --addr или --id, или выполните id"));
}

bool TBackupCli::parseCode(const QString &text, int32_t &code)
{
    quint32 v = 0;
    if (!ParseCliNumber(text, v) || v > 99999)
        return false;
    code = int32_t(v);
    return true;
}

TErrCode TBackupCli::cmdId(const TCliCall &)
{
    uint64_t id = 0;
    const TErrCode err = fProto->ReadID(id, {});
    if (!err.IsOk())
        return err;
    if (!fId && !fAddr)
        fId = id;
    print(QStringLiteral("ID: %1").arg(qulonglong(id)));
    return err;
}

TErrCode TBackupCli::cmdGet(const TCliCall &call)
{
    int32_t code = 0;
    if (!parseCode(call.args[0], code))
        return usage(QStringLiteral("Неверный код параметра: ") + call.args[0]);
    TWhere w;
    TErrCode err = where(w, false);
    QString value;
    if (err.IsOk())
        err = w.id ? fProto->ReadParam(TDevID{w.id}, code, value) : fProto->ReadParam(w.addr, code, value);
    if (err.IsOk())
        print(value);
    return err;
}

TErrCode TBackupCli::cmdSet(const TCliCall &call)
{
    int32_t code = 0;
    if (!parseCode(call.args[0], code))
        return usage(QStringLiteral("Неверный код параметра: ") + call.args[0]);
    TWhere w;
    TErrCode err = where(w, false);
    if (err.IsOk())
        err = w.id ? fProto->WriteParam(TDevID{w.id}, code, call.args[1])
                   : fProto->WriteParam(w.addr, code, call.args[1]);
    return err;
}

TErrCode TBackupCli::cmdParams(const TCliCall &)
{
    TWhere w;
    TErrCode err = where(w, false);
    QList<int32_t> list;
    if (err.IsOk())
        err = fProto->GetAllowedParams(w.addr, list, w.id);
    if (err.IsOk())
        for (int32_t code : list)
            print(TProto20::ParCodeToStr(code));
    return err;
}

TErrCode TBackupCli::cmdStatus(const TCliCall &)
{
    TWhere w;
    TErrCode err = where(w, false);
    TStatusInfo st;
    if (err.IsOk())
        err = fProto->GetStatus(w.addr, st, false, w.id);
    if (!err.IsOk())
        return err;
    print(QStringLiteral("status: %1%2").arg(st.FValue & 0x7F).arg((st.FValue & 0x80) ? QStringLiteral(" error") : QString()));
    print(QStringLiteral("flags: %1 %2 %3").arg(st.FFlags[0]).arg(st.FFlags[1]).arg(st.FFlags[2]));
    if (st.FErrCode)
        print(QStringLiteral("error code: %1").arg(st.FErrCode));
    return err;
}

TErrCode TBackupCli::cmdTotals(const TCliCall &)
{
    TWhere w;
    TErrCode err = where(w, false);
    QString lit, money;
    if (err.IsOk())
        err = fProto->GetRawTotalizers(w.addr, lit, money, w.id);
    if (err.IsOk()) {
        print(QStringLiteral("litres: ") + lit);
        print(QStringLiteral("money: ") + money);
    }
    return err;
}

TErrCode TBackupCli::cmdHidden(const TCliCall &call)
{
    quint32 index = 0;
    if (!ParseCliNumber(call.args[0], index) || index > 399)
        return usage(QStringLiteral("Неверный номер записи: ") + call.args[0]);
    TWhere w;
    TErrCode err = where(w, true);
    QByteArray raw;
    if (err.IsOk())
        err = fProto->ReadHiddenInfo(w.id, int32_t(index), raw);
    if (err.IsOk())
        print(QStringLiteral("%1: %2").arg(600 + index).arg(QString::fromLatin1(raw)));
    return err;
}

TErrCode TBackupCli::imageDone(int exitCode)
{
    fExit = exitCode;
    // Anything but success stops the chain; the outcome was printed already.
    return exitCode == 0 ? TErrCode::Ok() : TErrCode::Code(TErrCode::errText);
}

TErrCode TBackupCli::cmdSave(const TCliCall &call)
{
    TImageCli image(*fProto, fOut, fErr, fId.value_or(0));
    return imageDone(image.Save(call.args[0], call.has(QStringLiteral("--suppress-errors")), switchAnswer(call)));
}

TErrCode TBackupCli::cmdRestore(const TCliCall &call)
{
    TImageCli image(*fProto, fOut, fErr, fId.value_or(0));
    return imageDone(image.Restore(call.args[0], switchAnswer(call)));
}

TErrCode TBackupCli::cmdHiddenAll(const TCliCall &)
{
    TImageCli image(*fProto, fOut, fErr, fId.value_or(0));
    return imageDone(image.HiddenAll());
}

