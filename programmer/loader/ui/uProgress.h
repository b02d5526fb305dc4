#pragma once
// The modal progress window of a read or write job: sizes, times, the bar and the cancel button.

#include <QDialog>

#include <cstdint>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;
class TProg;
class TTaskBarSupport;

enum TProgressType { ptRead, ptWrite, ptMultiWrite, ptCifOut };

class TfProgress : public QDialog
{
    Q_OBJECT
public:
    // Owner is the main window, over which it is centred and whose taskbar button shows the progress.
    TfProgress(TProg &Prog, QWidget *Owner = nullptr);
    ~TfProgress() override;

    // Prepares the window for the job, shows it modally and returns its hint: the job's result.
    QString Execute(TProgressType AProgressType, int32_t ASize);
    // The job's end handler: the result becomes the hint and the window closes.
    void JobEnded(const QString &AResult);

    // The reports of a read and of a write job; run on the user-interface thread.
    void ReadProgress(int32_t Size, int32_t Done);
    void WriteProgress(int32_t Size, int32_t Done);
    void Timer1Timer();
    void bbCancelClick();

    QLabel *lSizeValue;
    QLabel *lSizeDoneValue;
    QLabel *lSizeLeftValue;
    QLabel *lTimeValue;
    QLabel *lTimeDoneValue;
    QLabel *lTimeLeftValue;
    QProgressBar *pbProgress;
    QLabel *lWait;
    QLabel *lTryCnt;
    QLabel *lErrCnt;
    QPushButton *bbCancel;
    QTimer *Timer1;

signals:
    // After every report has been shown.
    void Reported(int32_t Size, int32_t Done);

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;
    void reject() override;

private:
    void showBytes(int32_t Size, int32_t Done);
    void stepBar();

    TProg &fProg;
    std::unique_ptr<TTaskBarSupport> fTaskBar;
    int32_t fSize = 0;
    int32_t fDone = 0;
    int64_t fElapsed = 0;
    bool fEnded = false;
};

// "%d байт"; a negative size (a whole-program read) shows as 0.
QString BytesText(int64_t Bytes);
// Minutes ":" seconds, each at least two digits.
QString TimeText(int64_t Seconds);
