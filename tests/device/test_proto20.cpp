// The protocol 2.0 family against a devsim controller on a pseudo-terminal: passwords, parameters,
// the ID and "]" commands, fuelling, totalizers, calibration, and the device state before and after.
#include "uDeviceFixture.h"
#include "uProto20.h"
#include "uProto2N.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace {

constexpr uint32_t kAdmin = 1234;
constexpr uint32_t kCalib = 5678;

struct TProtoRig : TCtrlRig
{
    std::unique_ptr<TProto20> proto;

    TProtoRig(const QStringList &args, bool is2N = false) : TCtrlRig(args)
    {
        if (!TCtrlRig::ok())
            return;
        if (!canal->Open().IsOk())
            return;
        proto = is2N ? std::make_unique<TProto2N>(canal.get()) : std::make_unique<TProto20>(canal.get());
    }
    bool ok() const { return proto != nullptr; }
    void passwords(uint32_t admin, uint32_t calib) { proto->GetPass().Pass = {admin, calib}; }

    QJsonObject dump()
    {
        const QString file = logDir.filePath("state.json");
        if (!sim->command("dump " + file).startsWith("DUMPED"))
            return {};
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }
    QString param(const QJsonObject &state, int nozzle, int code)
    {
        return state["nozzles"].toArray()[nozzle].toObject()["params"].toObject()[QString::number(code)].toString();
    }
};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    QFile f(dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
        return {};
    return f.fileName();
}

} // namespace

TEST(Proto20, SetupPortPutsTheLineInto4800_7E2)
{
    TProtoRig rig({});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    EXPECT_EQ(rig.canal->Port().ParamsAsString(), "4800-7-E-2");
    uint64_t id = 0;
    QStringList progress;
    ASSERT_TRUE(rig.proto->ReadID(id, [&](const TProgressInfo &i, bool &) { progress << i.Text; }).IsOk());
    EXPECT_EQ(id, 1000u);
    EXPECT_EQ(progress, QStringList{"Чтение ID-номера устройства"});
}

TEST(Proto20, WriteWithoutAdminPasswordIsRefusedAs107)
{
    TProtoRig rig({"--apass", QString::number(kAdmin)});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    const TErrCode shortWrite = rig.proto->WriteParam(1, 55, "20");
    EXPECT_TRUE(shortWrite.IsRefusal(-107)) << shortWrite.fCode << " " << shortWrite.fData.toInt();
    EXPECT_EQ(rig.proto->ErrToStrEx(shortWrite), "Требуется пароль администратора");
    const TErrCode extWrite = rig.proto->WriteParam(1, 900, "1");
    EXPECT_TRUE(extWrite.IsRefusal(-107)) << extWrite.fCode << " " << extWrite.fData.toInt();
    EXPECT_EQ(rig.sim->stat("adminpass"), 0);
}

TEST(Proto20, AdminPasswordIsSentOnceWithinItsValidity)
{
    TProtoRig rig({"--apass", QString::number(kAdmin)});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.passwords(kAdmin, 0);
    ASSERT_TRUE(rig.proto->WriteParam(1, 55, "20").IsOk());
    EXPECT_NE(rig.proto->PassTick(), 0u);
    ASSERT_TRUE(rig.proto->WriteParam(2, 55, "21").IsOk());
    ASSERT_TRUE(rig.proto->WriteParam(1, 900, "3").IsOk());
    EXPECT_EQ(rig.sim->stat("adminpass"), 1);
    // Parameter 47 ends the password's validity whatever the device answered.
    (void)rig.proto->WriteParam(1, 47, "0");
    EXPECT_EQ(rig.proto->PassTick(), 0u);
    ASSERT_TRUE(rig.proto->WriteParam(1, 55, "22").IsOk());
    EXPECT_EQ(rig.sim->stat("adminpass"), 2);
    const QJsonObject s = rig.dump();
    EXPECT_EQ(rig.param(s, 0, 55), "22");
    EXPECT_EQ(rig.param(s, 1, 55), "21");
}

