// The update with parameter backup as a user meets it: the programmer's main window on devsim's
// dispenser, "Запись" on the programming page, and the real utility for the save and the restore.
#include "uBackupDlg2.h"
#include "uBackupImageName.h"
#include "uCanBackup.h"
#include "uDeviceClass.h"
#include "uDispenserState.h"
#include "uPagesRig.h"
#include "uWindowRig.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

QStringList dispenserWithVersions(const QString &programLine)
{
    return DispenserArgs(QStringLiteral("100600")).mid(1)
           << QStringLiteral("--vers-text") << QStringLiteral("Версия загрузчика: 2.5\\r\\nВерсия ПО: ") + programLine;
}

// The device out of its loader for a moment, to be read through devsim.
void inWorkingProgram(TPagesRig &rig, const std::function<void()> &job)
{
    TfMain &w = rig.w();
    ASSERT_EQ(w.DevList().LeaveProgramMode(), QString());
    ASSERT_TRUE(WaitFor([&] { return rig.sim().command(QStringLiteral("mode")) == "MODE working"; }, 5000));
    (void)w.Port().Close();
    job();
    ASSERT_TRUE(w.Port().Open(true));
    ASSERT_EQ(w.DevList().EnterProgramMode(0, QString()), QString());
}

} // namespace

TEST(Update, SaveWriteRestoreFromTheMainWindow)
{
    TNoSwitchAnswer switchAnswer;
    TPagesRig rig(dispenserWithVersions(QStringLiteral("К1-1-2 v3.14")), QStringLiteral("dispenser"));
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    // Values of its own while it runs its program, before the programmer enters.
    SetNonFactoryValues(rig.sim(), rig.dir() + "/logs");
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    const QJsonArray before = DispenserNozzles(rig.sim(), rig.dir());
    ASSERT_FALSE(before.isEmpty());
    const QString fw = rig.firmware(QStringLiteral("new.cif"), 3000);
    ASSERT_TRUE(rig.enter(pmdOU, fw)) << rig.error().toStdString();
    ASSERT_EQ(w.DevList().CurDevType(), dev624K);
    ASSERT_TRUE(w.eID->text().isEmpty()) << "the write reads the ID itself";

    QString image;
    rig.answer([&](QDialog &d) {
        auto *dlg = qobject_cast<TfbackupDlg2 *>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        d.show();
        image = dlg->cmdInfo.fileName;
        EXPECT_EQ(RunStep(*dlg, dlg->frStep1), frsDone) << dlg->SynEdit1->toPlainText().toStdString();
        EXPECT_EQ(RunStep(*dlg, dlg->frStep2), frsDone) << dlg->SynEdit1->toPlainText().toStdString();
        EXPECT_EQ(RunStep(*dlg, dlg->frStep3), frsDone) << dlg->SynEdit1->toPlainText().toStdString();
        TWindowRig::Click(dlg->bClose);
        return dlg->result();
    });
    ASSERT_EQ(w.bbNext->text(), QStringLiteral("Запись"));
    w.bbNext->click();
    ASSERT_FALSE(rig.shown.empty());
    EXPECT_EQ(rig.shown.front().Class, QStringLiteral("TfbackupDlg2")) << rig.texts().join(" | ").toStdString();
    EXPECT_TRUE(image.startsWith(UserDataDir() + QStringLiteral("Programmer/624K_"))) << image.toStdString();
    EXPECT_TRUE(QFileInfo(image).isFile()) << "the image is kept";
    EXPECT_EQ(rig.sim().stat(QStringLiteral("resets")), 1);
    EXPECT_TRUE(w.DevList().InPM());
    EXPECT_EQ(rig.sim().command(QStringLiteral("mode")), QStringLiteral("MODE loader"));
    inWorkingProgram(rig, [&] { EXPECT_EQ(NozzleDifferences(before, DispenserNozzles(rig.sim(), rig.dir())), QStringList()); });
}

TEST(Update, TheProtocolQuestionOfBoardsThatRunEither)
{
    struct Row {
        const char *what;
        bool yes;
        QStringList shownClasses;
    };
    const Row rows[] = {
        {"No: the plain write, with its warning", false, {"QMessageBox", "QMessageBox"}},
        {"Yes: the three-step window", true, {"QMessageBox", "TfbackupDlg2"}},
    };
    for (const Row &r : rows) {
        TPagesRig rig(dispenserWithVersions(QStringLiteral("ПО 624 v2-81(1)")), QStringLiteral("dispenser"));
        ASSERT_TRUE(rig.ok());
        TfMain &w = rig.w();
        ASSERT_TRUE(rig.enter(pmdOU, rig.firmware(QStringLiteral("new.cif"), 3000))) << rig.error().toStdString();
        ASSERT_EQ(w.DevList().CurDevType(), dev624STM) << r.what;
        w.bbGetID->click();
        rig.answer(r.yes ? TPagesRig::yes() : TPagesRig::no()); // the protocol question
        rig.answer(TPagesRig::no());                           // the write's confirmation, or the window closed
        w.bbNext->click();
        QStringList classes;
        for (const TShownDialog &s : rig.shown)
            classes << s.Class;
        EXPECT_EQ(classes, r.shownClasses) << r.what << ": " << rig.texts().join(" | ").toStdString();
        ASSERT_GE(rig.shown.size(), 2u);
        EXPECT_EQ(rig.shown[0].Text, kAskBackupProto);
        if (!r.yes) {
            EXPECT_TRUE(rig.shown[1].Text.startsWith(QStringLiteral("ПОСЛЕ ПРОГРАММИРОВАНИЯ УСТРОЙСТВА ВСЕ ЕГО ПАРАМЕТРЫ ПРИМУТ "
                                                                   "ЗАВОДСКИЕ ЗНАЧЕНИЯ, А СЧЕТЧИКИ ОБНУЛЯТСЯ.")))
                << rig.shown[1].Text.toStdString();
        }
        EXPECT_EQ(rig.sim().stat(QStringLiteral("programs")), 0) << r.what;
    }
}
