// Walks the programmer's main window as a user would, on a devsim line, and saves a picture of every
// page and of the dialogs met on the way. Run by scripts/screenshots under Xvfb:
//   programmer-shots OUTDIR LINK FIRMWARE
#include "uProgramStart.h"
#include "uDialogSeam.h"
#include "uDialogs.h"
#include "uEnterPmParams.h"
#include "uMain.h"
#include "uShotSession.h"
#include "uMyComPort.h"
#include "uProgress2.h"
#include "uWarning.h"
#include "ufrDevSelect.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

TShotSession *gShots = nullptr;

void Save(QWidget &w, const QString &name)
{
    gShots->Save(w, name);
}

void ShowPage(TfMain &w, QWidget *page, const QString &name)
{
    w.PageControl1->setCurrentWidget(page);
    w.PageControl1Change();
    Save(w, name);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    NameProgrammerApplication();
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: programmer-shots OUTDIR LINK FIRMWARE\n");
        return 2;
    }
    TShotSession shots(args.at(1), args.at(2));
    gShots = &shots;
    // A dialog is shown for its picture, then answered as the user would: OK.
    zdlg::SetModalResponder([](QDialog &d) {
        d.show();
        QTest::qWait(100);
        const QString kind = qobject_cast<TInputQueryFormEx *>(&d) ? QStringLiteral("input-dialog") : QStringLiteral("warning");
        Save(d, kind);
        d.hide();
        return int(QDialog::Rejected);
    });

    TfMain w;
    if (!w.Created())
        return 1;
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        std::fprintf(stderr, "the window was not exposed; pictures come from its own painting\n");
    Save(w, QStringLiteral("device-page"));

    w.OpenFirmwareFile(args.at(3)); // its name gives the class: on to the port page
    Save(w, QStringLiteral("port-page-with-file"));

    // The wait window while the device is switched into its loader.
    QTimer::singleShot(300, [&w] {
        for (QWidget *tl : QApplication::topLevelWidgets())
            if (qobject_cast<TfProgress2 *>(tl) && tl->isVisible())
                Save(*tl, QStringLiteral("wait-window"));
    });
    w.frPmP->leDevID->setText(QStringLiteral("4660"));
    w.bbNext->click();
    Save(w, QStringLiteral("programming-page"));

    w.Warning().ShowWarning();
    Save(w.Warning(), QStringLiteral("line-warning"));
    w.Warning().close();

    w.bbBack->click();
    w.eCifFN->setText(QDir(args.at(1)).filePath(QStringLiteral("missing.cif")));
    w.bbNext->click(); // "Указанный файл не существует"
    w.miComSett->trigger();

    w.bbHome->click();
    // The two-processor page as a user reaches it: the interface unit chosen on the device page, its
    // second processor on the port page, "Далее" (the device switches on the unit's series too).
    w.eCifFN->setText(args.at(3));
    w.frDevSelect->SetSelected(pmdBS);
    w.bbNext->click();
    w.frPmP->SetBSProcIndex(1);
    w.frPmP->leDevID->setText(QStringLiteral("4660"));
    w.bbNext->click();
    if (w.ActivePage() != w.tsCif63723) {
        std::fprintf(stderr, "the two-processor page was not reached\n");
        return 1;
    }
    Save(w, QStringLiteral("two-processor-page"));
    w.bbHome->click();

    // The multi-write page as a user reaches it: the menu switch, the file's class, "Далее" twice.
    w.miMultiProg->setChecked(true);
    w.eCifFN->setText(args.at(3));
    w.frDevSelect->SetSelected(pmdOU);
    w.bbNext->click();
    w.bbNext->click();
    if (w.ActivePage() != w.tsCifMultiProg) {
        std::fprintf(stderr, "the multi-write page was not reached\n");
        return 1;
    }
    for (int i = 0; i < 3; ++i)
        w.lvMultiWrite->addTopLevelItem(new QTreeWidgetItem({QString::number(i + 1), QString::number(4660 + i), QString()}));
    Save(w, QStringLiteral("multi-write-page"));
    w.bbHome->click();
    w.miMultiProg->setChecked(false);
    ShowPage(w, w.tsSelectRecType, QStringLiteral("method-page"));
    ShowPage(w, w.tsAVR, QStringLiteral("in-circuit-page"));
    ShowPage(w, w.tsCifOut, QStringLiteral("hand-out-page"));
    ShowPage(w, w.tsFullOut, QStringLiteral("archive-hand-out-page"));
    ShowPage(w, w.tsSelectDevice, QStringLiteral("device-page-again"));
    w.StatusWarning(QStringLiteral("Не удалось определить тип устройства. Выберите его вручную"));
    Save(w, QStringLiteral("status-warning"));
    zdlg::SetModalResponder({});
    return 0;
}