TEST(Proto20, WrongAdminPasswordIsRefused106)
{
    TProtoRig rig({"--apass", QString::number(kAdmin)});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.passwords(kAdmin + 1, 0);
    const TErrCode e = rig.proto->WriteParam(1, 55, "20");
    EXPECT_TRUE(e.IsRefusal(-106)) << e.fCode << " " << e.fData.toInt();
    EXPECT_EQ(rig.proto->PassTick(), 0u);
}

TEST(Proto20, PasswordsNeverStandInTheLogInClear)
{
    TProtoRig rig({"--apass", QString::number(kAdmin), "--upass", QString::number(kCalib)});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.passwords(kAdmin, kCalib);
    ASSERT_TRUE(rig.proto->WriteParam(1, 76, "10001").IsOk());
    EXPECT_EQ(rig.sim->stat("adminpass"), 1);
    EXPECT_EQ(rig.sim->stat("calibpass"), 1);
    const QString log = rig.log();
    EXPECT_FALSE(log.contains("31 4E 32 4D 33 4C 34 4B")) << log.toStdString(); // "1234" on the wire
    EXPECT_FALSE(log.contains("35 4A 36 49 37 48 38 47")) << log.toStdString(); // "5678"
    EXPECT_TRUE(log.contains("2A 55 2A 55 2A 55 2A 55 03 03")) << log.toStdString();
    EXPECT_TRUE(log.contains("SetParamEx 501( Addr 1)")) << log.toStdString();
    EXPECT_TRUE(log.contains("SetParam 0x4A( Addr 1)")) << log.toStdString();
}

TEST(Proto20, CalibrationWriteNeedsTheCalibrationPassword)
{
    TProtoRig rig({"--apass", QString::number(kAdmin), "--upass", QString::number(kCalib)});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.passwords(kAdmin, kCalib + 1);
    const TErrCode wrong = rig.proto->WriteParam(1, 76, "10001");
    EXPECT_TRUE(wrong.IsRefusal(24)) << wrong.fCode << " " << wrong.fData.toInt();
    rig.passwords(kAdmin, kCalib);
    ASSERT_TRUE(rig.proto->WriteParam(1, 76, "10001").IsOk());
    ASSERT_TRUE(rig.proto->WriteParam(1, 673, "10002").IsOk());
    const QJsonObject s = rig.dump();
    EXPECT_EQ(rig.param(s, 0, 76), "10001");
    EXPECT_EQ(rig.param(s, 0, 673), "10002");
}

TEST(Proto20, ReadsAndWritesShortAndExtendedParameters)
{
    TProtoRig rig({});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    const QJsonObject before = rig.dump();
    QString v;
    ASSERT_TRUE(rig.proto->ReadParam(1, 0x4B, v).IsOk());
    EXPECT_EQ(v, "10000");
    ASSERT_TRUE(rig.proto->ReadParam(1, 96, v).IsOk()); // "^"-escaped code
    EXPECT_EQ(v, "07");
    ASSERT_TRUE(rig.proto->ReadParam(TDevID{1001}, 55, v).IsOk()); // the second nozzle by its ID
    EXPECT_EQ(v, "10");
    EXPECT_TRUE(rig.proto->ReadParam(1, 58, v).IsRefusal(21)); // not supported
    EXPECT_TRUE(rig.proto->ReadParam(1, 4242, v).IsRefusal(-209));
    ASSERT_TRUE(rig.proto->WriteParam(1, 900, "0.5").IsOk());
    ASSERT_TRUE(rig.proto->ReadParam(1, 900, v).IsOk());
    EXPECT_EQ(v, "0.5");
    ASSERT_TRUE(rig.proto->WriteParam(1, 139, "42").IsOk());
    EXPECT_TRUE(rig.proto->WriteParam(1, 300, "2").IsRefusal(-102));
    EXPECT_TRUE(rig.proto->WriteParam(1, 4242, "2").IsRefusal(-105));
    TValueEx value;
    ASSERT_TRUE(rig.proto->ReadParam(TzrlAddress::Create(1000, 1, addrID), TValueEx{1006}, value, {}).IsOk());
    EXPECT_EQ(value, TValueEx{"-0.05"});
    const QJsonObject after = rig.dump();
    EXPECT_EQ(rig.param(after, 0, 900), "0.5");
    EXPECT_EQ(rig.param(after, 0, 139), "42");
    // Nothing else changed.
    QJsonObject expect = before;
    QJsonArray nozzles = expect["nozzles"].toArray();
    QJsonObject n0 = nozzles[0].toObject();
    QJsonObject params = n0["params"].toObject();
    params["900"] = "0.5";
    params["139"] = "42";
    n0["params"] = params;
    nozzles[0] = n0;
    expect["nozzles"] = nozzles;
    EXPECT_EQ(after, expect);
}

