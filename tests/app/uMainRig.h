#pragma once
// A main window on a devsim line: the settings in a folder of the test's own (the line is the extra
// port and the stored port), every dialog answered and recorded, the window's endpoints in a runtime
// folder of the test's own.
#include "uDevsim.h"
#include "uMain.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class QDialog;

struct TMainRig
{
    // ADevsim: the device's arguments (empty: no device, the line is a path that never exists).
    explicit TMainRig(const QStringList &ADevsim, const QString &ACmdFile = QString());
    ~TMainRig();

    bool ok() const { return win && (!sim || sim->ok()); }
    QString LinkPath() const { return dir.filePath("line"); }
    // Creates a file under the test's folder.
    QString MakeFile(const QString &AName, const QByteArray &ABytes = QByteArray("x"));
    void Click(QWidget *w);
    // The class chosen on the device page and "Далее" pressed.
    void ChooseClass(TPMDevClass AClass);
    // Makes the window (again), for tests that set things up first.
    void Create(const QString &ACmdFile = QString());

    QTemporaryDir dir;
    std::unique_ptr<TDevsim> sim;
    std::unique_ptr<TfMain> win;
    QStringList dialogs;                              // the texts of the dialogs shown, in order
    std::function<int(QDialog &)> answer;             // how they are answered (default: closed)
};

// Settings for the whole test program: a folder of its own, so nothing of a user's is read or written.
void UseTestSettings(const QString &ADir);
