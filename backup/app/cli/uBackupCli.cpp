#include "uBackupCli.h"

#include "uDefaultPass.h"
#include "uImageCli.h"
#include "uNetCanal.h"
#include "uProto2N.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString kSynopsis =
    QStringLiteral("--port NAME [--proto 2.0|2-H|2.0bd] [--id N | --addr A] [--timeout MS] [--apass P] [--upass P] "
                   "[--log DIR] COMMAND...");

TErrCode usage(const QString &text) { return TErrCode::Text(text); }

} // namespace

TBackupCli::TBackupCli() : fOut(stdout), fErr(stderr)
{
    fGlobal = {
        {QStringLiteral("--port"), true,
         QStringLiteral("serial port: a name under /dev (ttyUSB0, rfcomm0 for Bluetooth) or a path such as a devsim "
                        "link; udp:HOST:PORT or tcp:HOST:PORT for a network interface")},
        {QStringLiteral("--proto"), true,
         QStringLiteral("protocol: 2.0 (default), 2-H (\"2-Н\") or 2.0bd (2.0 for large doses)")},
        {QStringLiteral("--id"), true, QStringLiteral("address the device by its ID number")},
        {QStringLiteral("--addr"), true, QStringLiteral("address the nozzle by its line address 1..225")},
        {QStringLiteral("--timeout"), true, QStringLiteral("reply time-out in milliseconds (default 400)")},
        {QStringLiteral("--apass"), true,
         QStringLiteral("administrator password (or the environment variable BACKUP_APASS)")},
        {QStringLiteral("--upass"), true,
         QStringLiteral("calibration password (or the environment variable BACKUP_UPASS)")},
        {QStringLiteral("--log"), true, QStringLiteral("folder of the exchange log (default: Logs beside the program)")},
        {QStringLiteral("--help"), false, QStringLiteral("this text")},
    };
    auto bind = [this](TErrCode (TBackupCli::*m)(const TCliCall &)) {
        return [this, m](const TCliCall &c) { return (this->*m)(c); };
    };
    fCommands = {
        {{QStringLiteral("id"), {}, {}, QStringLiteral("reads the device ID; prints \"ID: <decimal>\"")},
         bind(&TBackupCli::cmdId)},
        {{QStringLiteral("get"), {QStringLiteral("CODE")}, {},
          QStringLiteral("reads parameter CODE (decimal or 0x hex); prints its value")},
         bind(&TBackupCli::cmdGet)},
        {{QStringLiteral("set"), {QStringLiteral("CODE"), QStringLiteral("VALUE")}, {},
          QStringLiteral("writes VALUE into parameter CODE, with the passwords the device asks for")},
         bind(&TBackupCli::cmdSet)},
        {{QStringLiteral("params"), {}, {}, QStringLiteral("prints the supported parameter codes, one a line")},
         bind(&TBackupCli::cmdParams)},
        {{QStringLiteral("status"), {}, {},
          QStringLiteral("prints the nozzle status: \"status: <digit>\" (\"error\" when flagged), flags")},
         bind(&TBackupCli::cmdStatus)},
        {{QStringLiteral("totals"), {}, {}, QStringLiteral("prints the totalizers: \"litres: <v>\" and \"money: <v>\"")},
         bind(&TBackupCli::cmdTotals)},
        {{QStringLiteral("hidden"), {QStringLiteral("INDEX")}, {},
          QStringLiteral("reads hidden information entry INDEX (needs the ID); prints \"<600+INDEX>: <entry>\"")},
         bind(&TBackupCli::cmdHidden)},
        {{QStringLiteral("save"), {QStringLiteral("FILE")},
          {{QStringLiteral("--suppress-errors"), false,
            QStringLiteral("values that cannot be read become warnings; the image is still saved")},
           {QStringLiteral("--switch"), true,
            QStringLiteral("position of the \"Юстировка\" switch: 1, 2 or none (default: asked, none without a terminal)")}},
          QStringLiteral("saves the device into the image FILE (.dev), as \"Сохранить образ устройства\"")},
         bind(&TBackupCli::cmdSave)},
        {{QStringLiteral("restore"), {QStringLiteral("FILE")},
          {{QStringLiteral("--switch"), true, QStringLiteral("position of the \"Юстировка\" switch: 1, 2 or none")}},
          QStringLiteral("writes the image FILE back into the device, as \"Восстановить устройство из образа\"")},
         bind(&TBackupCli::cmdRestore)},
        {{QStringLiteral("hidden-all"), {}, {}, QStringLiteral("lists every hidden information entry")},
         bind(&TBackupCli::cmdHiddenAll)},
    };
}

// A command line not understood is a failure (3), never "aborted" (2): scripts read 2 as a Ctrl+C.
constexpr int kUsageExit = 3;

void TBackupCli::print(const QString &line) { fOut << line << Qt::endl; }

