#pragma once
// The programmer's main window on a devsim line: the settings and the window's endpoints in a folder
// of the test's own (the line is the extra port and the stored port), every dialog answered through
// the seam and recorded. The tests click the window as a user does.
#include "uDevsim.h"
#include "uMain.h"
#include "uSeamAnswers.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TMainRig : public TSeamAnswers
{
public:
    // ADevsim: the device's arguments, "{dir}" standing for the rig's folder (empty: no device, the
    // line is a path that never exists). ACmdFile: the window's file argument; "-": no window yet,
    // for tests that set things up first and then Create() it. AFallback answers the dialogs no
    // test answered.
    explicit TMainRig(const QStringList &ADevsim, const QString &ACmdFile = QString(), TAnswer AFallback = cancel(),
                      TDevsim::TTrace ATrace = TDevsim::NoTrace);
    ~TMainRig();

    bool ok() const { return fMain && (!fSim || fSim->ok()); }
    TDevsim &sim() { return *fSim; }
    TfMain &w() { return *fMain; }
    QString dir() const { return fDir.path(); }
    QString path(const QString &AName) const { return fDir.filePath(AName); }
    QString LinkPath() const { return path(QStringLiteral("line")); }
    // A file under the test's folder; its path, empty when it could not be written.
    QString file(const QString &AName, const QByteArray &ABytes = QByteArray("x"));
    // A firmware file in the test's folder: the 24-bit size header and ASize bytes of program.
    QString firmware(const QString &AName, int ASize);
    void Click(QWidget *w);
    // The class chosen on the device page and "Далее" pressed.
    void ChooseClass(TPMDevClass AClass);
    // Makes the window (again).
    void Create(const QString &ACmdFile = QString());

    // Device page -> port page (with the file) -> programming page. False with the reason in
    // error(). AOnPortPage runs on the port page before its "Далее".
    bool enter(TPMDevClass AClass, const QString &AFile = QString(), const std::function<void()> &AOnPortPage = {});
    QString error() const { return fError; }

private:
    QTemporaryDir fDir;
    std::unique_ptr<TDevsim> fSim;
    std::unique_ptr<TfMain> fMain;
    QString fError;
};

// Settings for the whole test program: a folder of its own, so nothing of a user's is read or written.
void UseTestSettings(const QString &ADir);
