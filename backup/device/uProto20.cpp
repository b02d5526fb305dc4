#include "uProto20.h"

#include "uProto20Packet.h"

#include <QElapsedTimer>

#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr uint32_t kPassValidity = 5000;
constexpr uint32_t kCalibPassValidity = 3000;
// A write that keeps asking for the password it just accepted is refused, not retried for ever.
constexpr int kPassResends = 2;
constexpr int64_t kFuelWaitMs = 60000;

uint32_t nowTick()
{
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
    const uint32_t t = uint32_t(ms.count());
    return t == 0 ? 1 : t;
}

QByteArray codeChars(char command, int32_t Code)
{
    QByteArray d(1, command);
    if (Code >= 94) {
        d += '^';
        d += char(Code - 46);
    } else
        d += char(Code);
    return d;
}

bool sameNumber(const QString &a, const QString &b)
{
    bool okA = false, okB = false;
    const double x = QString(a).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okA);
    const double y = QString(b).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okB);
    return okA && okB ? x == y : a == b;
}

} // namespace

TProto20::TProto20(TCanal *ACanal) : TProto(ACanal)
{
    if (fCanal)
        SetupCanal();
}

TProto20bd::TProto20bd(TCanal *ACanal) : TProto20(ACanal) { fWideDose = true; }

bool TProto20::IsReplyComplete(const QByteArray &rxBuf, ICommonLogger *) { return p20::IsReplyComplete(rxBuf); }

bool TProto20::SetupPort()
{
    TComCanal *com = ComCanal();
    return com && com->SetParams(QStringLiteral("4800-7-E-2"), true);
}

QString TProto20::ErrToStr(int32_t DevCode) const { return DeviceCodeText(DevCode); }

uint8_t TProto20::CalcCRC(const QByteArray &Frame) { return p20::CalcCRC(Frame); }

QByteArray TProto20::FinalizePacket(const QByteArray &RawData, int32_t Addr, uint64_t ID)
{
    return p20::FinalizePacket(RawData, Addr, ID);
}

bool TProto20::IsSuperExtParam(int32_t Code) { return Code < 48 || Code > 139; }

