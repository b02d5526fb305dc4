#pragma once
// The switch question: which position the "Юстировка" switch is in. Kept on top of every window and
// owned by none, so it shows while the main window is hidden.

#include <QDialog>

class QPushButton;

class TfMsgBox : public QDialog
{
    Q_OBJECT
public:
    TfMsgBox();
    // 1 or 2; 0 for "Отмена" (no switch, or not used).
    static int Ask();

    QPushButton *bb1 = nullptr;
    QPushButton *bb2 = nullptr;
    QPushButton *bbCancel = nullptr;
};
