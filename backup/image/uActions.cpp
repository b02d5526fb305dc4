#include "uActions.h"

#include "uProto20.h"
#include "uTypeTable.h"

#include <QElapsedTimer>

#include <stdexcept>

namespace {

constexpr int kReadyWaitMs = 30000;
constexpr int kNak = 21;
constexpr int kCan = 24;

// Parameter 123 of these device types means volumes with one decimal.
constexpr int kWideDoseTypes[] = {451, 496, 497, 501, 508, 510};

bool isNakOrCan(const TErrCode &e) { return e.IsRefusal(kNak) || e.IsRefusal(kCan); }

} // namespace

// --- hidden information ----------------------------------------------------------------------

void TActionGetHiddenInfo::ShareProgress(const TAction &From)
{
    fpi = From.ProgressInfo();
    ftp = From.TotalProgress();
}

void TActionGetHiddenInfo::Execute(TErrCode &Result)
{
    *FInfo = THiddenInfo{};
    FReqAddr = -1;
    auto *p = dynamic_cast<TProto20 *>(fProto);
    if (!p)
        throw std::runtime_error("Протокол не поддерживается");

    Result = WaitForDevice();
    if (!Result.IsOk())
        return;

    QString v;
    if (FReqAddr >= 0 && p->ReadParam(FReqAddr, 67, v).IsOk())
        FInfo->SkipSuperExPars = v.trimmed().toInt() == 815;

    if (FReqAddr >= 0 && !FInfo->SkipSuperExPars) {
        TErrCode r = p->ReadParam(FReqAddr, 559, v);
        if (!r.IsOk())
            r = p->ReadParam(FReqAddr, 47, v);
        if (r.IsOk()) {
            FInfo->NewDev = true;
            FInfo->Is20 = v.trimmed().toInt() == 0;
            FInfo->WideDose = false;
            FInfo->Tarirovka = 8;
            FInfo->DiscrMode = true;
            FInfo->SumFit = true;
            FInfo->Allowed = true;
            return;
        }
    }
    Result = ReadHiddenEntries();
}

TErrCode TActionGetHiddenInfo::WaitForDevice()
{
    auto *p = static_cast<TProto20 *>(fProto);
    QElapsedTimer start;
    start.start();
    bool waitShown = false;
    for (int attempt = 1;; ++attempt) {
        if (attempt > 1) {
            if (!waitShown)
                DoProgress(0, QStringLiteral("Ожидание готовности устройства ..."), false);
            waitShown = true;
            DoProgress(int32_t(std::min<qint64>(100, start.elapsed() * 100 / kReadyWaitMs)), QString(), false);
        }
        TErrCode r;
        if (fID == 0) {
            if (attempt == 1)
                DoProgress(0, QStringLiteral("Чтение ID-номера"), false);
            r = p->ReadID(fID, {});
            if (!r.IsOk() && r.fCode != TErrCode::errNoAnswer)
                return r;
        }
        if (r.IsOk())
            for (int n = 0; n < kMaxNozzles; ++n) {
                int32_t addr = 0, mode = 0;
                r = p->ReadAddrMode(NozzleIdAt(fID, n), addr, mode);
                // Silence after an ID that answered is the end of the nozzles, not a device that is
                // not ready yet: a factory device has every nozzle at mode 0 and still answers.
                if (r.fCode == TErrCode::errNoAnswer && n > 0) {
                    r = TErrCode::Ok();
                    break;
                }
                if (!r.IsOk())
                    break;
                if (mode != 0) {
                    FReqAddr = addr;
                    break;
                }
            }
        if (r.fCode != TErrCode::errNoAnswer)
            return r;
        if (start.elapsed() >= kReadyWaitMs)
            return r;
    }
}

TErrCode TActionGetHiddenInfo::ReadHiddenEntries()
{
    auto *p = static_cast<TProto20 *>(fProto);
    DoProgress(0, QStringLiteral("Чтение информации об устройстве"), false);
    struct TNamed
    {
        const char *name;
        bool seen;
    };
    TNamed named[] = {{"TARIROVKA", false}, {"WIDEDOSE", false}, {"DISCRMODE", false}, {"SUMFIT", false}};
    int entries = 0;
    TErrCode r;
    for (int32_t index = 0;; ++index) {
        int32_t addr = 0, mode = 0;
        QString name, value;
        r = p->ReadHiddenInfo(fID, index, addr, mode, name, value);
        DoProgress(0, QString(), true);
        if (!r.IsOk())
            break;
        ++entries;
        if (FReqAddr < 0 && mode != 0)
            FReqAddr = addr;
        FInfo->Allowed = true;
        if (name == QLatin1String("TARIROVKA")) {
            bool ok = false;
            FInfo->Tarirovka = value.toInt(&ok);
            if (!ok)
                FInfo->Tarirovka = -1;
        } else if (name == QLatin1String("WIDEDOSE"))
            FInfo->WideDose = value == QLatin1String("1");
        else if (name == QLatin1String("DISCRMODE"))
            FInfo->DiscrMode = value == QLatin1String("1") || value == QLatin1String("2");
        else if (name == QLatin1String("SUMFIT"))
            FInfo->SumFit = value == QLatin1String("1");
        int seen = 0;
        for (TNamed &n : named) {
            n.seen = n.seen || name == QLatin1String(n.name);
            seen += n.seen ? 1 : 0;
        }
        // All four named entries known: the rest of the list tells the image nothing.
        if (seen == int(std::size(named)))
            break;
    }
    // The list ends with "no such entry" (-209); a device without the list refuses with NAK or CAN.
    if (!r.IsOk() && !r.IsRefusal(-209) && !(entries == 0 && isNakOrCan(r)))
        return r;
    if (entries == 0) {
        FInfo->Tarirovka = 8;
        FInfo->SumFit = true;
        return TErrCode::Ok();
    }
    if (FReqAddr >= 0 && !named[1].seen) {
        QString v;
        r = p->ReadParam(FReqAddr, 123, v);
        if (!r.IsOk() && !r.IsRefusal(kNak))
            return r;
        if (r.IsOk() && v.size() == 12) {
            const int type = v.mid(4, 5).toInt();
            for (int t : kWideDoseTypes)
                FInfo->WideDose = FInfo->WideDose || type == t;
        }
    }
    return TErrCode::Ok();
}

