// The wizard against a device in its working program on a devsim line, as a user clicks through it.
#include "uMainRig.h"

#include "uDeviceClass.h"
#include "uEnterPmParams.h"
#include "uMyComPort.h"
#include "uQtPrint.h"
#include "uWaitFor.h"
#include "uWarning.h"
#include "ufrDevSelect.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QStringList OuDevice(const char *loaderVersion = "1.2.3")
{
    return {"working", "--class", "OU", "--accept", "X2", "--id", "4660", "--loader-ver", "31",
            "--vers-text", QStringLiteral("Версия загрузчика: %1\\r\\nВерсия ПО: К1 5.2").arg(loaderVersion)};
}

} // namespace

TEST(MainWizard, NextWithoutAClassStaysOnTheDevicePage)
{
    TMainRig rig({}, QString());
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);
    EXPECT_EQ(w.pHeader->text(), " Шаг 1. Выбор класса устройства");
    EXPECT_FALSE(w.bbHome->isEnabled());
    EXPECT_FALSE(w.bbBack->isEnabled());
    rig.Click(w.bbNext);
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);
    EXPECT_EQ(w.Step(), 1);
    EXPECT_TRUE(rig.texts().isEmpty());
    EXPECT_EQ(w.windowTitle(), "Программатор");
}

TEST(MainWizard, EntryFromThePortPageAndBackAndHomeLeaveProgrammingMode)
{
    TMainRig rig(OuDevice());
    ASSERT_TRUE(rig.ok()) << rig.sim().error().toStdString();
    TfMain &w = rig.w();
    rig.ChooseClass(pmdOU);
    ASSERT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_EQ(w.windowTitle(), "Программатор - ОУ и БУ");
    EXPECT_EQ(w.pHeader->text(), " Шаг 2. Выбор COM-порта и CIF-файла");
    EXPECT_TRUE(w.Port().Opened()) << "the port opens on the port page";
    EXPECT_EQ(w.bbOpenPort->text(), "Закрыть");
    EXPECT_FALSE(w.cbPort->isEnabled());
    EXPECT_FALSE(w.lPortStatus->isVisible());
    EXPECT_TRUE(w.lSpeed->isVisible());

    w.frPmP->leDevID->setText("4660");
    rig.Click(w.bbNext); // empty file name: one device, nothing to write yet
    ASSERT_EQ(w.ActivePage(), w.tsCifProg) << rig.texts().join(" | ").toStdString();
    EXPECT_TRUE(w.DevList().InPM());
    EXPECT_EQ(w.Step(), 3);
    EXPECT_EQ(w.lCifFN->text(), "- не выбран -");
    EXPECT_TRUE(w.lCifFN->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(w.bbNext->text(), "Запись");
    EXPECT_FALSE(w.bbNext->isEnabled());
    EXPECT_EQ(w.eID->text(), "4660");
    EXPECT_EQ(w.pHeader->text(), " Шаг 3. Программирование устройства");

    rig.Click(w.bbBack);
    EXPECT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_EQ(w.Step(), 2);
    EXPECT_FALSE(w.DevList().InPM());
    EXPECT_EQ(rig.sim().stat("cmd0E"), 1) << "the device was told to leave";
    EXPECT_EQ(w.bbNext->text(), "Далее");

    rig.Click(w.bbNext);
    ASSERT_EQ(w.ActivePage(), w.tsCifProg) << rig.texts().join(" | ").toStdString();
    rig.Click(w.bbHome);
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);
    EXPECT_EQ(w.Step(), 1);
    EXPECT_EQ(rig.sim().stat("cmd0E"), 2);
    EXPECT_FALSE(w.Port().Opened()) << "the port closes on the device page";
    EXPECT_TRUE(rig.texts().isEmpty()) << rig.texts().join(" | ").toStdString();
}

