#pragma once
// Pass-through of the interface converter: the switch command that puts it into pass-through, the
// keep-alive byte that holds it there, and the rule that it has left after 8 s without a byte. The
// check box "Через ..." on the port page is a view of this object's state.

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>

class QTimer;
class TMyComPort;

// The converter's own line settings, at which it takes the switch command.
inline const QString kOverModeParams = QStringLiteral("19200-8-N-1");
constexpr uint32_t kKeepAlivePeriodMs = 3000;
constexpr uint32_t kOverModeSilenceMs = 8000;

// The command for the devices that need the converter's extended pass-through (classes OTHER and BS).
[[nodiscard]] QByteArray OverModeCommand(bool Extended);

// What one tick of the keep-alive timer does. Times are milliseconds of a 32-bit tick counter, so the
// difference is taken modulo 2^32; LastPing 0 means nothing was sent yet.
enum class TKeepAliveAct { None, Stop, Send };
struct TKeepAliveStep
{
    TKeepAliveAct Act = TKeepAliveAct::None;
    bool Touch = false; // the last-ping time becomes now
};
[[nodiscard]] TKeepAliveStep KeepAliveStep(bool Checked, bool PortOpen, uint32_t LastPing, uint32_t Now, bool Busy);

// The message shown when pass-through ends, by the check box's caption.
[[nodiscard]] QString OverModeLeavingText(const QString &Caption);

// Milliseconds of a tick counter that never reads 0 (0 stands for "no byte sent").
uint32_t TickCount();

// The check box "Через ...": the window's control, or a plain stand-in in tests. Its state is the
// truth the mode works from.
class IOverModeBox
{
public:
    virtual ~IOverModeBox() = default;
    virtual bool Checked() const = 0;
    virtual bool Shown() const = 0;
    virtual QString Caption() const = 0;
    // Changes the tick without the box's click action.
    virtual void SetCheckedSilently(bool V) = 0;
};

class TOverMode : public QObject
{
    Q_OBJECT
public:
    using TTextEvent = std::function<void(const QString &)>;

    TOverMode(TMyComPort &Port, IOverModeBox &Box, QObject *Parent = nullptr);
    ~TOverMode() override;

    // Which command the current device class needs (asked at each switch).
    void SetExtendedSource(std::function<bool()> Source) { fExtended = std::move(Source); }
    void SetOnInfo(TTextEvent E) { fOnInfo = std::move(E); }
    void SetOnWarning(TTextEvent E) { fOnWarning = std::move(E); }
    void SetClock(std::function<uint32_t()> Clock) { fClock = std::move(Clock); }
    void SetBusySource(std::function<bool()> Busy) { fBusy = std::move(Busy); }

    bool Checked() const { return fBox.Checked(); }
    QString Caption() const { return fBox.Caption(); }
    bool Active() const;
    uint32_t LastPing() const { return fLastPing; }
    QTimer *OverTimer() const { return fTimer; }

    // Ticked, shown and not yet switched.
    bool Pending() const;
    // Sends the switch command; the timer runs exactly when it went out. A failure is shown and
    // unticks the box (silently).
    bool SwitchOn();
    void TickSilently() { fBox.SetCheckedSilently(true); }
    void UntickSilently() { fBox.SetCheckedSilently(false); }
    // Unticks with the click action (the leaving message) and forgets the last byte.
    void StopPassThrough();
    // The user's click, after the box changed to Checked.
    void Click(bool NewChecked);
    // One keep-alive tick.
    void OnTimer();
    // The port's data-sent event; may come from a worker thread.
    void OnDataSent() { fLastPing = now(); }

    // Where the wizard switches and keeps the mode.
    [[nodiscard]] bool LeavePortPage(); // false: the switch failed (already shown)
    // Off the programming pages the keep-alive stops; the box stays ticked for the next switch.
    void PageEntered(bool ProgrammingPage);
    void PortClosing(bool AppEnding);
    void PortOpened();

signals:
    // The timer started or stopped.
    void StateChanged();

private:
    uint32_t now() const { return fClock ? fClock() : TickCount(); }
    void leaving();
    [[nodiscard]] QString sendSwitch();

    TMyComPort &fPort;
    IOverModeBox &fBox;
    QTimer *fTimer;
    std::function<bool()> fExtended;
    std::function<bool()> fBusy;
    std::function<uint32_t()> fClock;
    TTextEvent fOnInfo;
    TTextEvent fOnWarning;
    std::atomic<uint32_t> fLastPing{0};
    bool fRestoreOverMode = false;
};

inline const QString kOverModeFailed = QStringLiteral("Не удалось перевести Зирел-738 в режим преобразования");