QString TProto20::ParCodeToStr(int32_t Code)
{
    return IsSuperExtParam(Code) ? QString::number(Code)
                                 : QStringLiteral("0x") + QString::number(Code, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QByteArray TProto20::Build_WriteParam(int32_t Code, const QString &Value)
{
    return codeChars('O', Code) + Value.toLatin1();
}

bool TProto20::Build_WriteParamEx(int32_t Code, const QString &Value, QByteArray &Data)
{
    QByteArray groups;
    if (!p20::BuildExValue(Value, groups))
        return false;
    Data = "MQ" + QByteArray::number(Code) + groups;
    return true;
}

TErrCode TProto20::Translate_ReadParamEx(const QByteArray &Data, int32_t &Code, QString &Value)
{
    return p20::TranslateExValue(Data, Code, Value);
}

int32_t TProto20::ParLen(int32_t Code) const { return TableParLen(Table(), Code); }
bool TProto20::IsUParam(int32_t Code) const { return TableIsUParam(Table(), Code); }
bool TProto20::IsReadOnlyParam(int32_t Code) const { return TableIsReadOnlyParam(Table(), Code); }

TProto20::TTarget TProto20::ToTarget(const TzrlAddress &a)
{
    switch (a.Kind) {
    case addrBroadcastNoAnswer:
        return {0, 0, true};
    case addrBroadcastAnswer:
        return {};
    case addrID:
        return {0, a.Addr, false};
    default:
        return {int32_t(a.Addr), 0, false};
    }
}

QString TProto20::Describe(const QString &name, const TTarget &t)
{
    QString s;
    if (t.ID != 0)
        s += QStringLiteral("  ID %1 ").arg(qulonglong(t.ID));
    if (t.Addr >= 1 && t.Addr <= 225)
        s += QStringLiteral("  Addr %1 ").arg(t.Addr);
    if (s.isEmpty())
        return name;
    s[0] = QLatin1Char('(');
    s[s.size() - 1] = QLatin1Char(')');
    return name + s;
}

TErrCode TProto20::Exchange(const TTarget &t, const QByteArray &data, const QString &name, QByteArray &reply,
                            const QByteArray &shown)
{
    reply.clear();
    const QByteArray packet = p20::FinalizePacket(data, t.Addr, t.ID);
    const QByteArray logged = shown.isEmpty() ? QByteArray() : p20::FinalizePacket(shown, t.Addr, t.ID);
    const QString desc = Describe(name, t);
    if (t.NoAnswer)
        return WriteNoWait(packet, desc, logged);
    QByteArray rx;
    const TErrCode err =
        WriteRead(packet, rx, desc, logged, [&data](const QByteArray &r) { return p20::IsForeignReply(data, r); });
    if (!err.IsOk())
        return err;
    return p20::DecodeReply(rx, reply);
}

TErrCode TProto20::Simple(const TTarget &t, const QByteArray &data, const QString &name, const QByteArray &shown)
{
    QByteArray reply;
    return Exchange(t, data, name, reply, shown);
}

TErrCode TProto20::ReadID(uint64_t &ID, const TProgressEvent &OnProgress)
{
    ID = 0;
    Report(OnProgress, QStringLiteral("Чтение ID-номера устройства"));
    QByteArray reply;
    const TErrCode err = Exchange({}, "W1?", QStringLiteral("ReadID"), reply);
    if (!err.IsOk())
        return err;
    bool ok = false;
    const qulonglong v = reply.toULongLong(&ok);
    if (!ok || reply.isEmpty() || reply[0] < '0' || reply[0] > '9')
        return TErrCode::Code(TErrCode::errParse);
    ID = v;
    return TErrCode::Ok();
}

// --- parameters -----------------------------------------------------------------------------

TErrCode TProto20::ReadParamAt(const TTarget &t, int32_t Code, QString &Value, int32_t *RelCode)
{
    Value.clear();
    QByteArray reply;
    if (IsSuperExtParam(Code)) {
        const QByteArray data = Code < 0 ? "LR" + QByteArray::number(-Code) : "LQ" + QByteArray::number(Code);
        TErrCode err = Exchange(t, data, QStringLiteral("GetParamEx %1").arg(Code), reply);
        if (!err.IsOk())
            return err;
        int32_t named = Code;
        err = p20::TranslateExValue(reply, named, Value);
        if (err.IsOk() && RelCode)
            *RelCode = named;
        return err;
    }
    const QByteArray data = codeChars('N', Code);
    const TErrCode err = Exchange(t, data, QStringLiteral("GetParam ") + ParCodeToStr(Code), reply);
    if (!err.IsOk())
        return err;
    const int echo = int(data.size()) - 1;
    if (reply.size() < echo)
        return TErrCode::Code(TErrCode::errParse);
    Value = QString::fromLatin1(reply.mid(echo));
    return TErrCode::Ok();
}

TErrCode TProto20::ReadParam(const TzrlAddress &Addr, const TValueEx &Reg, TValueEx &Value, const TProgressEvent &)
{
    Value.clear();
    if (Reg.isEmpty())
        return TErrCode::Text(QStringLiteral("Не задан код параметра"));
    QString v;
    const TErrCode err = ReadParamAt(ToTarget(Addr), Reg.first().toInt(), v);
    if (err.IsOk())
        Value << v;
    return err;
}

TErrCode TProto20::ReadParam(TDevID ID, int32_t Code, QString &Value, const TProgressEvent &)
{
    return ReadParamAt({0, ID.ID, false}, Code, Value);
}

TErrCode TProto20::ReadParam(int32_t Addr, int32_t Code, QString &Value, const TProgressEvent &)
{
    return ReadParamAt({Addr, 0, false}, Code, Value);
}

TErrCode TProto20::ReadParamRel(int32_t Addr, int32_t &Code, QString &Value)
{
    return ReadParamAt({Addr, 0, false}, Code, Value, &Code);
}

TErrCode TProto20::WriteParam(const TzrlAddress &Addr, const TValueEx &Reg, const TValueEx &AValue,
                              const TProgressEvent &)
{
    if (Reg.isEmpty() || AValue.isEmpty())
        return TErrCode::Text(QStringLiteral("Не задан код параметра"));
    return WriteParamAt(ToTarget(Addr), Reg.first().toInt(), AValue.first().toString());
}

TErrCode TProto20::WriteParam(TDevID ID, int32_t Code, const QString &Value, const TProgressEvent &)
{
    return WriteParamAt({0, ID.ID, false}, Code, Value);
}

TErrCode TProto20::WriteParam(int32_t Addr, int32_t Code, const QString &Value, const TProgressEvent &)
{
    return WriteParamAt({Addr, 0, false}, Code, Value);
}

TErrCode TProto20::SendSetParam(const TTarget &t, int32_t Code, const QString &Value)
{
    const QByteArray data = Build_WriteParam(Code, Value);
    // The calibration password travels as parameter 74: the log shows its digits as '*'.
    const QByteArray shown = Code == kCalibPassCode
                                 ? codeChars('O', Code) + QByteArray(int(data.size() - codeChars('O', Code).size()), '*')
                                 : QByteArray();
    return Simple(t, data, QStringLiteral("SetParam ") + ParCodeToStr(Code), shown);
}

TErrCode TProto20::SendSetParamEx(const TTarget &t, int32_t Code, const QString &Value)
{
    QByteArray data;
    if (!Build_WriteParamEx(Code, Value, data))
        return TErrCode::Text(DeviceCodeText(-101) + QStringLiteral(": ") + Value);
    QByteArray shown;
    if (Code == kAdminPassCode) {
        const QByteArray head = "MQ" + QByteArray::number(Code);
        shown = head + QByteArray(int(data.size() - head.size()), '*');
    }
    QByteArray reply;
    TErrCode err = Exchange(t, data, QStringLiteral("SetParamEx %1").arg(Code), reply, shown);
    if (err.IsOk())
        p20::ParseExRefusal(reply, err);
    return err;
}

TErrCode TProto20::SendAdminPass(const TTarget &t)
{
    TErrCode err = SendSetParamEx(t, kAdminPassCode, QString::number(fPass.Admin()));
    // A device that has no use for the password NAKs it; the write goes on.
    if (err.IsRefusal(p20::devNak))
        err = TErrCode::Ok();
    if (err.IsOk())
        fPassTick = nowTick();
    return err;
}

TErrCode TProto20::EnsureAdminPass(const TTarget &t, uint32_t Validity)
{
    if (fPass.Admin() == 0)
        return TErrCode::Ok();
    if (fPassTick != 0 && uint32_t(nowTick() - fPassTick) <= Validity)
        return TErrCode::Ok();
    return SendAdminPass(t);
}

TErrCode TProto20::WriteStep(const TTarget &t, int32_t Code, const QString &Value)
{
    const bool havePass = fPass.Admin() != 0;
    TErrCode err;
    for (int round = 0; round < 2; ++round) {
        if (round > 0) {
            err = EnsureAdminPass(t, kPassValidity);
            if (!err.IsOk())
                return err;
        }
        if (IsSuperExtParam(Code)) {
            err = SendSetParamEx(t, Code, Value);
            for (int n = 0; n < kPassResends && err.IsRefusal(-107) && havePass && Code != kAdminPassCode; ++n) {
                const TErrCode pass = SendAdminPass(t);
                if (!pass.IsOk())
                    return pass;
                err = SendSetParamEx(t, Code, Value);
            }
            if (!(err.IsRefusal(-107) && havePass))
                break;
        } else {
            err = SendSetParam(t, Code, Value);
            for (int n = 0; n < kPassResends && err.IsRefusal(p20::devNak); ++n) {
                if (!havePass)
                    return TErrCode::Refusal(-107);
                const TErrCode pass = SendAdminPass(t);
                if (!pass.IsOk())
                    return pass;
                err = SendSetParam(t, Code, Value);
            }
            if (!(err.IsRefusal(p20::devCan) && havePass))
                break;
        }
    }
    return err;
}

TErrCode TProto20::WriteCalibPass(const TTarget &t)
{
    const TErrCode err = EnsureAdminPass(t, kCalibPassValidity);
    if (!err.IsOk())
        return err;
    return WriteStep(t, kCalibPassCode, QString::number(fPass.Calib()));
}

TErrCode TProto20::CalibResult(const TTarget &t)
{
    QString v;
    const TErrCode err = ReadParamAt(t, kCalibPassCode, v);
    if (!err.IsOk())
        return err;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (!ok)
        return TErrCode::Code(TErrCode::errParse);
    return n == 0 ? TErrCode::Ok() : TErrCode::Refusal(-n - 300);
}

TErrCode TProto20::WriteParamAt(const TTarget &t, int32_t Code, const QString &Value)
{
    const bool calib = IsUParam(Code);
    if (calib) {
        const TErrCode err = WriteCalibPass(t);
        if (!err.IsOk())
            return err;
    }
    TErrCode err = EnsureAdminPass(t, kPassValidity);
    if (!err.IsOk())
        return err;
    err = WriteStep(t, Code, Value);
    // Both switch the device's protocol or password set: the password must be sent afresh.
    if (Code == 47 || Code == 559)
        fPassTick = 0;
    if (err.IsOk() && calib)
        err = CalibResult(t);
    return err;
}

TErrCode TProto20::WriteSpecParamWithConfirm(int32_t Addr, int32_t Code, const QString &Value)
{
    const bool special = Code == SpecConfirmCode();
    auto norm = [special](const QString &v) {
        return special ? (v == QLatin1String("200") ? v : QStringLiteral("001")) : v;
    };
    const QString written = norm(Value);
    TErrCode err = WriteParam(Addr, Code, written);
    if (!err.IsOk())
        return err;
    QString back;
    err = ReadParam(Addr, Code, back);
    if (!err.IsOk())
        return err;
    back = norm(back);
    if (back != written)
        return TErrCode::Text(QStringLiteral("Записано \"%1\" - считано \"%2\"").arg(written, back));
    return TErrCode::Ok();
}

TErrCode TProto20::GetAllowedParams(int32_t Addr, QList<int32_t> &List, uint64_t ID)
{
    List.clear();
    const TTarget t{Addr, ID, false};
    QByteArray reply;
    TErrCode err = Exchange(t, "N", QStringLiteral("GetAllowParams"), reply);
    if (err.IsOk())
        for (char c : reply)
            List << int32_t(uint8_t(c));
    else if (!err.IsRefusal(p20::devNak))
        return err;
    err = Exchange(t, "N^", QStringLiteral("GetAllowedExParams"), reply);
    if (err.IsOk())
        for (qsizetype i = 1; i < reply.size(); ++i)
            List << int32_t(uint8_t(reply[i])) + 46;
    else if (!err.IsRefusal(p20::devNak))
        return err;
    return TErrCode::Ok();
}

// --- addresses and hidden information -------------------------------------------------------

TErrCode TProto20::ReadAddrMode(uint64_t ID, int32_t &Addr, int32_t &Mode)
{
    Addr = Mode = 0;
    QByteArray part, rest, reply;
    p20::SplitId(ID, part, rest);
    const TErrCode err = Exchange({0, 0, false}, "]" + part + "000" + rest, Describe(QStringLiteral("ReadAddrMode"), {0, ID, false}), reply);
    if (!err.IsOk())
        return err;
    bool okA = false, okM = false;
    if (reply.size() < 4)
        return TErrCode::Code(TErrCode::errParse);
    Addr = reply.left(3).toInt(&okA);
    Mode = reply.mid(3, 1).toInt(&okM);
    return okA && okM ? TErrCode::Ok() : TErrCode::Code(TErrCode::errParse);
}

TErrCode TProto20::SetAddr(uint64_t ID, int32_t NewAddr)
{
    if (NewAddr < 0 || NewAddr > 999)
        return TErrCode::Text(DeviceCodeText(-101));
    TErrCode err = EnsureAdminPass({0, ID, false}, kPassValidity);
    if (!err.IsOk())
        return err;
    QByteArray part, rest, reply;
    p20::SplitId(ID, part, rest);
    return Exchange({}, "]" + part + QByteArray::number(NewAddr).rightJustified(3, '0') + rest,
                    Describe(QStringLiteral("SetAddr"), {0, ID, false}), reply);
}

TErrCode TProto20::ReadHiddenInfo(uint64_t ID, int32_t Index, QByteArray &RawData)
{
    RawData.clear();
    if (Index < 0 || Index > 399)
        return TErrCode::Refusal(-209);
    QByteArray part, rest;
    p20::SplitId(ID, part, rest);
    return Exchange({}, "]" + part + QByteArray::number(600 + Index) + rest,
                    Describe(QStringLiteral("ReadHiddenInfo"), {0, ID, false}), RawData);
}

TErrCode TProto20::ReadHiddenInfo(uint64_t ID, int32_t Index, int32_t &Addr, int32_t &Mode, QString &AName,
                                  QString &AValue)
{
    Addr = Mode = 0;
    AName.clear();
    AValue.clear();
    QByteArray raw;
    const TErrCode err = ReadHiddenInfo(ID, Index, raw);
    if (!err.IsOk())
        return err;
    const qsizetype hash = raw.indexOf('#');
    if (raw.size() < 5 || hash < 0)
        return TErrCode::Refusal(-209);
    bool okA = false, okM = false;
    Addr = raw.left(3).toInt(&okA);
    Mode = raw.mid(3, 1).toInt(&okM);
    const QByteArray entry = raw.mid(hash + 1);
    const qsizetype eq = entry.indexOf('=');
    if (!okA || !okM || eq <= 0)
        return TErrCode::Code(TErrCode::errParse);
    AName = QString::fromLatin1(entry.left(eq));
    AValue = QString::fromLatin1(entry.mid(eq + 1));
    return TErrCode::Ok();
}

// --- status, fuelling, totalizers ------------------------------------------------------------

TErrCode TProto20::GetStatus(int32_t Addr, TStatusInfo &Info, bool ClearError, uint64_t ID)
{
    Info = TStatusInfo{};
    QByteArray r;
    const TErrCode err = Exchange({Addr, ID, false}, ClearError ? "11" : "1", QStringLiteral("GetStatus"), r);
    if (!err.IsOk())
        return err;
    if (r.isEmpty())
        return TErrCode::Code(TErrCode::errParse);
    Info.FValue = uint8_t(r[0] - '0');
    if (Info.FValue == 4 && r.size() > 1 && r[1] == '1')
        Info.FValue |= 0x80;
    if (r.size() > 2)
        Info.FFlags[0] = uint8_t(r[2] - '0');
    return TErrCode::Ok();
}

TErrCode TProto20::Sanc(int32_t Addr, uint64_t ID) { return Simple({Addr, ID, false}, "2", QStringLiteral("Sanc")); }

TErrCode TProto20::Reset(int32_t Addr, uint64_t ID) { return Simple({Addr, ID, false}, "3", QStringLiteral("Reset")); }

TErrCode TProto20::Confirm(int32_t Addr, uint64_t ID)
{
    return Simple({Addr, ID, false}, "8", QStringLiteral("Confirm"));
}

TErrCode TProto20::ReadFullDataRaw(int32_t Addr, QByteArray &Data, uint64_t ID)
{
    const TErrCode err = Exchange({Addr, ID, false}, "5", QStringLiteral("GetFullData"), Data);
    if (err.IsOk() && Data.size() != 16)
        return TErrCode::Code(TErrCode::errParse);
    return err;
}

QString TProto20::WithPoint(const QString &digits) const
{
    const int f = fWideDose ? 1 : 2;
    if (digits.size() <= f)
        return digits;
    return digits.left(digits.size() - f) + QLatin1Char('.') + digits.right(f);
}

TErrCode TProto20::GetFullData(int32_t Addr, TDataInfo &Info, uint64_t ID)
{
    Info = TDataInfo{};
    QByteArray d;
    const TErrCode err = ReadFullDataRaw(Addr, d, ID);
    if (!err.IsOk())
        return err;
    const QString s = QString::fromLatin1(d);
    Info.Vol = WithPoint(s.mid(0, 5));
    Info.Sum = WithPoint(s.mid(5, 7));
    Info.Price = WithPoint(s.mid(12, 4));
    return TErrCode::Ok();
}

TErrCode TProto20::GetRawTotalizers(int32_t Addr, QString &Lit, QString &Money, uint64_t ID)
{
    Lit.clear();
    Money.clear();
    QByteArray d;
    const TErrCode err = Exchange({Addr, ID, false}, "6", QStringLiteral("GetTotalizers"), d);
    if (!err.IsOk())
        return err;
    if (d.size() % 2 != 0)
        return TErrCode::Code(TErrCode::errParse);
    Lit = QString::fromLatin1(d.left(d.size() / 2));
    Money = QString::fromLatin1(d.mid(d.size() / 2));
    return TErrCode::Ok();
}

QByteArray TProto20::Build_RawTotalizer(bool IsLit, const QString &Value) const
{
    return QByteArray(IsLit ? "61" : "62") + Value.toLatin1();
}

TErrCode TProto20::SetRawTotalizer(int32_t Addr, const QString &Value, bool IsLit)
{
    const TTarget t{Addr, 0, false};
    TErrCode err = WriteCalibPass(t);
    if (!err.IsOk())
        return err;
    err = Simple(t, Build_RawTotalizer(IsLit, Value), QStringLiteral("SetTotilizer"));
    if (err.IsOk())
        err = CalibResult(t);
    if (err.IsRefusal(-313)) {
        // The device refuses to preset a totalizer to the value it already shows.
        QString lit, money;
        if (GetRawTotalizers(Addr, lit, money).IsOk() && sameNumber(IsLit ? lit : money, Value))
            return TErrCode::Ok();
    }
    return err;
}

QByteArray TProto20::Build_Dose(const TDoseInfo &Dose) const
{
    const int f = fWideDose ? 1 : 2;
    bool ok = false;
    const double v = QString(Dose.Value).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok || v < 0)
        return {};
    const bool money = Dose.edIzm == 2;
    const int width = money ? 6 : 5;
    QByteArray digits = QByteArray::number(v, 'f', f).replace(".", "").rightJustified(width, '0');
    if (digits.size() > width)
        return {};
    if (money)
        return "S" + digits;
    QByteArray d = "T" + digits;
    if (Dose.FullTank)
        d += '1';
    if (Dose.gv > 0) {
        if (!Dose.FullTank)
            d += '0';
        d += QByteArray::number(Dose.gv);
    }
    return d;
}

TDoseInfo TProto20::DefaultDose() const
{
    TDoseInfo d;
    d.Value = QStringLiteral("10");
    return d;
}

TErrCode TProto20::SetDose(int32_t Addr, const TDoseInfo &Dose, uint64_t ID)
{
    const QByteArray data = Build_Dose(Dose);
    if (data.isEmpty())
        return TErrCode::Text(DeviceCodeText(-202));
    return Simple({Addr, ID, false}, data, QStringLiteral("SetDose"));
}

TErrCode TProto20::PseudoFuel(int32_t Addr, int32_t gv)
{
    TDoseInfo dose = DefaultDose();
    dose.gv = gv;
    TErrCode err = SetDose(Addr, dose);
    if (err.IsOk())
        err = Sanc(Addr);
    if (err.IsOk())
        err = Reset(Addr);
    if (!err.IsOk())
        return err;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        TStatusInfo st;
        err = GetStatus(Addr, st);
        if (!err.IsOk())
            return err;
        if ((st.FValue & 0x7F) == 4)
            break;
        // A device stuck before the end of the fuelling would otherwise hold the action for ever.
        if (clock.elapsed() > kFuelWaitMs)
            return TErrCode::Text(QStringLiteral("Превышено время ожидания завершения отпуска"));
    }
    TDataInfo data;
    err = GetFullData(Addr, data);
    if (!err.IsOk())
        return err;
    return Confirm(Addr);
}

