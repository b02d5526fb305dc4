// The three-step window on devsim's dispenser with the real utility: save, write, restore, and what
// the window does when a step cannot go on.
#include "uCallerLink.h"
#include "uCanBackup.h"
#include "uControlWalk.h"
#include "uDialogSeam.h"
#include "uDispenserState.h"
#include "uSmallDisk.h"
#include "uTestFiles.h"
#include "uThBackup.h"
#include "uWaitFor.h"
#include "uWindowRig.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QTest>
#include <QTextLayout>

#include <csignal>

namespace {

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
    ASSERT_TRUE(WaitFor([&] { return rig.Sim.command(QStringLiteral("mode")) == "MODE working"; }, 5000));
    rig.Line.Port.Close();
    SetNonFactoryValues(rig.Sim, rig.Main.Logs);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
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
    ASSERT_TRUE(WaitFor([&] { return rig.Sim.command(QStringLiteral("mode")) == "MODE working"; }, 5000));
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

TEST(BackupWindow, EveryOpeningTakesItsOwnTemporaryImage)
{
    TWindowRig rig;
    ASSERT_EQ(rig.Error(), QString());
    QStringList names;
    // Within one second, as a user reopening the window at once would.
    for (int i = 0; i < 2; ++i) {
        rig.Run([&] {
            names << rig.Dlg->cmdInfo.fileName;
            EXPECT_EQ(rig.Dlg->frStep1->lValue1->text(), QStringLiteral("<временный файл>"));
            EXPECT_EQ(rig.Dlg->frStep1->lValue1->toolTip(), rig.Dlg->cmdInfo.fileName);
            EXPECT_EQ(rig.Dlg->frStep3->lValue1->toolTip(), rig.Dlg->cmdInfo.fileName);
        });
    }
    ASSERT_EQ(names.size(), 2);
    EXPECT_NE(names[0], names[1]);
}

TEST(BackupWindow, SkippedSaveLeavesTheRestoreWithoutAnImage)
{
    TWindowRig rig;
    ASSERT_EQ(rig.Error(), QString());
    ASSERT_TRUE(PutFile(rig.Main.Firmware, SampleCif(3000)));
    rig.Run([&] {
        TfbackupDlg2 &d = *rig.Dlg;
        EXPECT_EQ(d.frStep1->bProcess->text(), QStringLiteral("Сохранить"));
        TWindowRig::Click(d.frStep1->bSkip);
        EXPECT_EQ(d.frStep1->State(), frsSkipped);
        EXPECT_EQ(d.frStep2->bProcess->text(), QStringLiteral("Обновить"));
        EXPECT_EQ(d.frStep1->lValue1->text(), QStringLiteral("<отсуствует>"));
        EXPECT_EQ(d.frStep3->lValue1->text(), QStringLiteral("<не выбран>"));
        EXPECT_EQ(rig.LogLines().mid(0, 2), (QStringList{"*** РЕЗЕРВНАЯ КОПИЯ ***", "Операция пропущена"}));
        ASSERT_EQ(rig.RunStep(d.frStep2), frsDone);
        EXPECT_EQ(d.frStep3->bProcess->text(), QStringLiteral("Восстановить"));
        TWindowRig::Click(d.frStep3->bProcess);
        EXPECT_EQ(rig.Main.Warnings, QStringList{QStringLiteral("Не найден файл образа устройства")});
        EXPECT_EQ(d.frStep3->State(), frsInit);
        EXPECT_EQ(d.Job(), nullptr);
    });
}

TEST(BackupWindow, ClosingBeforeTheUtilityAnnouncedItselfKillsIt)
{
    TWindowRig rig;
    ASSERT_EQ(rig.Error(), QString());
    rig.Run([&] {
        TfbackupDlg2 &d = *rig.Dlg;
        TWindowRig::Click(d.frStep1->bProcess);
        ASSERT_NE(d.Job(), nullptr);
        EXPECT_EQ(d.frStep1->bProcess->text(), QStringLiteral("Прервать")) << "the button now stops the save";
        ASSERT_EQ(d.hBkp, 0u);
        d.reject();
        EXPECT_EQ(d.Job(), nullptr) << "the window waited for the job";
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.frStep1->State(), frsProgress) << "the steps stay as they were";
    });
    EXPECT_EQ(RunningUtilityPid(), 0);
    EXPECT_FALSE(QFileInfo::exists(rig.Dlg->cmdInfo.fileName));
    EXPECT_TRUE(rig.Line.Port.Opened());
    EXPECT_TRUE(rig.Line.List.InPM());
    EXPECT_EQ(rig.Sim.command(QStringLiteral("mode")), QStringLiteral("MODE loader"));
}

