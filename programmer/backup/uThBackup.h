#pragma once
// The worker that runs the backup utility: it takes the device out of programming mode and frees the
// port, starts the utility with its window hidden, watches it, and always takes the port and
// programming mode back. It frees itself when it ends.

#include <QString>
#include <QThread>

#include <atomic>
#include <cstdint>
#include <functional>

class IBackupHost;

inline const QString kNoUtility = QStringLiteral("Не найдена утилита резервного копирования");
inline const QString kUtilityNotStarted = QStringLiteral("Не удалось запустить утилиту резервного копирования.\r\n");

class TThBackup : public QThread {
    Q_OBJECT
public:
    using TFinish = std::function<void(const TThBackup &)>;
    // Starts at once. OnFinish runs on the creating (user-interface) thread; every host call too.
    TThBackup(QString AParams, TFinish OnFinish, IBackupHost &Host, QString ProgramDir);
    ~TThBackup() override;

    const QString &Params() const { return fParams; }
    // The exit code a utility killed on request (or never run) is given, -2, and the one of a utility
    // whose code could not be read, -1.
    static constexpr uint32_t kExKilled = 4294967294u;
    static constexpr uint32_t kExUnread = 4294967295u;
    // The utility's exit code, or one of the two above.
    uint32_t ExCode() const { return fExCode; }
    const QString &Err() const { return fErr; }
    // The run happened (the exit code then tells its outcome).
    bool Res() const { return fRes; }
    // Programming mode could not be re-entered after a run that otherwise happened.
    const QString &ReEnterErr() const { return fReEnterErr; }

    // Kills the utility and ends the wait (the window is closed before the utility could be asked).
    void Terminate() { fTerminate = true; }

    // The pause between leaving programming mode and closing the port: the leave frame must be out
    // and the device restarting into its working program before the utility opens the line.
    static constexpr int kLeaveSettleMs = 1500;
    static constexpr int kPollMs = 100;
    static constexpr int kAfterKillMs = 1000;

protected:
    void run() override;

private:
    // Runs F on the user-interface thread and waits for it.
    template <class F> void OnUi(F &&f);
    QString RunUtility(const QString &Path);

    QString fParams;
    TFinish fOnFinish;
    IBackupHost &fHost;
    QString fProgramDir;
    uint32_t fExCode = kExKilled;
    QString fErr;
    bool fRes = false;
    QString fReEnterErr;
    std::atomic<bool> fTerminate{false};
};
