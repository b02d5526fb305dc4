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
    // The utility's exit code; 4294967294 (-2) when it was killed on request, 4294967295 (-1) when
    // it could not be read.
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
    uint32_t fExCode = 4294967294u;
    QString fErr;
    bool fRes = false;
    QString fReEnterErr;
    std::atomic<bool> fTerminate{false};
};
