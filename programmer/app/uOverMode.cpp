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

TOverMode::TOverMode(TMyComPort &Port, QObject *Parent) : QObject(Parent), fPort(Port), fTimer(new QTimer(this))
{
    fTimer->setInterval(1000);
    connect(fTimer, &QTimer::timeout, this, &TOverMode::OnTimer);
}

TOverMode::~TOverMode() = default;

void TOverMode::SetVisible(bool V)
{
    fVisible = V;
    emit StateChanged();
}

void TOverMode::SetEnabled(bool V)
{
    fEnabled = V;
    emit StateChanged();
}

bool TOverMode::Active() const
{
    return fTimer->isActive();
}

bool TOverMode::Pending() const
{
    return fVisible && fChecked && !fTimer->isActive();
}

void TOverMode::setChecked(bool V)
{
    if (fChecked == V)
        return;
    fChecked = V;
    emit CheckedChanged(V);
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
    setChecked(false);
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
        fOnInfo(OverModeLeavingText(fCaption));
}

void TOverMode::StopPassThrough()
{
    setChecked(false);
    Click(false);
    fLastPing = 0;
}

void TOverMode::Click(bool NewChecked)
{
    setChecked(NewChecked);
    if (!NewChecked)
        leaving();
    else if (Pending())
        (void)SwitchOn();
}

void TOverMode::OnTimer()
{
    const uint32_t now = fClock ? fClock() : TickCount();
    const TKeepAliveStep s =
        KeepAliveStep(fChecked, fPort.Opened(), fLastPing, now, fBusy ? fBusy() : IsExchangeBusy());
    if (s.Act == TKeepAliveAct::Stop) {
        StopPassThrough();
        return;
    }
    if (s.Act == TKeepAliveAct::Send)
        (void)SendFrame(fPort, QByteArray(1, '\0'), false);
    if (s.Touch)
        fLastPing = now;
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
    fRestoreOverMode = fChecked;
    SetEnabled(false);
}

void TOverMode::PortOpened()
{
    SetEnabled(true);
    if (fRestoreOverMode) {
        TickSilently();
        Click(true);
    } else {
        StopPassThrough();
    }
}
