#include "uAbout.h"

#include "uBuildInfo.h"
#include "uUtilityIcon.h"
#include "zrlVersion.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

TfAbout::TfAbout(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("О программе"));
    bbIcon = new QToolButton(this);
    bbIcon->setObjectName(QStringLiteral("bbIcon"));
    bbIcon->setIcon(UtilityIcon());
    bbIcon->setIconSize(QSize(64, 64));
    bbIcon->setAutoRaise(true);
    bbIcon->setToolTip(QStringLiteral("Открыть папку программы"));
    bbIcon->setAccessibleName(QStringLiteral("Открыть папку программы"));
    connect(bbIcon, &QToolButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl::fromLocalFile(QCoreApplication::applicationDirPath())); });

    lProduct = new QLabel(QStringLiteral("Zirel Backup Utility"), this);
    QFont big = lProduct->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lProduct->setFont(big);
    lVersion = new QLabel(QStringLiteral("Версия: ") + QStringLiteral(ZRL_VERSION), this);

    bbBuildInfo = new QToolButton(this);
    bbBuildInfo->setObjectName(QStringLiteral("bbBuildInfo"));
    bbBuildInfo->setArrowType(Qt::DownArrow);
    bbBuildInfo->setCheckable(true);
    bbBuildInfo->setToolTip(QStringLiteral("Сведения о сборке"));
    bbBuildInfo->setAccessibleName(QStringLiteral("Сведения о сборке"));
    const TBuildInfo build = CurrentBuildInfo(QCoreApplication::applicationFilePath());
    lBuildInfo = new QLabel(
        QStringLiteral("Сборка: %1\nРевизия: %2").arg(LinkTimeText(build.LinkTime), build.Hash), this);
    lBuildInfo->setObjectName(QStringLiteral("lBuildInfo"));
    lBuildInfo->setFrameShape(QFrame::StyledPanel);
    lBuildInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    lBuildInfo->setVisible(false);
    connect(bbBuildInfo, &QToolButton::toggled, this, [this](bool on) {
        lBuildInfo->setVisible(on);
        bbBuildInfo->setArrowType(on ? Qt::UpArrow : Qt::DownArrow);
        adjustSize();
    });

    bbOk = new QPushButton(QStringLiteral("OK"), this);
    bbOk->setDefault(true);
    connect(bbOk, &QPushButton::clicked, this, &QDialog::accept);

    auto *grid = new QGridLayout(this);
    grid->addWidget(bbIcon, 0, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(lProduct, 0, 1);
    grid->addWidget(lVersion, 1, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(bbBuildInfo);
    row->addStretch();
    row->addWidget(bbOk);
    grid->addLayout(row, 2, 0, 1, 2);
    grid->addWidget(lBuildInfo, 3, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);
}