TEST(MainWizard, PasswordPanelFromLoaderVersion67)
{
    struct TCase
    {
        const char *version;
        bool shown;
    };
    for (const TCase c : {TCase{"6.6", false}, TCase{"6.7", true}}) {
        TMainRig rig(OuDevice(c.version));
        ASSERT_TRUE(rig.ok());
        TfMain &w = rig.w();
        rig.ChooseClass(pmdOU);
        w.frPmP->leDevID->setText("4660");
        w.frPmP->leAdminPass->setText("77");
        rig.Click(w.bbNext);
        ASSERT_EQ(w.ActivePage(), w.tsCifProg) << rig.texts().join(" | ").toStdString();
        EXPECT_EQ(w.PassPanelShown(), c.shown) << c.version;
        if (c.shown) {
            EXPECT_EQ(w.pPass->parentWidget(), w.pCifPass);
            EXPECT_TRUE(w.pPass->isVisible());
            // The chPass rule: the edit and "Аварийный" follow the tick; unticking clears the edit.
            EXPECT_TRUE(w.chPass->isChecked()) << "the administrator password of the port page";
            EXPECT_EQ(w.ePass->text(), "77");
            w.chPass->setChecked(true);
            w.ePass->setText("123");
            EXPECT_TRUE(w.ePass->isEnabled());
            EXPECT_TRUE(w.chAvarPass->isEnabled());
            w.chPass->setChecked(false);
            EXPECT_FALSE(w.ePass->isEnabled());
            EXPECT_FALSE(w.chAvarPass->isEnabled());
            EXPECT_EQ(w.ePass->text(), "");
        }
    }
}

TEST(MainWizard, PortLeftAboveTheLimitOpensAt4800)
{
    TMainRig rig(OuDevice());
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    w.Port().Settings().SetBaudRate(230400);
    rig.ChooseClass(pmdOU);
    ASSERT_TRUE(w.Port().Opened());
    EXPECT_EQ(w.Port().Settings().BaudRate(), 4800u);
    EXPECT_TRUE(w.lSpeed->text().startsWith("4800-")) << w.lSpeed->text().toStdString();
}

