// The programming pages at work, for scripts/screenshots under Xvfb: ID and versions with the
// authenticity stamp, the report, the multi-write and two-processor pages, the progress window in the
// middle of a write, the comparison and About windows.
//   programmer-ops-shots OUTDIR LINK FIRMWARE MAKERKEYHEX
#include "uProgramStart.h"
#include "u63718.h"
#include "uAbout.h"
#include "uAuthCheck.h"
#include "uCompareFiles.h"
#include "uDialogSeam.h"
#include "uDialogs.h"
#include "uMain.h"
#include "ufrDevSelect.h"
#include "uEnterPmParams.h"
#include "uShotSession.h"
#include "uMainOps.h"
#include "uProgress.h"
#include "uVerInfo.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    NameProgrammerApplication();
    const QStringList args = app.arguments();
    if (args.size() != 5) {
        std::fprintf(stderr, "usage: programmer-ops-shots OUTDIR LINK FIRMWARE MAKERKEYHEX\n");
        return 2;
    }
    TShotSession shots(args.at(1), args.at(2), QStringLiteral("ops-"));
    gShots = &shots;
    QSettings(QStringLiteral("Zirel"), QStringLiteral("Programmer")).setValue(kMakerPublicKeySetting, args.at(4));
    QString answer = QStringLiteral("300");
    zdlg::SetModalResponder([&answer](QDialog &d) {
        if (auto *q = qobject_cast<TInputQueryFormEx *>(&d); q && !q->Edits().isEmpty())
            q->Edits().first()->setText(answer);
        // The question before a write is shown for its picture and answered "Да".
        if (d.windowTitle() == QStringLiteral("ВНИМАНИЕ!")) {
            d.show();
            Save(d, QStringLiteral("write-question"));
            d.hide();
            return int(QMessageBox::Yes);
        }
        return int(QDialog::Accepted);
    });

    TfMain w;
    if (!w.Created())
        return 1;
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    w.OpenFirmwareFile(args.at(3));
    w.bbNext->click();
    if (!w.IsProgPage(w.ActivePage())) {
        std::fprintf(stderr, "the device did not enter programming mode\n");
        return 1;
    }
    w.miComSett->trigger(); // an answer time for the line
    w.bbGetID->click();
    w.bbGetVer->click();
    Save(w, QStringLiteral("programming-page-passed-stamp"));

    w.pbStampClick();
    if (TfVerInfo *r = w.fOps->LastReport()) {
        Save(*r, QStringLiteral("version-report"));
        r->close();
    }

    // The progress window in the middle of the write.
    bool shot = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TfProgress &p = w.Progress();
        if (!shot && p.isVisible() && p.pbProgress->value() > p.pbProgress->maximum() / 3) {
            shot = true;
            Save(p, QStringLiteral("progress-mid-write"));
        }
    });
    poll.start();
    w.bbNext->click();
    poll.stop();

    // The multi-write page as a user reaches it: back to the port page, the menu switch, "Далее".
    w.bbBack->click();
    w.miMultiProg->setChecked(true);
    w.bbNext->click();
    if (w.ActivePage() != w.tsCifMultiProg) {
        std::fprintf(stderr, "the multi-write page was not reached\n");
        return 1;
    }
    for (int i = 0; i < 3; ++i)
        w.lvMultiWrite->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(i + 1), QString::number(4660 + i), QStringLiteral("Версия ПО: К1 5.2; Серия: %1").arg(i + 7)}));
    Save(w, QStringLiteral("multi-write-page"));

    // The two-processor page as a user reaches it: the interface unit chosen on the device page, its
    // second processor on the port page, "Далее"; versions asked with processor 2's ID cleared.
    w.bbBack->click();
    w.miMultiProg->setChecked(false);
    w.bbHome->click();
    w.eCifFN->setText(args.at(3));
    w.frDevSelect->SetSelected(pmdBS);
    w.bbNext->click();
    w.frPmP->SetBSProcIndex(1);
    w.bbNext->click();
    if (w.ActivePage() != w.tsCif63723) {
        std::fprintf(stderr, "the two-processor page was not reached\n");
        return 1;
    }
    w.eID63723->setText(QStringLiteral("4660"));
    w.eID2->clear();
    w.bbGerVer63723->click();
    Save(w, QStringLiteral("two-processor-page"));

    TfCompareFiles cmp(&w);
    cmp.eCifFN->setText(args.at(3));
    cmp.eCifFN2->setText(args.at(3));
    cmp.show();
    cmp.bbCompareClick();
    Save(cmp, QStringLiteral("comparison"));
    cmp.close();

    Tf63718 steps(&w);
    steps.show();
    steps.ChooseStep(2);
    Save(steps, QStringLiteral("instructions-637-18"));
    steps.close();

    auto *about = new TAboutBox(&w);
    about->ShowCentred();
    about->ToggleBuildInfo();
    Save(*about, QStringLiteral("about"));
    about->close();
    zdlg::SetModalResponder({});
    return 0;
}
