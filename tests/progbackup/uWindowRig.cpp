#include "uWindowRig.h"

#include "uCifImage.h"
#include "uCifUtils.h"
#include "uDialogSeam.h"
#include "uDispenserState.h"
#include "uWaitFor.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

bool TTestMainWindow::WriteCif(QString &AErr, bool &ALoader)
{
    ++Writes;
    ALoader = false;
    QByteArray file, image;
    int32_t size = 0;
    AErr = LoadFileBytes(Firmware, file);
    if (AErr.isEmpty())
        AErr = CifWriteImage(file, false, image, size);
    if (AErr.isEmpty())
        AErr = fLine.Prog.Write(image, Id.toUInt(), size, 0, false);
    return AErr.isEmpty();
}

TWindowRig::TWindowRig(const QString &AProgramDir) : Sim(DispenserArgs(QStringLiteral("100600")))
{
    if (!Sim.ok()) {
        fError = Sim.error();
        return;
    }
    fError = Line.Enter(Sim.path());
    if (!fError.isEmpty())
        return;
    Main.Id = QStringLiteral("100600");
    Main.Logs = Dir.filePath(QStringLiteral("Logs"));
    Main.Firmware = Dir.filePath(QStringLiteral("new.cif"));
    Dlg = std::make_unique<TfbackupDlg2>(Main, AProgramDir);
    Dlg->fDir = Dir.path() + QLatin1Char('/');
    Dlg->cmdInfo.dev = zcmd::dv624K;
    Dlg->cmdInfo.proto = zcmd::pr20;
}

TWindowRig::~TWindowRig()
{
    zdlg::SetModalResponder({});
    zdlg::SetFileResponder({});
    Dlg.reset();
}

bool TWindowRig::Run(const std::function<void()> &Scenario)
{
    zdlg::SetModalResponder([this, Scenario](QDialog &d) {
        if (&d != Dlg.get())
            return 0;
        int result = QDialog::Rejected;
        QObject::connect(&d, &QDialog::finished, &d, [&result](int r) { result = r; });
        d.show();
        (void)QTest::qWaitForWindowExposed(&d);
        Scenario();
        if (d.isVisible())
            d.reject();
        QObject::disconnect(&d, &QDialog::finished, nullptr, nullptr);
        return result;
    });
    return Dlg->Execute();
}

void TWindowRig::Click(QWidget *AButton)
{
    QTest::mouseClick(AButton, Qt::LeftButton);
}

TfrState TWindowRig::RunStep(TfrStep *AStep) { return ::RunStep(*Dlg, AStep); }

TfrState RunStep(TfbackupDlg2 &ADlg, TfrStep *AStep)
{
    TWindowRig::Click(AStep->bProcess);
    // A step that never ends stays frsProgress, which no caller expects.
    if (!WaitFor([&] { return AStep->State() != frsProgress && !ADlg.Job(); }, 120000))
        return frsProgress;
    return AStep->State();
}

QStringList TWindowRig::LogLines() const { return Dlg->SynEdit1->toPlainText().split(QLatin1Char('\n')); }

qint64 RunningUtilityPid()
{
    const QString self = QString::number(::getpid());
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray s = stat.readAll();
        // "pid (comm) state ppid ..."; comm is cut to 15 characters.
        const qsizetype close = s.lastIndexOf(')');
        if (close < 0 || !s.mid(s.indexOf('(') + 1, close - s.indexOf('(') - 1).startsWith("ZirelBackupUtil"))
            continue;
        const QList<QByteArray> rest = s.mid(close + 2).split(' ');
        if (rest.size() > 1 && rest[0] != "Z" && QString::fromLatin1(rest[1]) == self)
            return pid.toLongLong();
    }
    return 0;
}