TEST(MainWizard, FileOfAnotherClassGivesNoDeviceType)
{
    TMainRig rig({"working", "--class", "MR"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    const QString ouFile = rig.file("К1_x.cif");
    w.eCifFN->setText(ouFile);
    rig.ChooseClass(pmdMR);
    ASSERT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_EQ(w.DevList().CurDev(), pmdMR);
    EXPECT_EQ(w.DevList().CurDevType(), devNone);
    rig.Click(w.bbBack);
    rig.ChooseClass(pmdOU);
    EXPECT_EQ(w.DevList().CurDevType(), dev624K) << "the same file with its own class";
}

TEST(MainWizard, PortPageRefusals)
{
    TMainRig rig(OuDevice());
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    rig.ChooseClass(pmdOU);
    ASSERT_EQ(w.ActivePage(), w.tsComPort);

    w.eCifFN->setText(rig.path("missing.cif"));
    rig.Click(w.bbNext);
    EXPECT_EQ(rig.texts(), QStringList{"Указанный файл не существует"});
    EXPECT_EQ(w.ActivePage(), w.tsComPort);

    rig.clearShown();
    w.eCifFN->setText("  ");
    w.miMultiProg->setChecked(true);
    rig.Click(w.bbNext);
    EXPECT_EQ(rig.texts(), QStringList{"Необходимо указать файл прошивки"});
    w.miMultiProg->setChecked(false);

    rig.clearShown();
    rig.Click(w.bbOpenPort);
    EXPECT_FALSE(w.Port().Opened());
    EXPECT_EQ(w.bbOpenPort->text(), "Открыть");
    EXPECT_TRUE(w.lPortStatus->isVisible());
    rig.Click(w.bbNext);
    EXPECT_EQ(rig.texts(), QStringList{"COM-порт закрыт"});
    EXPECT_EQ(rig.sim().stat("cmd0C") + rig.sim().stat("switch"), 0) << "nothing was sent";
}

TEST(MainWizard, PortThatCannotBeOpenedShowsItsErrorAndTheWindowStaysUsable)
{
    TMainRig rig({}, "-");
    rig.file("line", "a file, no serial line");
    rig.Create();
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    rig.ChooseClass(pmdOU);
    ASSERT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_FALSE(w.Port().Opened());
    EXPECT_TRUE(rig.texts().isEmpty()) << "the page's own try shows nothing";
    rig.Click(w.bbOpenPort);
    ASSERT_EQ(rig.texts().size(), 1);
    EXPECT_FALSE(rig.texts().first().isEmpty());
    EXPECT_TRUE(w.cbPort->isEnabled());
    rig.Click(w.bbHome);
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);
}

TEST(MainWizard, PulledAndReplugedLineClosesAndReopensThePort)
{
    TMainRig rig(OuDevice());
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    rig.ChooseClass(pmdOU);
    ASSERT_TRUE(w.Port().Opened());
    EXPECT_TRUE(w.IsUsb()) << "an extra port is watched by its path";
    const QString target = QFile::symLinkTarget(rig.LinkPath());
    ASSERT_FALSE(target.isEmpty());

    ASSERT_TRUE(QFile::remove(rig.LinkPath()));
    ASSERT_TRUE(WaitFor([&] { return !w.Port().Opened(); }, 2500));
    EXPECT_TRUE(w.WasLost());
    EXPECT_EQ(w.cbPort->findText(rig.LinkPath()), -1) << "the list follows";
    EXPECT_EQ(w.bbOpenPort->text(), "Открыть");

    ASSERT_TRUE(QFile::link(target, rig.LinkPath()));
    ASSERT_TRUE(WaitFor([&] { return w.Port().Opened(); }, 2500));
    EXPECT_FALSE(w.WasLost());
    EXPECT_EQ(w.cbPort->currentText(), rig.LinkPath());
    EXPECT_EQ(w.bbOpenPort->text(), "Закрыть");
    EXPECT_TRUE(rig.texts().isEmpty());
}

TEST(MainWizard, LineThatVanishesDuringEntryLeavesTheWindowUsable)
{
    TMainRig rig({"working", "--class", "OU", "--accept", "none"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    rig.ChooseClass(pmdOU);
    ASSERT_TRUE(w.Port().Opened());
    // The device goes away (its link with it) while the window waits for the entry.
    QTimer::singleShot(400, [&rig] {
        rig.sim().stop();
        QFile::remove(rig.LinkPath());
    });
    rig.Click(w.bbNext);
    EXPECT_EQ(w.ActivePage(), w.tsComPort);
    ASSERT_EQ(rig.texts().size(), 1);
    EXPECT_FALSE(rig.texts().first().isEmpty());
    EXPECT_EQ(w.fAvrResult, rig.texts().first());
    EXPECT_FALSE(w.DevList().InPM());
    ASSERT_TRUE(WaitFor([&] { return !w.Port().Opened(); }, 2500));
    EXPECT_TRUE(w.WasLost());
    rig.Click(w.bbHome);
    EXPECT_EQ(w.ActivePage(), w.tsSelectDevice);
}

TEST(MainWizard, OpeningAFileOrClosingTheWindowLeavesProgrammingMode)
{
    TMainRig rig(OuDevice());
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    rig.ChooseClass(pmdOU);
    w.frPmP->leDevID->setText("4660");
    rig.Click(w.bbNext);
    ASSERT_EQ(w.ActivePage(), w.tsCifProg) << rig.texts().join(" | ").toStdString();

    // A file opened on the programming page goes "В начало" first, then on to the port page.
    const QString file = rig.file("827MR_x.cif");
    w.OpenFirmwareFile(file);
    EXPECT_EQ(rig.sim().stat("cmd0E"), 1);
    EXPECT_EQ(w.ActivePage(), w.tsComPort);
    EXPECT_EQ(w.DevList().CurDev(), pmdMR);
    EXPECT_EQ(w.Step(), 2);

    rig.Click(w.bbBack);
    rig.ChooseClass(pmdOU);
    rig.Click(w.bbNext);
    ASSERT_EQ(w.ActivePage(), w.tsCifProg) << rig.texts().join(" | ").toStdString();
    EXPECT_TRUE(w.close());
    EXPECT_EQ(rig.sim().stat("cmd0E"), 2) << "closing the window takes the device out of programming mode";
    EXPECT_FALSE(w.Port().Opened());
    EXPECT_EQ(QSettings("Zirel", "Programmer").value("COM").toString(), rig.LinkPath());
}

TEST(MainWizard, UnreadableAnswersRaiseTheLineWarningOverTheWindow)
{
    TMainRig rig({"loader", "--id", "4660", "--bad-crc", "100000"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    EXPECT_FALSE(w.Warning().isVisible());
    rig.ChooseClass(pmdOU);
    w.frPmP->leDevID->setText("4660");
    rig.Click(w.bbNext);
    EXPECT_EQ(w.ActivePage(), w.tsComPort) << "no answer could be read";
    ASSERT_TRUE(WaitFor([&] { return w.Warning().isVisible(); }, 2000));
    EXPECT_LE((w.Warning().frameGeometry().center() - w.frameGeometry().center()).manhattanLength(), 2);
}
