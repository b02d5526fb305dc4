#include "uOverMode.h"

#include "uLoaderFrames.h"
#include "uMyComPort.h"
#include "uProtocol.h"

#include <QElapsedTimer>
#include <QTimer>

QByteArray OverModeCommand(bool Extended)
{
    return Extended ? QByteArray::fromHex("D00900A29C077DEBD3") : QByteArray::fromHex("D00900A29C043DEAD3");
}

TKeepAliveStep KeepAliveStep(bool Checked, bool PortOpen, uint32_t LastPing, uint32_t Now, bool Busy)
{
    TKeepAliveStep s;
    if (!Checked || !PortOpen)
        return s;
    const uint32_t since = Now - LastPing;
    if (LastPing != 0 && since >= kOverModeSilenceMs) {
        s.Act = TKeepAliveAct::Stop;
        return s;
    }
    // A worker's own traffic keeps the converter awake; the byte would only disturb its exchange.
    if (!Busy && since > kKeepAlivePeriodMs)
        s.Act = TKeepAliveAct::Send;
    s.Touch = Busy || since > kKeepAlivePeriodMs;
    return s;
}

QString OverModeLeavingText(const QString &Caption)
{
    const bool z637 = Caption.contains(QStringLiteral("637-30"));
    const bool z738 = Caption.contains(QStringLiteral("738"));
    if (!z637)
        return QStringLiteral("Устройство \"Зирел-738\" выйдет из режима преобразования через 8 секунд");
    if (!z738)
        return QStringLiteral("Для возврата 637-30 в рабочий режим выключите устройство и снова включите");
    return QStringLiteral("[Зирел-738]\r\nУстройство выйдет из режима преобразования через 8 секунд.\r\n\r\n"
                          "[Зирел-637-30]\r\nДля возврата в рабочий режим выключите устройство и снова включите");
}

uint32_t TickCount()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    const uint32_t t = uint32_t(clock.elapsed()) + 1u;
    return t ? t : 1u;
}

TOverMode::TOverMode(TMyComPort &Port, IOverModeBox &Box, QObject *Parent)
    : QObject(Parent), fPort(Port), fBox(Box), fTimer(new QTimer(this))
{
    fTimer->setInterval(1000);
    connect(fTimer, &QTimer::timeout, this, &TOverMode::OnTimer);
}

TOverMode::~TOverMode() = default;

bool TOverMode::Active() const
{
    return fTimer->isActive();
}

bool TOverMode::Pending() const
{
    return fBox.Shown() && fBox.Checked() && !fTimer->isActive();
}

QString TOverMode::sendSwitch()
{
    const QString saved = fPort.ParamsAsString();
    QString err;
    if (!fPort.SetParams(kOverModeParams, true)) {
        err = fPort.LastErrorStr();
    } else {
        const QByteArray cmd = OverModeCommand(fExtended && fExtended());
        if (SendFrame(fPort, cmd, true) < uint32_t(cmd.size()))
            err = QStringLiteral("Ошибка записи в COM-порт");
    }
    // The device behind the converter talks at the line's own settings.
    if (!fPort.SetParams(saved, true) && err.isEmpty())
        err = fPort.LastErrorStr();
    return err;
}

bool TOverMode::SwitchOn()
{
    const QString err = sendSwitch();
    if (err.isEmpty()) {
        fTimer->start();
        emit StateChanged();
        return true;
    }
    fTimer->stop();
    fBox.SetCheckedSilently(false);
    emit StateChanged();
    if (fOnWarning)
        fOnWarning(err);
    return false;
}

void TOverMode::leaving()
{
    if (!fTimer->isActive())
        return;
    fTimer->stop();
    emit StateChanged();
    if (fOnInfo)
        fOnInfo(OverModeLeavingText(fBox.Caption()));
}

void TOverMode::StopPassThrough()
{
    fBox.SetCheckedSilently(false);
    Click(false);
    fLastPing = 0;
}

void TOverMode::Click(bool NewChecked)
{
    if (!NewChecked)
        leaving();
    else if (Pending())
        (void)SwitchOn();
}

void TOverMode::OnTimer()
{
    const uint32_t at = now();
    const TKeepAliveStep s =
        KeepAliveStep(fBox.Checked(), fPort.Opened(), fLastPing, at, fBusy ? fBusy() : IsExchangeBusy());
    if (s.Act == TKeepAliveAct::Stop) {
        StopPassThrough();
        return;
    }
    if (s.Act == TKeepAliveAct::Send)
        (void)SendFrame(fPort, QByteArray(1, '\0'), false);
    if (s.Touch)
        fLastPing = at;
}

bool TOverMode::LeavePortPage()
{
    if (!Pending())
        return true;
    if (SwitchOn())
        return true;
    if (fOnWarning)
        fOnWarning(kOverModeFailed);
    return false;
}

void TOverMode::PageEntered(bool ProgrammingPage)
{
    if (ProgrammingPage || !fTimer->isActive())
        return;
    fTimer->stop();
    emit StateChanged();
}

void TOverMode::PortClosing(bool AppEnding)
{
    if (AppEnding)
        return;
    fRestoreOverMode = fBox.Checked();
}

void TOverMode::PortOpened()
{
    if (fRestoreOverMode) {
        TickSilently();
        Click(true);
    } else {
        StopPassThrough();
    }
}
