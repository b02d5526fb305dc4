// The three-step window on devsim's dispenser with the real utility: save, write, restore, and what
// the window does when a step cannot go on.
#include "uBackupMessages.h"
#include "uCliRun.h"
#include "uDialogSeam.h"
#include "uDispenserState.h"
#include "uSmallDisk.h"
#include "uTestFiles.h"
#include "uThBackup.h"
#include "uWindowRig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTextLayout>

#include <csignal>

namespace {

void setNonFactoryValues(TDevsim &sim, const QString &logs)
{
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("BACKUP_APASS"), QString::fromLatin1(kDispenserApass));
    const TRun r = runProgram(backupCliPath(), {QStringLiteral("--port"), sim.path(), QStringLiteral("--id"),
                                                QStringLiteral("100600"), QStringLiteral("--log"), logs, QStringLiteral("set"),
                                                QStringLiteral("0x35"), QStringLiteral("135"), QStringLiteral("set"),
                                                QStringLiteral("0x37"), QStringLiteral("15")},
                              60000, e);
    ASSERT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
}

QColor lineColour(const QPlainTextEdit *edit, const QString &line)
{
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        if (b.text() == line) {
            const auto formats = b.layout()->formats();
            return formats.isEmpty() ? QColor() : formats.first().format.foreground().color();
        }
    return QColor(Qt::transparent);
}

} // namespace

TEST(BackupWindow, SavesWritesAndRestoresEveryValue)
{
    TWindowRig rig;
    ASSERT_EQ(rig.Error(), QString());
    ASSERT_TRUE(PutFile(rig.Main.Firmware, SampleCif(3000)));
    // Out of programming mode for a moment, to give the device values of its own.
    ASSERT_EQ(rig.Line.List.LeaveProgramMode(), QString());
    ASSERT_TRUE(TWindowRig::WaitFor([&] { return rig.Sim.command(QStringLiteral("mode")) == "MODE working"; }, 5000));
    rig.Line.Port.Close();
    setNonFactoryValues(rig.Sim, rig.Main.Logs);
    const QJsonArray before = DispenserNozzles(rig.Sim, rig.Dir.path());
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(rig.Line.Enter(rig.Sim.path()), QString());

    QString image;
    const bool ok = rig.Run([&] {
        TfbackupDlg2 &d = *rig.Dlg;
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Программирование устройства Зирел"));
        EXPECT_EQ(d.frStep2->lValue1->text(), QStringLiteral("new.cif"));
        image = d.cmdInfo.fileName;
        EXPECT_TRUE(image.startsWith(rig.Dir.path() + QStringLiteral("/Programmer/624K_"))) << image.toStdString();
        ASSERT_EQ(rig.RunStep(d.frStep1), frsDone) << rig.LogLines().join('\n').toStdString();
        EXPECT_GT(QFileInfo(image).size(), 0);
        EXPECT_EQ(d.fCurStep, d.frStep2);
        ASSERT_EQ(rig.RunStep(d.frStep2), frsDone) << rig.LogLines().join('\n').toStdString();
        EXPECT_EQ(d.fCurStep, d.frStep3);
        EXPECT_EQ(d.frStep3->State(), frsInit);
        ASSERT_EQ(rig.RunStep(d.frStep3), frsDone) << rig.LogLines().join('\n').toStdString();
        TWindowRig::Click(d.bClose);
    });
    EXPECT_TRUE(ok) << "closed with the OK result";
    const QStringList log = rig.LogLines();
    for (const char *mark : {"*** РЕЗЕРВНАЯ КОПИЯ ***", "*** ОБНОВЛЕНИЕ ПРОШИВКИ ***", "OK", "*** ВОССТАНОВЛЕНИЕ ***"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(mark))) << mark << "\n" << log.join('\n').toStdString();
    EXPECT_TRUE(log.filter(QStringLiteral("<err>")).isEmpty()) << log.join('\n').toStdString();
    EXPECT_EQ(rig.Sim.stat(QStringLiteral("resets")), 1) << "the firmware write reset the device";
    EXPECT_TRUE(QFileInfo(image).isFile()) << "the image is kept";
    EXPECT_TRUE(rig.Line.List.InPM());
    EXPECT_EQ(rig.Sim.command(QStringLiteral("mode")), QStringLiteral("MODE loader"));
    // Out of programming mode once more to read the device back.
    ASSERT_EQ(rig.Line.List.LeaveProgramMode(), QString());
    ASSERT_TRUE(TWindowRig::WaitFor([&] { return rig.Sim.command(QStringLiteral("mode")) == "MODE working"; }, 5000));
    EXPECT_EQ(NozzleDifferences(before, DispenserNozzles(rig.Sim, rig.Dir.path())), QStringList());
}

TEST(BackupWindow, CopyDataFromTheUtility)
{
    TWindowRig rig;
    ASSERT_EQ(rig.Error(), QString());
    struct Row {
        const char *what;
        uint32_t dwData;
        QByteArray data; // as the utility packs it
        int stepBar, overall;
        QString line;    // the log's new last line; empty: none
        QColor colour;
    };
    const Row rows[] = {
        {"two bytes: progress only, the overall gauge from the low word", PackProgress(40, 7), QByteArray(2, '\0'), 40, 7, {}, {}},
        {"an error line", PackProgress(50, -1), CopyDataText(QStringLiteral("Нет ответа")), 50, 7,
         QStringLiteral("<err>: Нет ответа"), Qt::red},
        {"a warning line", PackProgress(60, -2), CopyDataText(QStringLiteral("Пропущен параметр")), 60, 7,
         QStringLiteral("<wrn>: Пропущен параметр"), Qt::blue},
        {"a plain line sets the overall gauge", PackProgress(70, 33), CopyDataText(QStringLiteral("Чтение параметров")), 70,
         33, QStringLiteral("Чтение параметров"), QColor()},
    };
    rig.Run([&] {
        TfbackupDlg2 &d = *rig.Dlg;
        for (const Row &r : rows) {
            const QString before = d.SynEdit1->toPlainText();
            TCopyData c;
            c.dwData = r.dwData;
            c.Data = r.data;
            // Through the window's own endpoint, as the utility's process sends it.
            ASSERT_TRUE(SendCopyData(d.Handle(), c)) << r.what;
            EXPECT_EQ(d.fCurStep->ProgressBar1->value(), r.stepBar) << r.what;
            EXPECT_EQ(d.gFullProgress->value(), r.overall) << r.what;
            if (r.line.isEmpty()) {
                EXPECT_EQ(d.SynEdit1->toPlainText(), before) << r.what;
                continue;
            }
            EXPECT_EQ(rig.LogLines().last(), r.line) << r.what;
            EXPECT_EQ(lineColour(d.SynEdit1, r.line), r.colour) << r.what;
        }
    });
}
