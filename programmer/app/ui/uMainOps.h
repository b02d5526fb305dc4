#pragma once
// What the programming-page operations keep beside the main window: the pass-through mode, the
// stamp shown, the menu of the two-processor read-back.

#include "uOverMode.h"
#include "uProgress.h"
#include "uThRead.h"
#include "uVerInfo.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class TBaseTh;
class TfProgress;
class TfMain;
class TfVerInfo;

// chOverMode as the pass-through mode sees it: shown means shown on the port page.
class TOverModeCheckBox : public IOverModeBox
{
public:
    TOverModeCheckBox(QCheckBox *ABox, QWidget *APage) : fBox(ABox), fPage(APage) {}
    bool Checked() const override;
    bool Shown() const override;
    QString Caption() const override;
    void SetCheckedSilently(bool V) override;

private:
    QCheckBox *fBox;
    QWidget *fPage;
};

class TMainOps : public QObject
{
    Q_OBJECT
public:
    explicit TMainOps(TfMain &AMain);

    TOverMode &Over() { return *fOver; }
    int StampIndex() const { return fStampIndex; }
    void SetStamp(int AIndex, const QString &AHint);
    QMenu *Read63723Menu() const { return fRead63723Menu; }
    // The last report window opened (it frees itself when closed).
    TfVerInfo *LastReport() const { return fReport; }
    void SetLastReport(TfVerInfo *A) { fReport = A; }

    // The read-back of one device: the ID and versions texts of its fields.
    void ReadBack(const QString &AIdText, const QString &AVersText);
    // The device's ID into an ID field, with the status texts.
    void ReadIdInto(QLineEdit *AEdit);
    // The versions for an ID text (a 64-bit number that fits a device ID), trimmed.
    [[nodiscard]] QString ReadVersFor(const QString &AIdText, QString &AText);
    // The same into a version label with its status texts; true on success.
    bool ReadVersInto(const QString &AIdText, QLabel *ALabel);
    // The multi-write of the multi-write and two-processor pages; the error text, empty on success.
    [[nodiscard]] QString MultiWrite(const TIDs &AIDs);
    // The write of the ID texts of a page (each a 32-bit number), its outcome shown.
    void WriteIdTexts(const QStringList &AIds);
    // Asks for a device's ID: a new row (ARow < 0) or the row's new ID.
    void PutId(int ARow);
    void InitMulti();
    void InitOver();
    // The last switch's error (empty after a good one).
    QString LastOverError() const { return fOverError; }

private:
    TfMain &fMain;
    TOverModeCheckBox fBox;
    TOverMode *fOver;
    int fStampIndex = -1;
    QMenu *fRead63723Menu;
    QPointer<TfVerInfo> fReport;
    QString fOverError;
};

// One loader job behind the progress window; returns its result once the thread has handed the
// loader connection back.
[[nodiscard]] QString RunJob(TfProgress &AProgress, TProgressType AType, int32_t ASize,
                             const std::function<TBaseTh *(TThEndEvent)> &AMake);
// A read's error in a message, except the two that only reach the status bar.
void ShowReadError(const QString &AErr);
