#pragma once
// The password request of a write ("Требуется пароль").

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TfPassDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TfPassDlg(QWidget *parent = nullptr);

    // Opens with the given values; true and the answer when the user confirmed.
    bool Execute(QString &Pass, bool &IsAvar);

    QLineEdit *ePass;
    QCheckBox *chAvar;
    QPushButton *bbOk;
    QPushButton *bbCancel;

private:
    void ePassChange();
};

// Attaches the dialog as the loader's password request. Asked from a worker thread, it runs on the
// user-interface thread while the worker waits.
void InstallPassDlg(QWidget *Owner);