TEST(Proto20, SupportedCodesAndTheExtendedWalk)
{
    TProtoRig rig({"--upass", "1"});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    QList<int32_t> list;
    ASSERT_TRUE(rig.proto->GetAllowedParams(1, list).IsOk());
    EXPECT_TRUE(list.contains(48) && list.contains(75) && list.contains(74) && list.contains(96) &&
                list.contains(139));
    EXPECT_FALSE(list.contains(58) || list.contains(300));
    QList<int32_t> ext;
    for (int k = 1;; ++k) {
        int32_t code = -k;
        QString v;
        const TErrCode e = rig.proto->ReadParamRel(1, code, v);
        if (e.IsRefusal(-209))
            break;
        ASSERT_TRUE(e.IsOk()) << e.fCode;
        ASSERT_LT(k, 50);
        ext << code;
    }
    EXPECT_EQ(ext, (QList<int32_t>{300, 323, 443, 673, 708, 900, 1006}));
}

TEST(Proto20, AddressesModesAndHiddenInformation)
{
    TProtoRig rig({"--id", "123456", "--nozzles", "3", "--apass", QString::number(kAdmin)});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.passwords(kAdmin, 0);
    int32_t addr = 0, mode = 0;
    ASSERT_TRUE(rig.proto->ReadAddrMode(123457, addr, mode).IsOk());
    EXPECT_EQ(addr, 2);
    EXPECT_EQ(mode, 1);
    EXPECT_EQ(rig.proto->ReadAddrMode(123455, addr, mode).fCode, -1); // ID-1: nobody there
    ASSERT_TRUE(rig.proto->SetAddr(123458, 31).IsOk());
    ASSERT_TRUE(rig.proto->ReadAddrMode(123458, addr, mode).IsOk());
    EXPECT_EQ(addr, 31);
    QString v;
    ASSERT_TRUE(rig.proto->ReadParam(31, 55, v).IsOk()); // framed with group byte 0x08
    QString name, value;
    ASSERT_TRUE(rig.proto->ReadHiddenInfo(123456, 0, addr, mode, name, value).IsOk());
    EXPECT_EQ(name, "TARIROVKA");
    EXPECT_EQ(value, "8");
    EXPECT_EQ(addr, 1);
    EXPECT_TRUE(rig.proto->ReadHiddenInfo(123456, 4, addr, mode, name, value).IsRefusal(-209));
    QByteArray raw;
    ASSERT_TRUE(rig.proto->ReadHiddenInfo(123456, 3, raw).IsOk());
    EXPECT_EQ(raw, "0011#SUMFIT=1");
}

TEST(Proto20, StateLoadedFromJsonWithHighAddresses)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "s.json", R"({"proto":"2.0","id":77,"nozzles":[
        {"addr":16,"mode":1,"params":{"55":"16"}},{"addr":30,"mode":2,"params":{"55":"30"}},
        {"addr":225,"mode":3,"params":{"55":"99"}}]})");
    TProtoRig rig({"--state", file});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    for (auto [a, expect] : {std::pair{16, "16"}, std::pair{30, "30"}, std::pair{225, "99"}}) {
        QString v;
        ASSERT_TRUE(rig.proto->ReadParam(a, 55, v).IsOk()) << a;
        EXPECT_EQ(v, expect);
    }
    int32_t addr = 0, mode = 0;
    ASSERT_TRUE(rig.proto->ReadAddrMode(79, addr, mode).IsOk());
    EXPECT_EQ(addr, 225);
    EXPECT_EQ(mode, 3);
}

