// Walks the programmer's main window through the update with parameter backup as a user would, on a
// devsim dispenser line, with the real backup utility beside it: the firmware file, the entry into
// programming mode, "Запись", and the three steps. Prints every step's outcome and the window's log,
// and saves a picture at each step when OUTDIR is given. Run by scripts/demo and scripts/screenshots:
//   update-walk LINK FIRMWARE [OUTDIR]
// The exit code is 0 when all three steps were done.
#include "uBackupDlg2.h"
#include "uDeviceClass.h"
#include "uDialogSeam.h"
#include "uDialogs.h"
#include "uMain.h"
#include "uProgramStart.h"
#include "uWindowPicture.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace {

QString gOut;
int gCount = 0;

void Save(QWidget &w, const QString &name)
{
    if (gOut.isEmpty())
        return;
    const QString file = QDir(gOut).filePath(QStringLiteral("update-%1-%2.png").arg(++gCount, 2, 10, QLatin1Char('0')).arg(name));
    if (!SaveWindowPicture(w, file))
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
}

void Out(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    std::fflush(stdout);
}

const char *StateName(TfrState s)
{
    static const char *const names[] = {"ожидание", "не выполнено", "пропущено", "выполняется", "выполнено", "ошибка"};
    return names[s];
}

bool RunStep(TfbackupDlg2 &d, TfrStep *step, const QString &shot)
{
    // The picture of the running step is taken from a timer: the firmware step runs in the loop of its
    // progress window, so the click returns only once it is over.
    bool taken = false;
    QTimer::singleShot(300, &d, [&] {
        taken = true;
        Save(d, shot + QStringLiteral("-running"));
    });
    QTest::mouseClick(step->bProcess, Qt::LeftButton);
    while (!taken)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QDeadlineTimer deadline(300000);
    while ((step->State() == frsProgress || d.Job()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    Save(d, shot);
    Out(QStringLiteral("%1: %2").arg(step->lTitle->text(), QString::fromUtf8(StateName(step->State()))));
    return step->State() == frsDone;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    NameProgrammerApplication();
    const QStringList args = app.arguments();
    if (args.size() < 3 || args.size() > 4) {
        std::fprintf(stderr, "usage: update-walk LINK FIRMWARE [OUTDIR]\n");
        return 2;
    }
    gOut = args.value(3);
    if (!gOut.isEmpty())
        QDir().mkpath(gOut);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    {
        QSettings s(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
        s.setValue(QStringLiteral("ExtraPorts"), QStringList{args.at(1)});
        s.setValue(QStringLiteral("COM"), args.at(1));
    }
    // The utility asks for the "Юстировка" switch; the demo's device has none ("Отмена").
    qputenv(zdlg::kDialogAnswersVar, "0");

    int done = 0;
    zdlg::SetModalResponder([&](QDialog &d) {
        if (auto *q = qobject_cast<TInputQueryFormEx *>(&d); q && !q->Edits().isEmpty()) {
            // The answer time of "Настройки": the window starts with none, a user of a slow line sets one.
            q->Edits().first()->setText(QStringLiteral("300"));
            return int(QDialog::Accepted);
        }
        auto *dlg = qobject_cast<TfbackupDlg2 *>(&d);
        if (!dlg) {
            Out(QStringLiteral("dialog: ") + zdlg::DialogText(d).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            return int(QDialog::Rejected);
        }
        d.show();
        (void)QTest::qWaitForWindowExposed(&d);
        Out(QStringLiteral("%1, image %2").arg(d.windowTitle(), dlg->cmdInfo.fileName));
        Save(d, QStringLiteral("opened"));
        if (RunStep(*dlg, dlg->frStep1, QStringLiteral("step1")) && RunStep(*dlg, dlg->frStep2, QStringLiteral("step2")) &&
            RunStep(*dlg, dlg->frStep3, QStringLiteral("step3")))
            done = 3;
        Out(QStringLiteral("-- the window's log:"));
        Out(dlg->SynEdit1->toPlainText());
        QTest::mouseClick(dlg->bClose, Qt::LeftButton);
        return dlg->result();
    });

    TfMain w;
    if (!w.Created())
        return 1;
    w.show();
    (void)QTest::qWaitForWindowExposed(&w);
    w.OpenFirmwareFile(args.at(2)); // its name gives the class: on to the port page
    w.bbNext->click();
    if (!w.IsProgPage(w.ActivePage()) || !w.DevList().InPM()) {
        std::fprintf(stderr, "update-walk: not in programming mode: %s\n", qPrintable(w.StatusPanel->text()));
        return 1;
    }
    Out(QStringLiteral("programming mode: %1").arg(DevTypeName(w.DevList().CurDevType())));
    w.miComSett->trigger();
    Save(w, QStringLiteral("programming-page"));
    w.bbNext->click(); // "Запись"
    Out(QStringLiteral("afterwards in programming mode: %1").arg(w.DevList().InPM() ? "yes" : "no"));
    zdlg::SetModalResponder({});
    return done == 3 && w.DevList().InPM() ? 0 : 1;
}
