#pragma once
// The programmer's main window on the offscreen platform, a devsim device on its port, and every
// dialog answered through the seam: the tests click the window as a user does.

#include "uDevsim.h"
#include "uDialogSeam.h"
#include "uMain.h"

#include <QDialog>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <memory>

// What a dialog was, as a test reads it afterwards.
struct TShownDialog
{
    QString Class; // the dialog's class, e.g. QMessageBox, TInputQueryFormEx
    QString Title;
    QString Text;
};

class TPagesRig
{
public:
    // "{dir}" in an argument stands for the rig's folder.
    explicit TPagesRig(const QStringList &simArgs, const QString &model = QStringLiteral("loader"));
    ~TPagesRig();

    bool ok() const { return fSim && fSim->ok(); }
    TDevsim &sim() { return *fSim; }
    TfMain &w() { return *fMain; }
    QString dir() const { return fDir.path(); }
    // A firmware file in the rig's folder: the 24-bit size header and `size` bytes of program.
    QString firmware(const QString &name, int size);
    QString file(const QString &name, const QByteArray &bytes);

    // Device page -> port page (with the file) -> programming page. False with the reason in error().
    // onPortPage runs on the port page before its "Далее".
    bool enter(TPMDevClass cls, const QString &file = QString(), const std::function<void()> &onPortPage = {});
    QString error() const { return fError; }

    // Answers for the next dialogs, in order; a dialog with none left is answered "Yes"/"OK".
    using TAnswer = std::function<int(QDialog &)>;
    void answer(TAnswer a) { fAnswers.push_back(std::move(a)); }
    static TAnswer yes();
    static TAnswer no();
    // An input dialog filled with the text and accepted.
    static TAnswer input(const QString &text);
    static TAnswer cancel();
    // Files for the next file questions (an empty list: cancelled).
    void files(const QStringList &names) { fFiles.push_back(names); }
    int fileQuestions() const { return fFileQuestions; }

    std::vector<TShownDialog> shown;
    QStringList texts() const;
    void clearShown() { shown.clear(); }

private:
    QTemporaryDir fDir;
    std::unique_ptr<TDevsim> fSim;
    std::unique_ptr<TfMain> fMain;
    std::deque<TAnswer> fAnswers;
    std::deque<QStringList> fFiles;
    int fFileQuestions = 0;
    QString fError;
};

// Runs the event loop until pred holds or the time is up.
bool WaitFor(const std::function<bool()> &pred, int timeoutMs = 20000);
