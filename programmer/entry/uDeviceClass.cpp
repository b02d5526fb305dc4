#include "uDeviceClass.h"

#include "uEnterWait.h"
#include "uEntryTiming.h"
#include "uLoaderFrames.h"
#include "uMyComPort.h"
#include "uProtocol.h"
#include "uThRead.h"

#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <exception>

namespace {

const QString kWaitCaption = QStringLiteral("Переход в режим программирования");
const QString kWaitText = QStringLiteral("Пожалуйста, подождите...");
const QString kPowerCycle =
    QStringLiteral("Для вывода устройства из режима программирования отключите его питание на 30 секунд");
const QString kWriteFailed = QStringLiteral("Ошибка записи в COM-порт");
const QString kNoNetworkEntry = QStringLiteral("Поиск сетевых устройств недоступен");

// The leave frame: command 0x0E.
const QByteArray kLeaveFrame = QByteArray::fromHex("9B0ED2AD");
constexpr int kAfterLeaveMs = 100;

// Line ends of every kind end a line, as in the versions texts of the loaders (CR LF).
constexpr QRegularExpression::PatternOptions kLineOptions = QRegularExpression::CaseInsensitiveOption |
                                                            QRegularExpression::MultilineOption |
                                                            QRegularExpression::UseUnicodePropertiesOption;

} // namespace

TDevType DevTypeFromVersions(const QString &AVerInfo)
{
    static const QRegularExpression progLine(QStringLiteral("(*ANYCRLF)Версия ПО: *(.*?)$"), kLineOptions);
    static const QRegularExpression nameLine(QStringLiteral("(*ANYCRLF)^(.+? v\\d+.+)$"), kLineOptions);
    QRegularExpressionMatch m = progLine.match(AVerInfo);
    if (!m.hasMatch())
        m = nameLine.match(AVerInfo);
    return m.hasMatch() ? DevTypeFromFileName(m.captured(1)) : devNone;
}

int32_t LoaderVerFromVersions(const QString &AVerInfo)
{
    static const QRegularExpression re(QStringLiteral("Версия загрузчика: *([\\d\\.]+)-?"),
                                       QRegularExpression::CaseInsensitiveOption |
                                           QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch m = re.match(AVerInfo);
    if (!m.hasMatch())
        return kUnknownLoaderVer;
    bool ok = false;
    const int32_t v = m.captured(1).remove(QLatin1Char('.')).toInt(&ok);
    return ok ? v : kUnknownLoaderVer;
}

TDeviceList::TDeviceList(TProg &AProg)
    : FProg(AProg), FAutoProgMode(std::make_unique<TAutoProgMode>(nullptr, AProg)),
      FOwnWait(std::make_unique<TEnterWait>())
{
}

TDeviceList::~TDeviceList() = default;

void TDeviceList::SetComPort(TMyComPort *APort)
{
    FComPort = APort;
    FAutoProgMode->SetComPort(APort);
}

void TDeviceList::SetCurDev(TPMDevClass ADevClass, const TDevType *ADevType)
{
    if (ADevClass == FCurDev && (!ADevType || *ADevType == FCurDevType))
        return;
    if (FOnBeforeDevChange)
        FOnBeforeDevChange(FCurDev, ADevClass);
    const TPMDevClass old = FCurDev;
    FCurDev = ADevClass;
    if (ADevType)
        FCurDevType = *ADevType;
    if (FOnAfterDevChange)
        FOnAfterDevChange(old, FCurDev);
}

bool TDeviceList::CurDevIs(std::initializer_list<TDevType> ADevTypes) const
{
    return FCurDevType != devNone && std::find(ADevTypes.begin(), ADevTypes.end(), FCurDevType) != ADevTypes.end();
}

bool TDeviceList::NeedExtOverMode() const
{
    return FCurDev == pmdOther || FCurDev == pmdBS;
}

QString TDeviceList::RunEntry(int64_t ID, const QString &Pass)
{
    struct TState
    {
        QString result;
        bool ended = false;
        bool finished = false;
    };
    auto state = std::make_shared<TState>();
    TEnterWait &wait = FWait ? *FWait : *FOwnWait;
    TAutoProgMode *apm = FAutoProgMode.get();
    const TPMDevClass devClass = FCurDev;
    const bool multi = FMultiMode && FMultiMode();
    // The thread frees itself when its job has ended; its end runs here, on this thread.
    auto *th = new TEnterPMTh(
        FProg, [apm, devClass, ID, Pass, multi] { return apm->Execute(devClass, ID, Pass, multi); },
        [state, &wait](TBaseTh *t) {
            state->result = t->Result();
            state->ended = true;
            wait.Close();
        });
    // Runs after the thread's own end handling, which hands the loader connection back.
    th->SetOnReleased([state] { state->finished = true; });
    wait.Show(kWaitCaption, kWaitText);
    // Nothing of the job may outlast the call: a wait that came back early, or the thread's last steps.
    while (!state->ended || !state->finished)
        WaitMs(5);
    return state->result;
}

QString TDeviceList::EnterProgramMode(int64_t ID, const QString &Pass)
{
    FProg.SetSpeedIsSet(false);
    fLastPass = Pass;
    fLastID = ID;
    QString result;
    try {
        if (FCurDev == pmd803)
            result = FNetworkEntry ? FNetworkEntry() : kNoNetworkEntry;
        else
            result = RunEntry(ID, Pass);
    } catch (const std::exception &e) {
        result = QString::fromUtf8(e.what());
    }
    FInPM = result.isEmpty();
    const QString &ver = FAutoProgMode->VerInfo();
    if (FInPM && !ver.isEmpty()) {
        const TDevType t = DevTypeFromVersions(ver);
        if (t != devNone)
            FCurDevType = t;
    }
    return result;
}

QString TDeviceList::LeaveProgramMode()
{
    QString result;
    try {
        if (FCurDevType == dev683 || FCurDev == pmdBSx2) {
            if (FOnInfo)
                FOnInfo(kPowerCycle);
            FInPM = false;
        } else if (FComPort && SendFrame(*FComPort, kLeaveFrame, true) == uint32_t(kLeaveFrame.size())) {
            FInPM = false;
            WaitMs(kAfterLeaveMs);
        } else {
            result = kWriteFailed;
        }
        FProg.SetSpeedIsSet(true);
    } catch (const std::exception &e) {
        result = QString::fromUtf8(e.what());
    }
    if (!FInPM)
        FCurDevType = devNone;
    return result;
}

int32_t TDeviceList::LoaderVer() const
{
    const QString &ver = FAutoProgMode->VerInfo();
    if (!FInPM || ver.isEmpty())
        return kUnknownLoaderVer;
    return LoaderVerFromVersions(ver);
}
