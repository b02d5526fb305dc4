#include "uAbout.h"

#include "uBuildInfo.h"
#include "uOpsPictures.h"
#include "uShell.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

TAboutBox::TAboutBox(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("AboutBox"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("О программе"));
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    ProgramIcon = new QToolButton(this);
    ProgramIcon->setObjectName(QStringLiteral("ProgramIcon"));
    ProgramIcon->setIcon(QIcon(OpsPicture("about")));
    ProgramIcon->setIconSize(QSize(64, 64));
    ProgramIcon->setAutoRaise(true);
    ProgramIcon->setToolTip(QStringLiteral("Открыть папку программы"));
    ProgramIcon->setAccessibleName(QStringLiteral("Открыть папку программы"));
    ProgramIcon->setFocusPolicy(Qt::StrongFocus);
    auto *texts = new QVBoxLayout;
    ProductName = new QLabel(QApplication::applicationName(), this);
    ProductName->setObjectName(QStringLiteral("ProductName"));
    QFont bold = ProductName->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 2);
    ProductName->setFont(bold);
    Version = new QLabel(QStringLiteral("Версия: ") + QApplication::applicationVersion(), this);
    Version->setObjectName(QStringLiteral("Version"));
    texts->addWidget(ProductName);
    texts->addWidget(Version);
    texts->addStretch(1);
    top->addWidget(ProgramIcon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    v->addLayout(top);

    auto *row = new QHBoxLayout;
    sbMore = new QToolButton(this);
    sbMore->setObjectName(QStringLiteral("sbMore"));
    sbMore->setArrowType(Qt::DownArrow);
    sbMore->setAutoRaise(true);
    sbMore->setToolTip(QStringLiteral("Сведения о сборке"));
    sbMore->setAccessibleName(QStringLiteral("Сведения о сборке"));
    sbMore->setFocusPolicy(Qt::StrongFocus);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    row->addWidget(sbMore);
    row->addStretch(1);
    row->addWidget(OKButton);
    v->addLayout(row);

    mBuildInfo = new QPlainTextEdit(this);
    mBuildInfo->setObjectName(QStringLiteral("mBuildInfo"));
    mBuildInfo->setReadOnly(true);
    mBuildInfo->setAccessibleName(QStringLiteral("Сведения о сборке"));
    mBuildInfo->setPlainText(BuildInfoText(CurrentBuildInfo(QApplication::applicationFilePath())));
    mBuildInfo->setFixedHeight(mBuildInfo->fontMetrics().lineSpacing() * 4 + 12);
    mBuildInfo->hide();
    v->addWidget(mBuildInfo);
    v->setSizeConstraint(QLayout::SetFixedSize);

    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(sbMore, &QToolButton::clicked, this, &TAboutBox::ToggleBuildInfo);
    connect(ProgramIcon, &QToolButton::clicked, this, [] { ShellOpenFolder(QApplication::applicationDirPath()); });
}

void TAboutBox::ShowCentred()
{
    adjustSize();
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
    show();
    activateWindow();
}

void TAboutBox::ToggleBuildInfo()
{
    const bool show = mBuildInfo->isHidden();
    mBuildInfo->setVisible(show);
    sbMore->setArrowType(show ? Qt::UpArrow : Qt::DownArrow);
    adjustSize();
}

void TAboutBox::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow())
        close();
}
