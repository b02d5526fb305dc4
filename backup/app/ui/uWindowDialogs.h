#pragma once
// The actions' questions as the window asks them: through the dialog seam, answered by a user or a test.

#include "uActionDialogs.h"

class QWidget;

class TWindowDialogs : public IActionDialogs
{
public:
    // Parent: the window the message boxes belong to (the switch question belongs to none).
    explicit TWindowDialogs(QWidget *Parent) : fParent(Parent) {}
    int AskUstSwitch() override;
    void ShowSwitchChange(const QString &Text) override;
    bool AskYesNo(const QString &Text) override;
    void ShowWarning(const QString &Title, const QString &Text) override;

private:
    QWidget *fParent;
};

// The message boxes of the utility (title "ZirelBackupUtility").
void UtilityInfoBox(QWidget *Parent, const QString &Text);
void UtilityErrorBox(QWidget *Parent, const QString &Text);
