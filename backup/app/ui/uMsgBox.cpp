#include "uMsgBox.h"

#include "uDialogSeam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfMsgBox::TfMsgBox() : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("ZirelBackupUtility"));
    auto *text = new QLabel(QStringLiteral("Укажите текущее положение тумблера \"Юстировка\".\n"
                                           "Если тумблер отсутствует или не используется, нажмите \"Отмена\"."),
                            this);
    text->setObjectName(QStringLiteral("lText"));
    auto make = [this](const QString &caption, const char *name) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setAccessibleName(caption);
        b->setAccessibleDescription(QStringLiteral("Положение тумблера \"Юстировка\""));
        return b;
    };
    bb1 = make(QStringLiteral("1"), "bb1");
    bb2 = make(QStringLiteral("2"), "bb2");
    bbCancel = make(QStringLiteral("Отмена"), "bbCancel");
    connect(bb1, &QPushButton::clicked, this, [this] { done(1); });
    connect(bb2, &QPushButton::clicked, this, [this] { done(2); });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(bb1);
    buttons->addWidget(bb2);
    buttons->addWidget(bbCancel);
    auto *v = new QVBoxLayout(this);
    v->addWidget(text);
    v->addLayout(buttons);
    bb1->setFocus();
}

int TfMsgBox::Ask()
{
    TfMsgBox box;
    const int r = zdlg::ExecModal(box);
    return r == 1 || r == 2 ? r : 0;
}
