#pragma once
// The questions and messages an action puts to the user. The window answers them with dialogs, the
// command line from its options or the terminal. Called in the user-interface thread only.

#include <QString>

class IActionDialogs
{
public:
    virtual ~IActionDialogs() = default;

    // The position of the "Юстировка" switch: 1 or 2; 0 when there is none or it is not used ("Отмена").
    virtual int AskUstSwitch() = 0;
    // Asks the user to change the switch and waits until that is done (warning, on top of all windows).
    virtual void ShowSwitchChange(const QString &Text) = 0;
    // A question with the answers Yes and No.
    virtual bool AskYesNo(const QString &Text) = 0;
    // A warning that needs no answer.
    virtual void ShowWarning(const QString &Title, const QString &Text) = 0;
};
