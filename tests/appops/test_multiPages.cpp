// The multi-write and two-processor pages and the repeated test write, through the real window
// against devsim.
#include "uMainOps.h"
#include "uPagesRig.h"

#include "uEnterPmParams.h"
#include "uProgress.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace {

QStringList Column(const QTreeWidget *v, int c)
{
    QStringList r;
    for (int i = 0; i < v->topLevelItemCount(); ++i)
        r << v->topLevelItem(i)->text(c);
    return r;
}

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(MultiPage, ThreeDevicesWithTwoPasswords)
{
    // A multi-write line stays at the last switch command's settings: the devices listen there.
    TPagesRig rig({"--ids", "101,102,103", "--baud", "19200", "--device-password", "101:11", "--device-password", "102:22",
                  "--device-password", "103:11", "--store", "{dir}/stored.bin"});
    ASSERT_TRUE(rig.ok()) << rig.sim().error().toStdString();
    TfMain &w = rig.w();
    const QString fw = rig.firmware("multi.cif", 1200);
    w.miMultiProg->setChecked(true);
    ASSERT_TRUE(rig.enter(pmdOU, fw)) << rig.error().toStdString();
    ASSERT_EQ(w.ActivePage(), w.tsCifMultiProg);
    // The page shows the file it will write.
    EXPECT_TRUE(w.lCifFN->isVisibleTo(w.gbCifMultiWrite));
    EXPECT_TRUE(w.lCifFN->text().endsWith(QStringLiteral("multi.cif"))) << w.lCifFN->text().toStdString();
    EXPECT_GT(w.lCifFN->width(), 0);

    // Adding: a bad answer is refused and asked again.
    rig.answer(TPagesRig::input("1x"));
    rig.answer(TPagesRig::yes()); // "Введено некорректное значение"
    rig.answer(TPagesRig::input("101"));
    w.sbAddID->click();
    for (const char *id : {"102", "103"}) {
        rig.answer(TPagesRig::input(id));
        w.sbAddID->click();
    }
    EXPECT_EQ(Column(w.lvMultiWrite, 0), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(Column(w.lvMultiWrite, 1), (QStringList{"101", "102", "103"}));
    ASSERT_GE(rig.shown.size(), 2u);
    EXPECT_EQ(rig.shown[1].Text, QStringLiteral("Введено некорректное значение"));

    w.PngSpeedButton1->click();
    EXPECT_EQ(w.StatusPanel->text().toStdString(), "Все данные считаны") << Column(w.lvMultiWrite, 2).join("|").toStdString();
    for (const QString &v : Column(w.lvMultiWrite, 2))
        EXPECT_FALSE(v.isEmpty());

    ASSERT_TRUE(w.PassPanelShown());
    w.chPass->setChecked(true);
    w.ePass->setText("11-22");
    rig.clearShown();
    w.bbNext->click(); // "Запись": the question, then the write of all three
    EXPECT_EQ(rig.texts().value(1).toStdString(), "Программа успешно записана") << rig.texts().join(" | ").toStdString();
    const QByteArray image = ReadAll(fw).mid(3);
    for (const char *id : {"101", "102", "103"})
        EXPECT_EQ(ReadAll(rig.dir() + "/stored.bin." + id), image) << id;
    EXPECT_EQ(rig.sim().stat("wrongpass"), 0) << "device 3 got the first password";
}

TEST(MultiPage, EditDeleteAndKeys)
{
    TPagesRig rig({"--ids", "101,102,103", "--baud", "19200"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    w.miMultiProg->setChecked(true);
    ASSERT_TRUE(rig.enter(pmdOU, rig.firmware("multi.cif", 600))) << rig.error().toStdString();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.lvMultiWrite->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.lvMultiWrite);
    for (const char *id : {"101", "102", "103"}) {
        rig.answer(TPagesRig::input(id));
        QTest::keyClick(w.windowHandle(), Qt::Key_Insert);
    }
    ASSERT_EQ(w.lvMultiWrite->topLevelItemCount(), 3);
    w.PngSpeedButton1->click();

    // F2 edits the selected row: the new ID, its versions cleared.
    w.lvMultiWrite->setCurrentItem(w.lvMultiWrite->topLevelItem(0));
    rig.answer(TPagesRig::input("105"));
    QTest::keyClick(w.windowHandle(), Qt::Key_F2);
    EXPECT_EQ(rig.shown.back().Title, QStringLiteral("Редактирование ID-номера"));
    EXPECT_EQ(Column(w.lvMultiWrite, 1).value(0), "105");
    EXPECT_EQ(Column(w.lvMultiWrite, 2).value(0), "");

    // Versions with a device that does not answer: some read.
    w.PngSpeedButton1->click();
    EXPECT_EQ(w.StatusPanel->text(), QStringLiteral("Не все данные считаны"));

    // Deleting row 2 of 3 keeps the captions 1 and 3 and selects the row now second.
    w.lvMultiWrite->setCurrentItem(w.lvMultiWrite->topLevelItem(1));
    rig.clearShown();
    rig.answer(TPagesRig::yes());
    QTest::keyClick(w.windowHandle(), Qt::Key_Delete);
    EXPECT_EQ(rig.texts(), QStringList{"Вы действительно хотите удалить устройство с ID-номером 102?"});
    EXPECT_EQ(Column(w.lvMultiWrite, 0), (QStringList{"1", "3"}));
    EXPECT_EQ(w.lvMultiWrite->indexOfTopLevelItem(w.lvMultiWrite->currentItem()), 1);
    // Declined: the row stays.
    rig.answer(TPagesRig::no());
    w.sbDelID->click();
    EXPECT_EQ(w.lvMultiWrite->topLevelItemCount(), 2);
}

TEST(TwoProcPage, SecondIdVersionsReadMenuAndTheTopOfTheRange)
{
    // Only processor 1 answers on this line: processor 2 (its ID + 30) stays silent.
    TPagesRig rig({"--id", "100", "--loader-ver", "31", "--vers-text", "Версия ПО: Блок v1-2(3)", "--store",
                  "{dir}/stored.bin"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    const QString fw = rig.firmware("bsx2.cif", 900);
    ASSERT_TRUE(rig.enter(pmdBS, fw, [&] { w.frPmP->SetBSProcIndex(1); })) << rig.error().toStdString();
    ASSERT_EQ(w.ActivePage(), w.tsCif63723);

    // Versions with an empty ID read it first; the second ID follows the first.
    w.eID63723->clear();
    w.bbGerVer63723->click();
    EXPECT_EQ(w.eID63723->text(), "100");
    EXPECT_EQ(w.eID2->text(), "130");
    EXPECT_EQ(w.lVerInfo63723->text(), QStringLiteral("Версия ПО: Блок v1-2(3)"));
    EXPECT_TRUE(w.lVerInfo63723_2->text().isEmpty());
    EXPECT_EQ(w.StatusPanel->text(), QStringLiteral("Нет информации о версиях"));

    // The read-back menu names both processors; processor 1's read proposes its name.
    QMenu *menu = w.fOps->Read63723Menu();
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("Процессор 1"));
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Процессор 2"));
    menu->actions()[0]->trigger();
    ASSERT_EQ(rig.fileQuestions(), 1);
    EXPECT_EQ(rig.asks.last().Dir, QStringLiteral("Блок v1-2(3).cif"));

    // The write goes to both IDs; the silent second processor is named in the error.
    rig.clearShown();
    w.bbNext->click();
    ASSERT_EQ(rig.shown.size(), 2u) << rig.texts().join(" | ").toStdString();
    EXPECT_TRUE(rig.shown[1].Text.startsWith("130")) << rig.shown[1].Text.toStdString();

    // Near the top of the 32-bit range the second ID leaves it: refused, nothing written.
    w.eID63723->setText("4294967290");
    EXPECT_EQ(w.eID2->text(), "4294967320");
    rig.clearShown();
    const auto beforeWrite = rig.sim().stats();
    w.bbWrite63723Click();
    EXPECT_EQ(rig.texts(), QStringList{"Введен некорректный ID-номер"});
    EXPECT_EQ(rig.sim().stats(), beforeWrite) << "refused: not a frame reached the device";
    w.eID63723->setText("x");
    EXPECT_EQ(w.eID2->text(), "");
    // No second ID: said so in its panel.
    w.eID63723->setText("100");
    w.eID2->clear();
    w.bbGerVer63723->click();
    EXPECT_EQ(w.lVerInfo63723_2->text(), QStringLiteral("Не указан ID-номер"));
}

TEST(TestWrite, FiveAttemptsCancelledInTheThirdAfterOneFailure)
{
    TPagesRig rig({"--id", "4242", "--reply-delay", "30"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    const QString fw = rig.firmware("prog.cif", 30 * 512);
    ASSERT_TRUE(rig.enter(pmdOU, fw)) << rig.error().toStdString();
    w.bbGetID->click();
    TfProgress &p = w.Progress();

    // Attempt 2 finds no file: its counted failure brings the file back (the error count's hint is
    // set synchronously, before attempt 3).
    struct TRestore : QObject
    {
        QString fw;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::ToolTipChange && QFile::exists(fw + ".away"))
                QFile::rename(fw + ".away", fw);
            return false;
        }
    } restore;
    restore.fw = fw;
    p.lErrCnt->installEventFilter(&restore);
    QStringList tries;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!p.isVisible())
            return;
        const QString t = p.lTryCnt->text();
        if (tries.isEmpty() || tries.last() != t)
            tries << t;
        if (t == QStringLiteral("Попытка 1 из 5") && QFile::exists(fw))
            QFile::rename(fw, fw + ".away");
        if (t == QStringLiteral("Попытка 3 из 5") && p.pbProgress->value() > 0)
            p.bbCancel->click();
    });
    poll.start();
    rig.answer(TPagesRig::input("5"));
    w.miTestWriteClick();
    poll.stop();
    EXPECT_EQ(tries, (QStringList{"Попытка 1 из 5", "Попытка 3 из 5"}));
    ASSERT_EQ(rig.shown.size(), 2u) << rig.texts().join(" | ").toStdString();
    EXPECT_EQ(rig.shown[0].Title, QStringLiteral("Тест многократной записи"));
    EXPECT_EQ(rig.shown[1].Text, QStringLiteral("1 ошибок из 3 попыток\r\n1 :: Указанный файл не существует\r\n"));
    EXPECT_FALSE(p.lTryCnt->isVisible());
    EXPECT_TRUE(p.lErrCnt->toolTip().isEmpty());

    rig.clearShown();
    rig.answer(TPagesRig::input("1001"));
    w.miTestWriteClick();
    EXPECT_EQ(rig.texts().value(1), QStringLiteral("Введено недопустимое значение"));
}
