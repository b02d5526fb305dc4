#pragma once
// A save or restore job of the backup utility as the three-step window starts it: the fields of the
// command line it completes, and the one job that may run at a time.

#include "uCmdInfo.h"
#include "uWinMessages.h"

#include <QString>

#include <functional>

class IBackupHost;
class TThBackup;

inline constexpr int32_t kBackupTimeoutMs = 800;
inline const QString kBadCmdLine = QStringLiteral("Не удалось сформировать строку параметров");
inline const QString kJobRunning = QStringLiteral("Процесс уже запущен");

// What the window hands over: the text of the ID field, the main port's name, its own handle and the
// programmer's log folder.
struct TBackupJobFields {
    QString IdText;
    QString Port;
    TWndHandle Wnd = 0;
    QString LogDir;
};

// Completes Info for the operation and builds its command line; the error text, empty on success.
[[nodiscard]] QString PrepareBackupJob(TCmdInfo &Info, TCmdOperation Op, const TBackupJobFields &Fields, QString &CmdLine);

// The window's one utility job.
class TBackupJobs {
public:
    using TFinish = std::function<void(const TThBackup &)>;
    TBackupJobs(IBackupHost &Host, QString ProgramDir) : fHost(Host), fProgramDir(std::move(ProgramDir)) {}
    // A job still running is killed and waited for: its end must not outlive the caller.
    ~TBackupJobs();

    // Starts the job; the error text, empty when it started. OnFinish runs on this thread when it ends.
    [[nodiscard]] QString Start(TCmdInfo &Info, TCmdOperation Op, const TBackupJobFields &Fields, TFinish OnFinish);
    // The job under way; none once its end has run.
    TThBackup *Running() const { return fTh; }
    // The job's end only forgets it (the window is closing).
    void Detach() { fOnFinish = nullptr; }
    // Runs the other threads' calls until the job has ended.
    void WaitEnd();

private:
    IBackupHost &fHost;
    QString fProgramDir;
    TThBackup *fTh = nullptr;
    TFinish fOnFinish;
};
