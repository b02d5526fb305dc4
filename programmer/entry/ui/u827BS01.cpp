#include "u827BS01.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

Tf827BS01::Tf827BS01(QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("f827BS01"));
    setWindowTitle(QStringLiteral("Зирел-827БС-01"));
    Label1 = new QLabel(QStringLiteral("Поиск устройств..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    ListBox1 = new QListWidget(this);
    ListBox1->setAccessibleName(QStringLiteral("Найденные устройства"));
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(ListBox1)}) {
        QFont f = w->font();
        f.setPointSizeF(f.pointSizeF() * 1.6);
        w->setFont(f);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addWidget(ListBox1, 1);
    resize(260, 240);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, &Tf827BS01::ListBox1DblClick);
    connect(&fSearch, &T827BS01Search::UnitsChanged, this, &Tf827BS01::UnitsChanged);
    connect(&fSearch, &T827BS01Search::CloseRequested, this, &Tf827BS01::CloseOk);
}

QString Tf827BS01::Execute()
{
    return fSearch.Execute([this] {
        if (QWidget *owner = parentWidget())
            move(owner->geometry().center() - rect().center());
        return exec() == QDialog::Accepted;
    });
}

void Tf827BS01::UnitsChanged()
{
    const QStringList &units = fSearch.Units();
    for (int i = ListBox1->count(); i < units.size(); ++i)
        ListBox1->addItem(units[i]);
    if (units.isEmpty())
        ListBox1->clear();
}

void Tf827BS01::CloseOk()
{
    if (fSearch.Selected() >= 0)
        ListBox1->setCurrentRow(fSearch.Selected());
    accept();
}

void Tf827BS01::ListBox1DblClick(QListWidgetItem *item)
{
    fSearch.Select(ListBox1->row(item));
    accept();
}
