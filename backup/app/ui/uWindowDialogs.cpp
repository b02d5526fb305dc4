#include "uWindowDialogs.h"

#include "uDialogSeam.h"
#include "uMsgBox.h"

#include <QMessageBox>

namespace {

const QString kTitle = QStringLiteral("ZirelBackupUtility");

int box(QWidget *Parent, QMessageBox::Icon Icon, const QString &Title, const QString &Text,
        QMessageBox::StandardButtons Buttons, Qt::WindowFlags Extra = {})
{
    // A hidden main window is no parent for a box the user must see.
    QWidget *parent = Parent && Parent->isVisible() ? Parent : nullptr;
    QMessageBox b(Icon, Title, Text, Buttons, parent);
    if (Extra)
        b.setWindowFlags(b.windowFlags() | Extra);
    return zdlg::ExecModal(b);
}

} // namespace

int TWindowDialogs::AskUstSwitch()
{
    return TfMsgBox::Ask();
}

void TWindowDialogs::ShowSwitchChange(const QString &Text)
{
    (void)box(fParent, QMessageBox::Warning, kTitle, Text, QMessageBox::Ok, Qt::WindowStaysOnTopHint);
}

bool TWindowDialogs::AskYesNo(const QString &Text)
{
    return box(fParent, QMessageBox::Question, kTitle, Text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TWindowDialogs::ShowWarning(const QString &Title, const QString &Text)
{
    (void)box(fParent, QMessageBox::Warning, Title, Text, QMessageBox::Ok);
}

void UtilityInfoBox(QWidget *Parent, const QString &Text)
{
    (void)box(Parent, QMessageBox::Information, kTitle, Text, QMessageBox::Ok);
}

void UtilityErrorBox(QWidget *Parent, const QString &Text)
{
    (void)box(Parent, QMessageBox::Critical, kTitle, Text, QMessageBox::Ok);
}