TErrCode TProto20::PseudoU(int32_t Addr, const QString &OldFactor, int32_t Tarirovka, int32_t gv)
{
    const int32_t code = gv == 2 ? 673 : 75;
    QString cur;
    TErrCode err = ReadParam(Addr, code, cur);
    if (!err.IsOk())
        return err;
    auto calcError = [&](const QString &c) {
        return TErrCode::Text(QStringLiteral("Ошибка при расчете нового коэффициента юстировки") +
                              QStringLiteral(" (cur: %1, old: %2)").arg(c, OldFactor));
    };
    QString factor;
    if (Tarirovka == 13)
        factor = OldFactor;
    else {
        bool okOld = false, okCur = false;
        const double o = QString(OldFactor).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okOld);
        const double c = QString(cur).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&okCur);
        if (!okOld || !okCur)
            return calcError(cur);
        if (c == 0) {
            if (fCanal)
                fCanal->Log().AddStr(QStringLiteral("Нулевой коэффициент юстировки"), false, QStringLiteral("**"));
            return calcError(cur);
        }
        const double q = std::nearbyint(o * 10000.0 / c); // the default rounding mode: ties to even
        if (!std::isfinite(q) || q < 0 || q > 1e15)
            return calcError(cur);
        factor = QString::number(qlonglong(q));
    }
    if (!IsSuperExtParam(code))
        factor = factor.rightJustified(ParLen(code), QLatin1Char('0'));
    err = PseudoFuel(Addr, gv);
    if (!err.IsOk())
        return err;
    err = WriteParam(Addr, code, factor);
    if (!err.IsOk())
        return err;
    QString back;
    err = ReadParam(Addr, code, back);
    if (!err.IsOk())
        return err;
    if (!sameNumber(back, OldFactor))
        return calcError(back);
    return TErrCode::Ok();
}