TEST(BackupWindow, ANonZeroExitCodeFailsTheStepWhateverTheLogSaid)
{
    // The real utility, whose exit code a wrapper turns into 1 after it ran.
    QTemporaryDir programs;
    const QString wrapper = BackupUtilityPath(programs.path());
    ASSERT_TRUE(PutFile(wrapper, "#!/bin/sh\n\"" + BackupUtilityPath(ProgramDir()).toUtf8() + "\" \"$@\"\nexit 1\n"));
    ASSERT_TRUE(QFile::setPermissions(wrapper, QFile::permissions(wrapper) | QFileDevice::ExeOwner));
    TWindowRig rig(programs.path());
    ASSERT_EQ(rig.Error(), QString());
    rig.Run([&] {
        TfbackupDlg2 &d = *rig.Dlg;
        EXPECT_EQ(rig.RunStep(d.frStep1), frsError);
        EXPECT_TRUE(rig.LogLines().filter(QStringLiteral("<err>")).isEmpty()) << rig.LogLines().join('\n').toStdString();
        EXPECT_EQ(d.fCurStep, d.frStep1) << "a failed step stays current";
        EXPECT_TRUE(d.frStep1->bProcess->isEnabled());
    });
    EXPECT_TRUE(rig.Line.List.InPM());
}

TEST(BackupWindow, ADeviceFallingSilentFailsTheSaveAndNothingIsWritten)
{
    TWindowRig rig;
    ASSERT_EQ(rig.Error(), QString());
    rig.Run([&] {
        TfbackupDlg2 &d = *rig.Dlg;
        TWindowRig::Click(d.frStep1->bProcess);
        ASSERT_TRUE(WaitFor([&] { return rig.Sim.command(QStringLiteral("mode")) == "MODE working"; }, 10000));
        ASSERT_EQ(rig.Sim.command(QStringLiteral("silent on")), QStringLiteral("SILENT ON"));
        ASSERT_TRUE(WaitFor([&] { return !d.Job(); }, 120000));
        EXPECT_EQ(d.frStep1->State(), frsError);
        EXPECT_EQ(d.frStep2->State(), frsWait);
        EXPECT_TRUE(rig.LogLines().contains(QStringLiteral("Устройство не отвечает"))) << rig.LogLines().join('\n').toStdString();
    });
    EXPECT_FALSE(QFileInfo::exists(rig.Dlg->cmdInfo.fileName));
    EXPECT_EQ(rig.Main.Writes, 0);
    EXPECT_EQ(rig.Sim.stat(QStringLiteral("programs")), 0);
    EXPECT_TRUE(rig.Line.List.InPM());
}

TEST(BackupWindow, AFailedRestoreKeepsTheSavedImage)
{
    struct Row {
        const char *what;
        bool beforeStart; // spoiled before the restore starts, or while it runs
        std::function<void(TWindowRig &, const QString &image)> spoil;
    };
    const Row rows[] = {
        {"the utility killed from outside", false, [](TWindowRig &rig, const QString &) {
             ASSERT_TRUE(WaitFor([] { return RunningUtilityPid() != 0; }, 10000));
             ASSERT_EQ(::kill(pid_t(RunningUtilityPid()), SIGKILL), 0);
             (void)rig;
         }},
        {"the image damaged after the save", true, [](TWindowRig &, const QString &image) {
             // Spoiled before the restore starts: the signature no longer matches.
             QFile f(image);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             QByteArray bytes = f.readAll();
             bytes[bytes.size() / 2] = bytes[bytes.size() / 2] == '1' ? '2' : '1';
             ASSERT_TRUE(f.seek(0));
             ASSERT_EQ(f.write(bytes), bytes.size());
         }},
    };
    for (const Row &r : rows) {
        TWindowRig rig;
        ASSERT_EQ(rig.Error(), QString()) << r.what;
        ASSERT_TRUE(PutFile(rig.Main.Firmware, SampleCif(3000)));
        QByteArray kept;
        rig.Run([&] {
            TfbackupDlg2 &d = *rig.Dlg;
            const QString image = d.cmdInfo.fileName;
            ASSERT_EQ(rig.RunStep(d.frStep1), frsDone) << r.what;
            ASSERT_EQ(rig.RunStep(d.frStep2), frsDone) << r.what;
            if (r.beforeStart)
                r.spoil(rig, image);
            kept = FileBytesOr(image);
            TWindowRig::Click(d.frStep3->bProcess);
            if (!r.beforeStart)
                r.spoil(rig, image);
            ASSERT_TRUE(WaitFor([&] { return !d.Job(); }, 120000)) << r.what;
            EXPECT_EQ(d.frStep3->State(), frsError) << r.what << "\n" << rig.LogLines().join('\n').toStdString();
            EXPECT_EQ(d.fCurStep, d.frStep3) << r.what;
            EXPECT_EQ(FileBytesOr(image), kept) << r.what << ": the image is there for a retry";
        });
        EXPECT_TRUE(rig.Line.List.InPM()) << r.what;
    }
}

