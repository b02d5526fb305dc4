#include "uWriteImage.h"

#include "uCommonEntityTree.h"
#include "uProto2N.h"
#include "uTypeTable.h"

#include <QThread>

#include <algorithm>

namespace {

constexpr int kNak = 21;
constexpr int kRestartPauseMs = 3000;

// The protocol selector values for each image protocol name: parameter 559, and 47 on devices
// without 559.
struct TProtoSwitch
{
    const char *image;
    const char *v559;
    const char *v47;
};
constexpr TProtoSwitch kSwitches[] = {
    {"20", "0", "0"},
    {"2N", "1", "4"},
    {"none", "0", "0"},
    {"Zirel", "0", "0"},
};

// Restored elsewhere in the run, or never restored.
constexpr int32_t kNotInLoop[] = {27, 47, 50, 70, 75, 143, 323, 352, 443, 559, 614, 673, 707, 708, 830, 995};

bool isShortCode(int32_t code) { return code >= 48 && code <= 139; }

} // namespace

QString TActionWriteImage::UstFactorToDecimal(const QString &Digits)
{
    QString s = Digits;
    s.insert(std::max<qsizetype>(0, s.size() - 4), QLatin1Char('.'));
    while (s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

void TActionWriteImage::Execute(TErrCode &Result)
{
    ftp = {0, 1, int32_t(fXmlTree->ParCount(0) * fXmlTree->NozleCount() + 100)};
    StartLine();
    try {
        Result = Body();
        // The steps are an estimate from the first nozzle; a nozzle with fewer leaves the figure short.
        if (Result.IsOk())
            CompleteProgress();
    } catch (...) {
        EndLine();
        throw;
    }
    EndLine();
}

QString TActionWriteImage::ImagePar(int Index, const QString &Code, const QString &Suffix) const
{
    QString v;
    (void)fXmlTree->GetPar(Index, Code, Suffix, v);
    return v;
}

bool TActionWriteImage::Supported(int32_t Code) const { return AlParList.isEmpty() || AlParList.contains(Code); }

void TActionWriteImage::WriteFailure(int32_t Code, const TErrCode &Err)
{
    const QString code = ParStr(Code);
    if (Err.IsRefusal(-102))
        return;
    if (Err.IsRefusal(kNak) || Err.IsRefusal(-209))
        DoProgressWrn(QStringLiteral("Устройство не позволяет записать параметр с кодом %1").arg(code) +
                      QStringLiteral(": ") + QStringLiteral("Параметр не поддерживается"));
    else if (Err.IsRefusal(-207))
        DoProgressWrn(QStringLiteral("Параметр с кодом %1 записан - требуется перезагрузка").arg(code));
    else
        DoProgressErr(QStringLiteral("Устройство не позволяет записать параметр с кодом %1").arg(code) +
                      QStringLiteral(": ") + ErrToStr(Err));
}

TErrCode TActionWriteImage::Body()
{
    TErrCode r = ChooseProto();
    if (!r.IsOk())
        return r;

    const QString imageProto = fXmlTree->ProtoName();
    const QString devProto = ImageProtoNames()[ProtoIndex(fProto)];
    if (imageProto != devProto) {
        r = SwitchProto(devProto, imageProto);
        if (!r.IsOk())
            return r;
    }
    if (fID == 0) {
        DoProgress(0, QStringLiteral("Чтение ID-номера"), false);
        r = P()->ReadID(fID, {});
        if (!r.IsOk())
            return r;
    }
    r = WriteConfig();
    if (!r.IsOk())
        return r;
    if (!AddrList.isEmpty())
        WriteCommon();
    WriteTotalizers();

    DoProgress(0, QStringLiteral("Чтение списка поддерживаемых параметров"), false);
    AlParList.clear();
    if (!AddrList.isEmpty() && !P()->GetAllowedParams(AddrList.first().Addr, AlParList).IsOk()) {
        AlParList.clear();
        DoProgressWrn(QStringLiteral("Не удалось считать список поддерживаемых параметров"));
    }
    r = SetUst(fInfo.NewDev);
    if (!r.IsOk())
        return r;

    ReSpreadProgress(int32_t((fXmlTree->ParCount(0) - 6) * AddrList.size()));
    for (const TAddrRec &z : AddrList)
        WriteNozzle(z);
    return TErrCode::Ok();
}

TErrCode TActionWriteImage::SwitchProto(const QString &DevProto, const QString &ImageProto)
{
    const TProtoSwitch *row = nullptr;
    for (const TProtoSwitch &s : kSwitches)
        if (ImageProto == QLatin1String(s.image))
            row = &s;
    bool switched = false;
    if (row && FReqAddr >= 0) {
        TErrCode r = P()->WriteParam(FReqAddr, 559, QString::fromLatin1(row->v559));
        if (r.IsOk() || r.IsRefusal(-209)) {
            const QString v47 = QString::fromLatin1(r.IsOk() ? "0" : row->v47);
            r = P()->WriteParam(FReqAddr, 47, v47);
            switched = r.IsOk() || r.IsRefusal(-209);
        }
    }
    if (!switched)
        return TErrCode::Text(QStringLiteral("Выбранный файл образа не соответствует типу устройства") +
                              QStringLiteral(": ") +
                              QStringLiteral("DevProto: %1, ImageProto: %2").arg(DevProto, ImageProto));
    DoProgress(0, QStringLiteral("Смена протокола устройства. Ожидание перезагрузки..."), false);
    QThread::msleep(kRestartPauseMs);
    // The device now speaks the image's protocol, and so must the rest of the run: the two differ in
    // which parameters are read-only, their lengths and the totalizer commands.
    UseProto(ImageProto == QLatin1String("2N"));
    return TErrCode::Ok();
}

TErrCode TActionWriteImage::WriteConfig()
{
    DoProgress(0, QStringLiteral("Запись конфигурации устройства"), false);
    const int count = fXmlTree->NozleCount();
    if (count < 1)
        return TErrCode::Text(QStringLiteral("Ошибка при парсинге xml-образа") +
                              QStringLiteral(" (NozzleCount = %1)").arg(count));
    struct TConfigured
    {
        int32_t addr;
        QString mode;
    };
    QList<TConfigured> configured;
    AddrList.clear();
    for (int n = 0; n < std::min(count, int(kMaxNozzles)); ++n) {
        const QString addrText = ImagePar(n, xc::NozzleAddr);
        if (addrText.isEmpty())
            continue;
        const int32_t addr = addrText.toInt();
        const TErrCode r = P()->SetAddr(NozzleID(n), addr);
        DoProgress(0, QString(), true);
        if (!r.IsOk()) {
            if (r.fCode != TErrCode::errNoAnswer || n == 0)
                return r;
            DoProgressWrn(QStringLiteral("Запись образа в устройство с меньшим количеством рукавов"));
            break;
        }
        const QString mode = ImagePar(n, xc::NozzleMode);
        configured.append({addr, mode});
        if (mode.toInt() != 0)
            AddrList.append({addr, n});
    }
    for (const TConfigured &c : configured) {
        const TErrCode r = P()->WriteParam(c.addr, 50, c.mode);
        if (!r.IsOk())
            WriteFailure(50, r);
    }
    return TErrCode::Ok();
}

void TActionWriteImage::WriteCommon()
{
    const TAddrRec &first = AddrList.first();
    auto write = [&](int32_t code) {
        const QString v = ImagePar(first.Index, QString::number(code));
        const TErrCode r = P()->WriteSpecParamWithConfirm(first.Addr, code, v);
        if (!r.IsOk())
            WriteFailure(code, r);
    };
    if (!ImagePar(first.Index, QStringLiteral("443")).isEmpty())
        write(443);
    else if (!ImagePar(first.Index, QStringLiteral("143")).isEmpty())
        write(143);
    if (!ImagePar(first.Index, QStringLiteral("352")).isEmpty())
        write(352);
}

void TActionWriteImage::WriteTotalizers()
{
    if (!fInfo.SumFit) {
        DoProgressWrn(QStringLiteral("Предустановка суммарных счетчиков не поддерживается устройством"));
        return;
    }
    const bool is2N = ProtoIndex(fProto) == 2;
    for (const TAddrRec &z : AddrList) {
        DoProgress(0, QStringLiteral("Предустановка суммарных счетчиков %1-го рукава").arg(z.Index + 1), false);

        TErrCode r;
        QString v = ImagePar(z.Index, QStringLiteral("323"));
        bool have = true;
        if (!v.isEmpty())
            r = P()->WriteSpecParamWithConfirm(z.Addr, 323, v);
        else if (!(v = ImagePar(z.Index, xc::TotalizerL)).isEmpty())
            r = P()->SetRawTotalizer(z.Addr, v, true);
        else {
            have = false;
            DoProgressWrn(QStringLiteral("Литровый суммарный счетчик: в образе нет данных"));
        }
        if (have && r.IsOk())
            DoProgress(0, QStringLiteral("       Литровый суммарный счетчик: ") + v, false);
        else if (have)
            DoProgressErr(QStringLiteral("Литровый суммарный счетчик: ") + ErrToStr(r));

        auto result = [&](const QString &name, const TErrCode &e, const QString &value) {
            if (e.IsOk())
                DoProgress(0, QStringLiteral("       ") + name + QStringLiteral(": ") + value, false);
            else if (!e.IsRefusal(-209) && !e.IsRefusal(-401))
                DoProgressErr(name + QStringLiteral(": ") + ErrToStr(e));
        };
        if (!(v = ImagePar(z.Index, xc::TotalizerR)).isEmpty())
            result(QStringLiteral("Рублевый суммарный счетчик"), P()->SetRawTotalizer(z.Addr, v, false), v);

        if (!(v = ImagePar(z.Index, QStringLiteral("27"))).isEmpty())
            result(QStringLiteral("Килограммовый суммарный счетчик"), P()->WriteSpecParamWithConfirm(z.Addr, 27, v), v);
        else if (is2N && !(v = ImagePar(z.Index, QStringLiteral("0x46"))).isEmpty())
            result(QStringLiteral("Килограммовый суммарный счетчик"), P()->WriteSpecParamWithConfirm(z.Addr, 70, v), v);
    }
}

TErrCode TActionWriteImage::SetUst(bool NewDev)
{
    const QString notSupported = QStringLiteral("Юстировка не поддерживается данным устройством");
    if (!AlParList.isEmpty() && !AlParList.contains(75)) {
        DoProgressWrn(notSupported);
        return TErrCode::Ok();
    }
    const int32_t tar = fInfo.Tarirovka;
    if (tar == 0) {
        DoProgressWrn(notSupported);
        return TErrCode::Ok();
    }
    if (tar == 14) {
        DoProgressErr(QStringLiteral("Юстировка невозможна - требуется произвести отпуск топлива"));
        return TErrCode::Ok();
    }
    if (tar != 8 && (tar < 10 || tar > 13)) {
        DoProgressErr(QStringLiteral("Юстировка не произведена - неизвестный тип устройства"));
        return TErrCode::Ok();
    }
    if (AddrList.isEmpty())
        return TErrCode::Ok();

    QStringList suffixes{QString()};
    if (!ImagePar(AddrList.first().Index, QStringLiteral("0x4B"), QStringLiteral("_1")).isEmpty()) {
        switch (AskUstSwitch()) {
        case 1: suffixes = {QStringLiteral("_1"), QStringLiteral("_2")}; break;
        case 2: suffixes = {QStringLiteral("_2"), QStringLiteral("_1")}; break;
        default: suffixes = {QStringLiteral("_1")}; break;
        }
    }
    const QString lead = suffixes.size() == 2 ? QStringLiteral(" * ") : QString();
    for (int pass = 0; pass < suffixes.size(); ++pass) {
        const QString &suffix = suffixes[pass];
        const int pos = suffix.isEmpty() ? 0 : suffix.mid(1).toInt();
        if (pass == 1) {
            const TErrCode r = ChangeUstSwitch(pos);
            if (!r.IsOk())
                return r;
        }
        if (pos != 0)
            DoProgress(0, lead + QStringLiteral("Юстировка в положении тумблера ") + QString::number(pos), false);
        for (const TAddrRec &z : AddrList) {
            const QString number = QString::number(z.Index + 1);
            const QString v673 = ImagePar(z.Index, QStringLiteral("673"), suffix);
            const QString branchLine = QStringLiteral("Юстировка %1-го рукава (гидроветвь %2)");
            DoProgress(0,
                       lead + (v673.isEmpty() ? QStringLiteral("Юстировка %1-го рукава").arg(number)
                                              : branchLine.arg(number).arg(1)),
                       true);
            const QString v75 = ImagePar(z.Index, QStringLiteral("0x4B"), suffix);
            if (NewDev) {
                if (v75.size() != 5 && v75.size() != 8)
                    return TErrCode::Text(QStringLiteral("Ошибка при парсинге xml-образа") +
                                          QStringLiteral(" (UstFactor)"));
                const TErrCode r = P()->WriteSpecParamWithConfirm(z.Addr, 708, UstFactorToDecimal(v75));
                if (!r.IsOk())
                    DoProgressErr(lead + QStringLiteral("Ошибка юстировки") + QStringLiteral(": ") + ErrToStr(r));
                if (!v673.isEmpty())
                    DoProgressWrn(lead + branchLine.arg(number).arg(2) + QStringLiteral(" пропущено"));
                continue;
            }
            TErrCode r = P()->PseudoU(z.Addr, v75, tar, v673.isEmpty() ? 0 : 1);
            if (!r.IsOk())
                DoProgressErr(lead + QStringLiteral("Ошибка юстировки") + QStringLiteral(": ") + ErrToStr(r));
            if (v673.isEmpty())
                continue;
            DoProgress(0, lead + branchLine.arg(number).arg(2), false);
            r = P()->PseudoU(z.Addr, v673, tar, 2);
            if (!r.IsOk())
                DoProgressErr(lead + QStringLiteral("Ошибка юстировки") + QStringLiteral(": ") + ErrToStr(r));
        }
    }
    return TErrCode::Ok();
}

void TActionWriteImage::WriteNozzle(const TAddrRec &Nozzle)
{
    DoProgress(0, QStringLiteral("Запись параметров %1-го рукава").arg(Nozzle.Index + 1), false);
    QList<const TXmlNode *> pars;
    if (!fXmlTree->GetParList(Nozzle.Index, pars)) {
        DoProgressErr(QStringLiteral("Не найдены данные о параметрах рукава"));
        return;
    }
    const bool has352 = !ImagePar(AddrList.first().Index, QStringLiteral("352")).isEmpty();
    for (int k = 0; k < pars.size(); ++k) {
        int32_t code = 0;
        QString v;
        if (!TXmlTree::GetParData(pars[k], code, v))
            continue;
        DoProgress(int32_t((k + 1) * 100 / pars.size()), QString(), true);
        if (P()->IsReadOnlyParam(code))
            continue;
        if (isShortCode(code) && !Supported(code)) {
            WriteFailure(code, TErrCode::Refusal(-209));
            continue;
        }
        if (std::find(std::begin(kNotInLoop), std::end(kNotInLoop), code) != std::end(kNotInLoop))
            continue;
        if (code == 29 && v == QLatin1String("9"))
            continue;
        TErrCode r;
        if (code == 52) {
            if (!fInfo.DiscrMode || has352)
                continue;
            r = P()->WriteSpecParamWithConfirm(Nozzle.Addr, code, v);
            if (fInfo.NewDev && (r.IsRefusal(-313) || r.IsRefusal(-405)))
                r = TErrCode::Ok();
        } else
            r = P()->WriteSpecParamWithConfirm(Nozzle.Addr, code, v);
        if (!r.IsOk())
            WriteFailure(code, r);
    }
}