TEST(Proto20, BadCheckByteEndsInBadAnswerAfterThreeAttempts)
{
    TProtoRig rig({"--bad-crc", "3"});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.canal->SetTimeout(600);
    QString v;
    EXPECT_EQ(rig.proto->ReadParam(1, 55, v).fCode, -2);
    EXPECT_EQ(rig.sim->stat("frames"), 3);
    EXPECT_TRUE(rig.proto->ReadParam(1, 55, v).IsOk());
}

TEST(Proto20, SpecialParameterIsNormalisedAndConfirmed)
{
    TProtoRig rig({});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    ASSERT_TRUE(rig.proto->WriteSpecParamWithConfirm(1, 85, "5").IsOk());
    EXPECT_EQ(rig.param(rig.dump(), 0, 85), "001");
    ASSERT_TRUE(rig.proto->WriteSpecParamWithConfirm(1, 85, "200").IsOk());
    ASSERT_TRUE(rig.proto->WriteSpecParamWithConfirm(1, 900, "12.50").IsOk());
    // The device keeps 1000 as "1000"; written as "01000" it reads back differently.
    const TErrCode e = rig.proto->WriteSpecParamWithConfirm(1, 900, "01000");
    EXPECT_EQ(e.fCode, -3);
    EXPECT_EQ(rig.proto->ErrToStrEx(e), "Записано \"01000\" - считано \"1000\"");
}

TEST(Proto20, TotalizerPresetAndTheAlreadyThereCheck)
{
    TProtoRig rig({"--upass", QString::number(kCalib)});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.passwords(0, kCalib);
    QString lit, money;
    ASSERT_TRUE(rig.proto->GetRawTotalizers(1, lit, money).IsOk());
    EXPECT_EQ(lit, "000000123456");
    EXPECT_EQ(money, "000000654321");
    ASSERT_TRUE(rig.proto->SetRawTotalizer(1, "000000777777", true).IsOk());
    ASSERT_TRUE(rig.proto->SetRawTotalizer(1, "000000888888", false).IsOk());
    // The same value again: the device answers -313, the totalizer shows it, so it counts as done.
    ASSERT_TRUE(rig.proto->SetRawTotalizer(1, "000000777777", true).IsOk());
    ASSERT_TRUE(rig.proto->GetRawTotalizers(1, lit, money).IsOk());
    EXPECT_EQ(lit, "000000777777");
    EXPECT_EQ(money, "000000888888");
    rig.passwords(0, 1);
    EXPECT_TRUE(rig.proto->SetRawTotalizer(1, "000000999999", true).IsRefusal(24));
}

TEST(Proto20, PseudoFuellingAndCalibrationRestore)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, "s.json", R"({"proto":"2.0","id":500,"calibPass":5678,"calib":[75,673],
        "nozzles":[{"addr":1,"mode":1,"params":{"75":"09800","673":"12000"}}]})");
    TProtoRig rig({"--state", file});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.passwords(0, kCalib);
    ASSERT_TRUE(rig.proto->PseudoFuel(1, 1).IsOk());
    TStatusInfo st;
    ASSERT_TRUE(rig.proto->GetStatus(1, st).IsOk());
    EXPECT_EQ(st.FValue, 0);
    // old 10290 with the current 9800: 10500 is written after a fuelling, the device makes 10290 of it.
    ASSERT_TRUE(rig.proto->PseudoU(1, "10290", 8, 1).IsOk());
    EXPECT_EQ(rig.param(rig.dump(), 0, 75), "10290");
    ASSERT_TRUE(rig.proto->PseudoU(1, "9000", 8, 2).IsOk());
    EXPECT_EQ(rig.param(rig.dump(), 0, 673), "9000");
    const TErrCode zero = [&] {
        TProtoRig z({"--state", writeFile(dir, "z.json", R"({"nozzles":[{"addr":1,"params":{"75":"00000"}}]})")});
        return z.ok() ? z.proto->PseudoU(1, "10000", 8, 1) : TErrCode::Code(-99);
    }();
    EXPECT_EQ(zero.fData.toString(), "Ошибка при расчете нового коэффициента юстировки (cur: 00000, old: 10000)");
}

