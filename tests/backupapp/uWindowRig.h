#pragma once
// The utility's window on a devsim controller: the controller's line in the port list, the dialogs
// answered as a user would, the logs in a temporary folder.

#include "uWaitFor.h"
#include "uBackupTestKit.h"
#include "uDevsim.h"
#include "uMain.h"
#include "uMsgBox.h"
#include "uSeamAnswers.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>

#include <memory>

struct TWindowRig : TSeamAnswers
{
    QTemporaryDir dir;
    TDevsim sim;
    std::unique_ptr<TfMain> w;
    QStringList boxes;    // the texts of the message boxes, in order
    int switchAnswer = 0; // "Отмена" unless a test says otherwise
    int switchAsked = 0;
    QString saveAs; // the file the save or open dialog answers

    // The switch question gets switchAnswer; every other box is read and answered OK.
    TAnswer readBoxes()
    {
        return [this](QDialog &d) {
            if (qobject_cast<TfMsgBox *>(&d)) {
                ++switchAsked;
                return switchAnswer;
            }
            boxes << zdlg::DialogText(d);
            return int(QMessageBox::Ok);
        };
    }

    explicit TWindowRig(const QStringList &simArgs, const QStringList &cmdLine = {}) : sim(ControllerArgs(simArgs))
    {
        fallback = readBoxes();
        // The controller's line is one of the user's extra ports, as a devsim link is for the programmer.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
        QSettings(QStringLiteral("Zirel"), QStringLiteral("Programmer"))
            .setValue(QStringLiteral("ExtraPorts"), QStringList{sim.path()});
        zdlg::SetFileResponder([this](const zdlg::TFileAsk &a) {
            asks << a;
            return saveAs.isEmpty() ? QStringList{} : QStringList{saveAs};
        });
        w = std::make_unique<TfMain>(QStringList{QStringLiteral("ZirelBackupUtility")} + cmdLine);
        w->MessageLog().SetDir(dir.filePath(QStringLiteral("msg")));
        w->eLogDir->setText(dir.filePath(QStringLiteral("logs")));
        w->eTimeout->setValue(1000);
        w->cbPort->setCurrentIndex(w->cbPort->findText(sim.path()));
    }
    ~TWindowRig() { w.reset(); }

    QString file(const QString &name) const { return dir.filePath(name); }
    // Starts an operation by its button and waits for its end.
    bool run(QPushButton *button, int timeoutMs = 120000)
    {
        button->click();
        return WaitFor([this] { return !w->IsRunning(); }, timeoutMs);
    }
};
