#include "uPassDlg.h"

#include "uDialogSeam.h"

#include "uPassRequest.h"
#include "uThRead.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

TfPassDlg::TfPassDlg(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Требуется пароль"));
    auto *grid = new QGridLayout(this);
    auto *lPass = new QLabel(QStringLiteral("Пароль"), this);
    ePass = new QLineEdit(this);
    ePass->setObjectName(QStringLiteral("ePass"));
    ePass->setEchoMode(QLineEdit::Password);
    lPass->setBuddy(ePass);
    chAvar = new QCheckBox(QStringLiteral("Аварийный"), this);
    chAvar->setObjectName(QStringLiteral("chAvar"));
    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setObjectName(QStringLiteral("bbOk"));
    bbOk->setDefault(true);
    bbCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bbOk);
    buttons->addWidget(bbCancel);
    grid->addWidget(lPass, 0, 0);
    grid->addWidget(ePass, 0, 1);
    grid->addWidget(chAvar, 1, 1);
    grid->addLayout(buttons, 2, 0, 1, 2);
    connect(ePass, &QLineEdit::textChanged, this, [this] { ePassChange(); });
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    ePassChange();
}

void TfPassDlg::ePassChange()
{
    bbOk->setEnabled(IsPassText(ePass->text()));
}

bool TfPassDlg::Execute(QString &Pass, bool &IsAvar)
{
    ePass->setText(Pass);
    chAvar->setChecked(IsAvar);
    ePass->setFocus();
    if (zdlg::ExecModal(*this) != QDialog::Accepted)
        return false;
    Pass = ePass->text();
    IsAvar = chAvar->isChecked();
    return true;
}

void InstallPassDlg(QWidget *Owner)
{
    QPointer<QWidget> owner(Owner);
    SetPassRequestHook([owner](QString &Pass, bool &IsAvar) {
        bool confirmed = false;
        TBaseTh::Synchronize([&] {
            TfPassDlg dlg(owner.data());
            confirmed = dlg.Execute(Pass, IsAvar);
        });
        return confirmed;
    });
}