TEST(BackupWindow, WhatAStartRefusesWithTheUsersText)
{
    // No utility in the program's folder: the job's own error, the step failed.
    {
        QTemporaryDir empty;
        TWindowRig rig(empty.path());
        ASSERT_EQ(rig.Error(), QString());
        rig.Run([&] {
            EXPECT_EQ(rig.RunStep(rig.Dlg->frStep1), frsError);
            EXPECT_TRUE(rig.LogLines().contains(QStringLiteral("<err>: ") + kNoUtility)) << rig.LogLines().join('\n').toStdString();
        });
        EXPECT_EQ(rig.Sim.stat(QStringLiteral("leaves")), 0) << "the device was not touched";
    }
    // An image folder that cannot be made: told before anything starts, the step as it was.
    {
        TWindowRig rig;
        ASSERT_EQ(rig.Error(), QString());
        const QString file = rig.Dir.filePath(QStringLiteral("plain-file"));
        ASSERT_TRUE(PutFile(file, "x"));
        rig.Dlg->fDir = file + QLatin1Char('/');
        rig.Run([&] {
            TWindowRig::Click(rig.Dlg->frStep1->bProcess);
            EXPECT_EQ(rig.Main.Warnings.size(), 1);
            EXPECT_TRUE(rig.Main.Warnings.value(0).startsWith(QStringLiteral("Не удалось создать папку для файла образа")))
                << rig.Main.Warnings.join('\n').toStdString();
            EXPECT_EQ(rig.Dlg->frStep1->State(), frsInit);
            EXPECT_EQ(rig.Dlg->Job(), nullptr);
        });
    }
}

TEST(BackupWindow, ReachableByKeyboardAndNamedForAScreenReader)
{
    TWindowRig rig;
    ASSERT_EQ(rig.Error(), QString());
    QList<zdlg::TFileAsk> asked;
    const QString chosenSave = rig.Dir.filePath(QStringLiteral("mine"));
    const QString chosenOpen = rig.Dir.filePath(QStringLiteral("older.dev"));
    zdlg::SetFileResponder([&](const zdlg::TFileAsk &a) {
        asked << a;
        return QStringList{a.Kind == zdlg::TFileAskKind::Save ? chosenSave : chosenOpen};
    });
    rig.Run([&] {
        TfbackupDlg2 &d = *rig.Dlg;
        EXPECT_EQ(UnreachableControls(d), QStringList());
        // A label is a control only while it is a link; the walk meets it only once it takes the focus.
        ASSERT_TRUE(d.frStep1->lValue1->IsLink());
        EXPECT_TRUE(d.frStep1->lValue1->focusPolicy() & Qt::TabFocus) << "a link is reached by Tab";

        // Step 1's file is a link: Enter on it asks where to save, for steps 1 and 3.
        d.frStep1->lValue1->setFocus();
        QTest::keyClick(d.frStep1->lValue1, Qt::Key_Return);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].Kind, zdlg::TFileAskKind::Save);
        EXPECT_EQ(asked[0].Filter, QStringLiteral("Образ устройства Зирел (*.dev)"));
        EXPECT_EQ(d.cmdInfo.fileName, chosenSave + QStringLiteral(".dev")) << "the default extension";
        EXPECT_EQ(d.frStep3->lValue1->text(), chosenSave + QStringLiteral(".dev"));
        // Skipped, step 1 is no link any more; step 3's link then opens a file for step 3 alone.
        QTest::keyClick(d.frStep1->bSkip, Qt::Key_Space);
        EXPECT_FALSE(d.frStep1->lValue1->IsLink());
        EXPECT_EQ(d.frStep1->lValue1->focusPolicy(), Qt::NoFocus);
    });
    ASSERT_EQ(asked.size(), 1);
    // The open dialog of step 3 once step 3 is current (after a skipped save and a write).
    ASSERT_TRUE(PutFile(rig.Main.Firmware, SampleCif(3000)));
    rig.Run([&] {
        TfbackupDlg2 &d = *rig.Dlg;
        TWindowRig::Click(d.frStep1->bSkip);
        ASSERT_EQ(rig.RunStep(d.frStep2), frsDone);
        ASSERT_TRUE(d.frStep3->lValue1->IsLink());
        EXPECT_TRUE(d.frStep3->lValue1->focusPolicy() & Qt::TabFocus) << "a link is reached by Tab";
        d.frStep3->lValue1->setFocus();
        QTest::keyClick(d.frStep3->lValue1, Qt::Key_Space);
        ASSERT_EQ(asked.size(), 2);
        EXPECT_EQ(asked[1].Kind, zdlg::TFileAskKind::Open);
        EXPECT_EQ(asked[1].Filter, QStringLiteral("Образ устройства Зирел (*.dev);;Все файлы (*.*)"));
        EXPECT_EQ(d.cmdInfo.fileName, chosenOpen);
        EXPECT_EQ(d.frStep3->lValue1->text(), chosenOpen);
        EXPECT_EQ(d.frStep1->lValue1->text(), QStringLiteral("<отсуствует>")) << "step 1 keeps its own";
    });
}