TEST(Proto20, FullDataOfAFuelling)
{
    TProtoRig rig({});
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    TDoseInfo dose = rig.proto->DefaultDose();
    ASSERT_TRUE(rig.proto->SetDose(1, dose).IsOk());
    ASSERT_TRUE(rig.proto->Sanc(1).IsOk());
    ASSERT_TRUE(rig.proto->Reset(1).IsOk());
    TStatusInfo st;
    for (int i = 0; i < 5 && (st.FValue & 0x7F) != 4; ++i)
        ASSERT_TRUE(rig.proto->GetStatus(1, st).IsOk());
    EXPECT_EQ(st.FValue, 4);
    TDataInfo data;
    ASSERT_TRUE(rig.proto->GetFullData(1, data).IsOk());
    EXPECT_EQ(data.Vol, "010.00");
    EXPECT_EQ(data.Sum, "00500.00");
    EXPECT_EQ(data.Price, "50.00");
    EXPECT_TRUE(rig.proto->Confirm(1).IsOk());
}

TEST(Proto2N, FuellingTotalizersAndStatusForms)
{
    TProtoRig rig({"--proto", "2N", "--upass", QString::number(kCalib)}, true);
    ASSERT_TRUE(rig.ok()) << rig.sim->error().toStdString();
    rig.passwords(0, kCalib);
    EXPECT_EQ(rig.proto->Name(), "Протокол \"2-Н\"");
    // The first authorisation after the dose is answered CAN; 2-Н asks again.
    ASSERT_TRUE(rig.proto->PseudoFuel(1, 0).IsOk());
    EXPECT_GE(rig.sim->stat("cmd2"), 2);
    TDataInfo data;
    ASSERT_TRUE(rig.proto->GetFullData(1, data).IsOk());
    EXPECT_EQ(data.Vol, "010.00");
    EXPECT_EQ(data.Mass, "010.00");
    EXPECT_TRUE(data.Sum.isEmpty());
    ASSERT_TRUE(rig.proto->SetRawTotalizer(1, "000000000042", false).IsOk()); // money is "63" in 2-Н
    QString lit, money;
    ASSERT_TRUE(rig.proto->GetRawTotalizers(1, lit, money).IsOk());
    EXPECT_EQ(money, "000000000042");
    QString v;
    ASSERT_TRUE(rig.proto->ReadParam(1, 49, v).IsOk());
    EXPECT_EQ(v.size(), rig.proto->ParLen(49));
}

TEST(Proto20, DoseTexts)
{
    const TProto20 p20;
    const TProto20bd bd;
    const TProto2N p2n;
    auto dose = [](const char *value, int edIzm, bool full, int gv, int kem = 0, int console = 0) {
        TDoseInfo d;
        d.Value = value;
        d.edIzm = edIzm;
        d.FullTank = full;
        d.gv = gv;
        d.KEM = kem;
        d.Console = console;
        return d;
    };
    EXPECT_EQ(p20.Build_Dose(p20.DefaultDose()), "T01000");
    EXPECT_EQ(bd.Build_Dose(bd.DefaultDose()), "T00100");
    EXPECT_EQ(p20.Build_Dose(dose("12.5", 2, false, 0)), "S001250");
    EXPECT_EQ(p20.Build_Dose(dose("10", 0, true, 2)), "T010001" "2");
    EXPECT_EQ(p20.Build_Dose(dose("10", 0, false, 2)), "T0100002");
    EXPECT_EQ(p20.Build_Dose(dose("1000", 0, false, 0)), QByteArray());
    EXPECT_EQ(p2n.Build_Dose(p2n.DefaultDose()), "T01000");
    EXPECT_EQ(p2n.Build_Dose(dose("1000", 0, false, 0, 7)), "T0100007");
    EXPECT_EQ(p2n.Build_Dose(dose("1000", 0, false, 0, 0, 12)), "T0100000012");
    EXPECT_EQ(p2n.Build_Dose(dose("1000", 1, false, 0)), "T01000000001");
    EXPECT_EQ(p2n.Build_Dose(dose("1000", 0, true, 0)), "T010000000001");
}