// --- protocol choice -------------------------------------------------------------------------

TProto20 *TBaseImageAction::P() const
{
    auto *p = dynamic_cast<TProto20 *>(fProto);
    if (!p)
        throw std::runtime_error("Протокол не поддерживается");
    return p;
}

TErrCode TBaseImageAction::ChooseProto()
{
    (void)P();
    auto sub = CreateSubAction<TActionGetHiddenInfo>();
    sub->FInfo = &fInfo;
    sub->ShareProgress(*this);
    const TErrCode r = sub->Execute();
    fID = sub->ID();
    fpi = sub->ProgressInfo();
    ftp = sub->TotalProgress();
    FReqAddr = sub->FReqAddr;
    if (!r.IsOk())
        return r;
    const bool is2N = !fInfo.Allowed || (fInfo.NewDev && !fInfo.Is20);
    UseProto(is2N);
    return TErrCode::Ok();
}

void TBaseImageAction::UseProto(bool Is2N)
{
    // The plain protocol of the kind the device answered to; the large-dose variant gives way too.
    const TProtoRow *plain = ProtoRowByIndex(Is2N ? 2 : 1);
    if (plain && plain->code != fProto->Code())
        SetHandledProto(plain->create(fProto->Canal()));
    P()->SetWideDose(fInfo.WideDose);
}

void TBaseImageAction::StartLine() { DoProgress(0, QStringLiteral("*** Начало ") + NowTimeToStr(), false); }

void TBaseImageAction::EndLine()
{
    try {
        DoProgress(0, QStringLiteral("*** Конец ") + NowTimeToStr(), false);
    } catch (const EMyAbort &) {
        // the user asked again; the run ends either way
    }
}

QString TBaseImageAction::ParStr(int32_t Code) const { return TProto20::ParCodeToStr(Code); }

int TBaseImageAction::AskUstSwitch()
{
    int answer = 0;
    if (fDialogs && !SyncIfNeeded([&] { answer = fDialogs->AskUstSwitch(); }))
        throw EMyAbort();
    return answer == 1 || answer == 2 ? answer : 0;
}

TErrCode TBaseImageAction::ChangeUstSwitch(int Pos)
{
    TErrCode res;
    TCanal *canal = fProto->Canal();
    const bool served = SyncIfNeeded([&] {
        if (canal)
            canal->Close();
        if (fDialogs)
            fDialogs->ShowSwitchChange(QStringLiteral("Переведите тумблер \"Юстировка\" в положение ") +
                                       QString::number(Pos) + QStringLiteral(" и нажмите кнопку \"OK\""));
        while (canal && !canal->Open().IsOk())
            if (!fDialogs || !fDialogs->AskYesNo(QStringLiteral("Не удалось открыть COM-порт. Повторить попытку?"))) {
                res = TErrCode::Code(TErrCode::errAborted);
                break;
            }
    });
    return served ? res : TErrCode::Code(TErrCode::errAborted);
}

// --- full hidden information -----------------------------------------------------------------

void TActionGetFullHiddenInfo::Execute(TErrCode &Result)
{
    auto *p = dynamic_cast<TProto20 *>(fProto);
    if (!p)
        throw std::runtime_error("Протокол не поддерживается");
    fList.clear();
    if (fID == 0) {
        DoProgress(0, QStringLiteral("Чтение ID-номера"), false);
        Result = p->ReadID(fID, {});
        if (!Result.IsOk())
            return;
    }
    DoProgress(0, QStringLiteral("Чтение информации об устройстве"), false);
    for (int32_t index = 0;; ++index) {
        QByteArray raw;
        const TErrCode r = p->ReadHiddenInfo(fID, index, raw);
        // An answer without an entry ("#name=value") is past the end, as in the parsed form.
        if (r.IsOk() && raw.contains('#')) {
            const QString text = QString::fromLatin1(raw);
            fList += text + QLatin1String("\r\n");
            DoProgress(0, QString::number(600 + index) + QLatin1String(": ") + text, false);
            continue;
        }
        Result = r.IsOk() || r.IsRefusal(-209) || (r.IsRefusal(kCan) && index > 0) ? TErrCode::Ok() : r;
        return;
    }
}