int TBackupCli::Run(const QStringList &args)
{
    QVector<TCliCommandSpec> specs;
    for (const TCommand &c : fCommands)
        specs << c.spec;
    const TCliParsed parsed = ParseCli(args, fGlobal, specs);
    if (parsed.global.contains(QStringLiteral("--help")) || args.isEmpty()) {
        fOut << CliHelp(QStringLiteral("backup-cli"), kSynopsis, fGlobal, specs);
        return args.isEmpty() ? kUsageExit : 0;
    }
    auto refuse = [this](const QString &text) {
        fErr << "backup-cli: " << text << Qt::endl << "usage: backup-cli " << kSynopsis << Qt::endl;
        return kUsageExit;
    };
    if (!parsed.error.isEmpty())
        return refuse(parsed.error);
    if (!parsed.global.contains(QStringLiteral("--port")))
        return refuse(QStringLiteral("--port is required"));
    const QString bad = setUp(parsed.global);
    if (!bad.isEmpty())
        return refuse(bad);

    TErrCode err = fCanal->Open();
    for (int i = 0; err.IsOk() && i < parsed.calls.size(); ++i)
        for (const TCommand &c : fCommands)
            if (c.spec.name == parsed.calls[i].name) {
                err = c.run(parsed.calls[i]);
                break;
            }
    fCanal->Close();
    const QString logFile = fCanal->Log().CurrentFile();
    if (!logFile.isEmpty())
        fErr << "log: " << logFile << Qt::endl;
    if (fExit)
        return *fExit;
    if (!err.IsOk()) {
        fErr << fProto->ErrToStrEx(err) << Qt::endl;
        return 1;
    }
    return 0;
}

QString TBackupCli::setUp(const QMap<QString, QString> &global)
{
    const QString port = global.value(QStringLiteral("--port"));
    static const QRegularExpression net(QStringLiteral("^(udp|tcp):(.+):(\\d+)$"));
    const QRegularExpressionMatch m = net.match(port);
    if (m.hasMatch()) {
        const int p = m.captured(3).toInt();
        if (p < 1 || p > 65535)
            return QStringLiteral("--port: no such port number: ") + m.captured(3);
        if (m.captured(1) == QLatin1String("udp"))
            fCanal = std::make_unique<TUdpCanal>(m.captured(2), p);
        else
            fCanal = std::make_unique<TTcpCanal>(m.captured(2), p);
    } else
        fCanal = std::make_unique<TComCanal>(port);

    if (global.contains(QStringLiteral("--timeout"))) {
        quint32 t = 0;
        if (!ParseCliNumber(global.value(QStringLiteral("--timeout")), t) || t == 0 || t > 600000)
            return QStringLiteral("--timeout: milliseconds 1..600000");
        fCanal->SetTimeout(int32_t(t));
    }
    fCanal->Log().SetDir(global.contains(QStringLiteral("--log"))
                             ? QFileInfo(global.value(QStringLiteral("--log"))).absoluteFilePath()
                             : TCommonLogger::GetFullDir(QStringLiteral("Logs")));
    fCanal->Log().SetActive(true);

    const QString proto = global.value(QStringLiteral("--proto"), QStringLiteral("2.0"));
    if (proto == QLatin1String("2.0"))
        fProto = std::make_unique<TProto20>(fCanal.get());
    else if (proto == QLatin1String("2.0bd"))
        fProto = std::make_unique<TProto20bd>(fCanal.get());
    else if (proto == QLatin1String("2-H") || proto == QStringLiteral("2-Н"))
        fProto = std::make_unique<TProto2N>(fCanal.get());
    else
        return QStringLiteral("--proto: 2.0, 2-H or 2.0bd");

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
            return opt + QStringLiteral(": the password is a number");
        fProto->GetPass().Pass[i] = v;
    }

    if (global.contains(QStringLiteral("--id")) && global.contains(QStringLiteral("--addr")))
        return QStringLiteral("--id and --addr exclude each other");
    if (global.contains(QStringLiteral("--id"))) {
        bool ok = false;
        const qulonglong id = global.value(QStringLiteral("--id")).toULongLong(&ok);
        if (!ok || id == 0 || id > 9999999999ull)
            return QStringLiteral("--id: an ID number 1..9999999999");
        fId = id;
    }
    if (global.contains(QStringLiteral("--addr"))) {
        quint32 a = 0;
        if (!ParseCliNumber(global.value(QStringLiteral("--addr")), a) || a < 1 || a > 225)
            return QStringLiteral("--addr: a line address 1..225");
        fAddr = int32_t(a);
    }
    return {};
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
    std::optional<int> sw;
    if (call.has(QStringLiteral("--switch")) && !TImageCli::ParseSwitch(call.value(QStringLiteral("--switch")), sw))
        return usage(QStringLiteral("--switch: 1, 2 or none"));
    TImageCli image(*fProto, fOut, fId.value_or(0));
    return imageDone(image.Save(call.args[0], call.has(QStringLiteral("--suppress-errors")), sw));
}

TErrCode TBackupCli::cmdRestore(const TCliCall &call)
{
    std::optional<int> sw;
    if (call.has(QStringLiteral("--switch")) && !TImageCli::ParseSwitch(call.value(QStringLiteral("--switch")), sw))
        return usage(QStringLiteral("--switch: 1, 2 or none"));
    TImageCli image(*fProto, fOut, fId.value_or(0));
    return imageDone(image.Restore(call.args[0], sw));
}

TErrCode TBackupCli::cmdHiddenAll(const TCliCall &)
{
    TImageCli image(*fProto, fOut, fId.value_or(0));
    return imageDone(image.HiddenAll());
}
