#include "uReadImage.h"

#include "uCommonEntityTree.h"
#include "uProto20.h"
#include "uTypeTable.h"

namespace {

constexpr int kNak = 21;
constexpr int kCan = 24;
// Positions of the extended walk that fail one after another before the walk gives up on a device
// that keeps failing; only reachable with SupressErrors, which otherwise skips every failure.
constexpr int kWalkFailLimit = 8;

QString boolText(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace

void TActionReadImage::Execute(TErrCode &Result)
{
    ftp = {0, 1, 1600};
    StartLine();
    try {
        Result = Body();
        if (Result.IsOk())
            CompleteProgress();
    } catch (...) {
        EndLine();
        throw;
    }
    EndLine();
}

bool TActionReadImage::Tolerated(const QString &Warning, const TErrCode &Err)
{
    if (!fFlags.SupressErrors)
        return false;
    DoProgressWrn(Warning + QLatin1String(": ") + ErrToStr(Err));
    return true;
}

TErrCode TActionReadImage::Body()
{
    TErrCode r = ChooseProto();
    if (!r.IsOk())
        return r;
    TXmlTree &t = *fXmlTree;
    t.SetValueByCode(nullptr, xc::Tarirovka, QString::number(fInfo.Tarirovka), QStringLiteral("Tarirovka"));
    t.SetValueByCode(nullptr, xc::WideDose, boolText(fInfo.WideDose), QStringLiteral("WideDose"));
    t.SetValueByCode(nullptr, xc::DiscrMode, boolText(fInfo.DiscrMode), QStringLiteral("DiscrMode"));
    t.SetValueByCode(nullptr, xc::SumFit, boolText(fInfo.SumFit), QStringLiteral("SumFit"));
    ReSpreadProgress(1500);

    if (fID == 0) {
        DoProgress(0, QStringLiteral("Чтение ID-номера"), false);
        r = P()->ReadID(fID, {});
        if (!r.IsOk())
            return r;
    }
    t.SetDevID(fID);
    t.SetProtoName(ImageProtoNames()[ProtoIndex(fProto)]);
    t.SetDevTypeName(ImageDevTypeNames()[ImageDevTypeIndex(fOwner, fProto)]);

    QList<TAddrRec> nozzles;
    r = ReadConfig(nozzles);
    if (!r.IsOk() || nozzles.isEmpty())
        return r;

    DoProgress(0, QStringLiteral("Чтение списка поддерживаемых параметров"), false);
    QList<int32_t> codes;
    r = P()->GetAllowedParams(nozzles.first().Addr, codes);
    if (!r.IsOk())
        return r;
    int sw = 0;
    if (codes.contains(75)) {
        r = ReadUstFactors(nozzles, sw);
        if (!r.IsOk())
            return r;
    }
    // The first nozzle's extended walk tells how many steps each further nozzle takes: every position
    // asked, the ones that end the list included, is a step.
    int extFirst = 0;
    for (int i = 0; i < nozzles.size(); ++i) {
        if (i == 1)
            ReSpreadProgress(int32_t((nozzles.size() - 1) * (codes.size() + extFirst)));
        int ext = 0;
        r = ReadNozzle(nozzles[i], codes, sw == 0, ext);
        if (!r.IsOk())
            return r;
        if (i == 0)
            extFirst = ext;
    }
    return TErrCode::Ok();
}

TErrCode TActionReadImage::ReadConfig(QList<TAddrRec> &Nozzles)
{
    DoProgress(0, QStringLiteral("Чтение конфигурации устройства"), false);
    int silentInRow = 0;
    bool answered = false;
    TErrCode failure;
    for (int n = 0; n < kMaxNozzles; ++n) {
        int32_t addr = 0, mode = 0;
        const TErrCode r = P()->ReadAddrMode(NozzleID(n), addr, mode);
        DoProgress(0, QString(), true);
        if (r.IsOk()) {
            silentInRow = 0;
            answered = true;
            fXmlTree->SetPar(n, xc::NozzleAddr, QString::number(addr), QStringLiteral("NozzleAddr"));
            fXmlTree->SetPar(n, xc::NozzleMode, QString::number(mode), QStringLiteral("NozzleMode"));
            if (mode != 0)
                Nozzles.append({addr, n});
            continue;
        }
        // A gap of up to two silent IDs between nozzles is allowed.
        if (r.fCode == TErrCode::errNoAnswer && ++silentInRow < 3)
            continue;
        failure = r;
        break;
    }
    if (!failure.IsOk() && !(failure.fCode == TErrCode::errNoAnswer && answered))
        return failure;
    return TErrCode::Ok();
}

TErrCode TActionReadImage::ReadUstFactors(const QList<TAddrRec> &Nozzles, int &Switch)
{
    Switch = AskUstSwitch();
    if (Switch == 0)
        return TErrCode::Ok();
    bool no673 = false;
    for (int pass = 0; pass < 2; ++pass) {
        const int pos = pass == 0 ? Switch : 3 - Switch;
        if (pass == 1) {
            const TErrCode r = ChangeUstSwitch(pos);
            if (!r.IsOk())
                return r;
        }
        const QString suffix = QLatin1Char('_') + QString::number(pos);
        DoProgress(0, QStringLiteral("Чтение юстировочных коэффициентов рукавов для тумблера ") + QString::number(pos),
                   false);
        for (const TAddrRec &z : Nozzles) {
            QString v;
            TErrCode r = P()->ReadParam(z.Addr, 75, v);
            DoProgress(0, QString(), true);
            if (r.IsOk())
                fXmlTree->SetPar(z.Index, QStringLiteral("0x4B"), v, QStringLiteral("Юстировка"), suffix);
            else if (!Tolerated(QStringLiteral("Ошибка при чтении параметра 0x4B"), r))
                return r;
            if (no673)
                continue;
            r = P()->ReadParam(z.Addr, 673, v);
            if (r.IsOk())
                fXmlTree->SetPar(z.Index, QStringLiteral("673"), v, QStringLiteral("Юстировка"), suffix);
            else if (r.IsRefusal(-209) || r.IsRefusal(kNak))
                no673 = true;
            else if (!Tolerated(QStringLiteral("Ошибка при чтении параметра 673"), r))
                return r;
        }
    }
    return TErrCode::Ok();
}

TErrCode TActionReadImage::ReadNozzle(const TAddrRec &Nozzle, const QList<int32_t> &Codes, bool NoSwitch,
                                      int &Steps)
{
    const QString number = QString::number(Nozzle.Index + 1);
    DoProgress(0, QStringLiteral("Чтение суммарных счетчиков %1-го рукава").arg(number), false);
    QString lit, money;
    TErrCode r = P()->GetRawTotalizers(Nozzle.Addr, lit, money);
    if (r.IsOk()) {
        fXmlTree->SetPar(Nozzle.Index, xc::TotalizerL, lit, QStringLiteral("TotalizerL"));
        if (ProtoIndex(fProto) == 1)
            fXmlTree->SetPar(Nozzle.Index, xc::TotalizerR, money, QStringLiteral("TotalizerR"));
    } else if (!Tolerated(QStringLiteral("Ошибка при чтении суммарного счетчика"), r))
        return r;

    DoProgress(0, QStringLiteral("Чтение параметров %1-го рукава").arg(number), false);
    for (int k = 0; k < Codes.size(); ++k) {
        const int32_t code = Codes[k];
        DoProgress(int32_t((k + 1) * 100 / Codes.size()), QString(), true);
        if (code == TProto20::kCalibPassCode || (code == 75 && !NoSwitch))
            continue;
        QString v;
        r = P()->ReadParam(Nozzle.Addr, code, v);
        if (r.IsOk())
            fXmlTree->SetPar(Nozzle.Index, ParStr(code), v);
        else if (r.IsRefusal(kNak) || r.IsRefusal(kCan))
            DoProgressWrn(QStringLiteral("Значение параметра %1 в данный момент недоступно").arg(ParStr(code)));
        else if (!Tolerated(QStringLiteral("Ошибка при чтении параметра %1").arg(ParStr(code)), r))
            return r;
    }
    Steps = 0;
    return fInfo.SkipSuperExPars ? TErrCode::Ok() : ReadExtended(Nozzle, NoSwitch, Steps);
}

TErrCode TActionReadImage::ReadExtended(const TAddrRec &Nozzle, bool NoSwitch, int &Steps)
{
    int failsInRow = 0;
    for (int32_t k = 1;; ++k) {
        int32_t code = -k;
        QString v;
        const TErrCode r = P()->ReadParamRel(Nozzle.Addr, code, v);
        DoProgress(0, QString(), true);
        Steps = k;
        if (r.IsOk()) {
            failsInRow = 0;
            if (code == TProto20::kAdminPassCode || code == 511 || (code == 673 && !NoSwitch))
                continue;
            fXmlTree->SetPar(Nozzle.Index, QString::number(code), v);
            continue;
        }
        ++failsInRow;
        if (failsInRow >= kWalkFailLimit)
            return r;
        const QString what = QStringLiteral("Ошибка при чтении расширенного параметра в позиции %1").arg(k);
        if (r.fCode != TErrCode::errRefused) {
            // Not the device's word on the position but a reply lost after its retries: whatever the
            // position holds would be missing from the image without a trace.
            if (!Tolerated(what, r))
                return TErrCode::Text(what + QLatin1String(": ") + ErrToStr(r));
            continue;
        }
        if (failsInRow < 2)
            continue; // the device may refuse one position on its own
        if (r.IsRefusal(-209) || r.IsRefusal(kNak))
            return TErrCode::Ok(); // the end of the list
        if (r.IsRefusal(-105) || r.IsRefusal(-109) || r.IsRefusal(-116))
            continue;
        if (!Tolerated(what, r))
            return r;
    }
}
