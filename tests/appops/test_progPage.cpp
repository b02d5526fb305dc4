// The single programming page through the real window against devsim: ID, versions with the
// authenticity stamp, the report, writes with and without confirmation, read-back, bad input.
#include "uMainOps.h"
#include "uPagesRig.h"
#include "uQtPrint.h"

#include "uAuthCheck.h"
#include "uAuthStamp.h"
#include "uDeviceClass.h"
#include "uShell.h"
#include "uVerInfo.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTest>

namespace {

const QString kVers = QStringLiteral("Версия ПО: ZR-624 v2-14(3) r7a.hex\\r\\nНастройки: AZS/1\\r\\nСерия: 7");

QByteArray ReadAll(const QString &name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(ProgPage, IdThenVersionsWithThePassedStampAndTheReport)
{
    QTemporaryDir keys;
    const QString makerKey = TDevsim::keygen(keys.path());
    ASSERT_FALSE(makerKey.isEmpty());
    TPagesRig rig({"--id", "4242", "--loader-ver", "31", "--vers-text", kVers, "--maker-key",
                  keys.filePath("maker-private.pem")});
    ASSERT_TRUE(rig.ok()) << rig.sim().error().toStdString();
    QSettings(QStringLiteral("Zirel"), QStringLiteral("Programmer")).setValue(kMakerPublicKeySetting, makerKey);
    ASSERT_TRUE(rig.enter(pmdOU)) << rig.error().toStdString();
    TfMain &w = rig.w();
    ASSERT_EQ(w.ActivePage(), w.tsCifProg);

    w.eID->clear();
    w.bbGetID->click();
    EXPECT_EQ(w.eID->text(), "4242");
    EXPECT_EQ(w.StatusPanel->text(), QStringLiteral("ID-номер успешно считан"));

    // Versions with an empty ID read the ID first.
    w.eID->clear();
    w.bbGetVer->click();
    EXPECT_EQ(w.eID->text(), "4242");
    EXPECT_EQ(w.lVerInfo->text(), QStringLiteral("Версия ПО: ZR-624 v2-14(3) r7a.hex\r\nНастройки: AZS/1\r\nСерия: 7"));
    EXPECT_EQ(w.StatusPanel->text(), QStringLiteral("Информация о версиях считана"));
    EXPECT_EQ(w.fOps->StampIndex(), int(siPassed));
    EXPECT_FALSE(w.pbStamp->pixmap().isNull());
    EXPECT_EQ(w.pbStamp->toolTip(), QStringLiteral("Устройство успешно прошло проверку подлинности"));
    EXPECT_TRUE(rig.shown.empty()) << rig.texts().join(" | ").toStdString();

    // A click on the versions opens the report, the stamp below its table.
    QTest::mouseClick(w.lVerInfo, Qt::LeftButton);
    QPointer<TfVerInfo> report = w.fOps->LastReport();
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    EXPECT_EQ(report->windowTitle(), QStringLiteral("Информация об устройстве"));
    EXPECT_NEAR(report->View()->height(), report->View()->document()->size().height(), 4) << "as tall as its table";
    const QString html = report->View()->toHtml();
    EXPECT_TRUE(html.contains(QStringLiteral("ZR-624 v2-14(3) r7a.hex")));
    EXPECT_FALSE(report->View()->document()->resource(QTextDocument::ImageResource, QUrl("stamp")).isNull());
    EXPECT_TRUE(report->MenuItems().isEmpty()) << "nothing selected: no copy";
    report->View()->selectAll();
    EXPECT_EQ(report->MenuItems(), QStringList{"Копировать"});
    QTest::keyClick(report, Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return report.isNull(); }, 3000)) << "Escape closes and frees the report";
}

TEST(ProgPage, FailedStampForAStrangersKeyAndOnAFailedRequest)
{
    // devsim signs the device key with its own fresh maker key: the public-key check fails.
    TPagesRig rig({"--id", "4242", "--loader-ver", "31", "--vers-text", kVers});
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.enter(pmdOU)) << rig.error().toStdString();
    TfMain &w = rig.w();
    w.bbGetVer->click();
    EXPECT_EQ(w.fOps->StampIndex(), int(siFailed));
    EXPECT_EQ(w.pbStamp->toolTip(), QStringLiteral("Устройство не прошло проверку подлинности открытого ключа"));
    QTest::keyClick(w.lVerInfo, Qt::Key_Return);
    QPointer<TfVerInfo> report = w.fOps->LastReport();
    ASSERT_TRUE(report);
    const QString html = report->View()->toHtml();
    EXPECT_GT(html.indexOf("<img"), html.lastIndexOf("</table>")) << "the stamp is below the table";
    // Focus to another window closes the report.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_TRUE(WaitFor([&] { return report.isNull(); }, 3000));

    // An ID no device carries: the Part's text, no stamp.
    w.eID->setText("99999999999");
    w.bbGetVer->click();
    EXPECT_TRUE(w.lVerInfo->text().isEmpty());
    EXPECT_EQ(w.fOps->StampIndex(), int(siNone));
    EXPECT_TRUE(w.pbStamp->pixmap().isNull());
    EXPECT_EQ(rig.texts(), QStringList{"Введено некорректное значение ID-номера"});
    EXPECT_EQ(w.StatusPanel->text(), QStringLiteral("Нет информации о версиях"));
}

TEST(ProgPage, NoStampForADeviceWithoutIdentityRecords)
{
    TPagesRig rig({"--id", "4242", "--loader-ver", "31", "--no-ident", "--vers-text",
                  "Загрузчик 2.5\\r\\n!Не отдавать клиенту"});
    ASSERT_TRUE(rig.ok());
    ASSERT_TRUE(rig.enter(pmdOU)) << rig.error().toStdString();
    TfMain &w = rig.w();
    w.bbGetVer->click();
    EXPECT_EQ(w.fOps->StampIndex(), int(siNone));
    EXPECT_EQ(w.pbStamp->toolTip(), kAuthUnsupported);
    EXPECT_TRUE(w.lVerInfo->styleSheet().contains("red")) << "a text not for customers is shown in red";
}

TEST(ProgPage, WriteDeclinedThenConfirmed)
{
    // A loader that asks for a password: the page shows the password panel.
    TPagesRig rig({"--id", "4242", "--loader-ver", "70", "--password", "5678", "--store", "{dir}/stored.bin"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    const QString fw = rig.firmware("prog.cif", 1500);
    ASSERT_TRUE(rig.enter(pmdOU, fw)) << rig.error().toStdString();
    w.bbGetID->click();
    ASSERT_EQ(w.eID->text().toStdString(), "4242") << w.StatusPanel->text().toStdString();
    ASSERT_EQ(w.bbNext->text(), QStringLiteral("Запись"));
    ASSERT_TRUE(w.PassPanelShown());
    w.chPass->setChecked(true);
    w.ePass->setText("5678");

    const auto beforeQuestion = rig.sim().stats();
    rig.answer(TPagesRig::no());
    w.bbNext->click();
    EXPECT_EQ(rig.sim().stats(), beforeQuestion) << "declined: not a frame reached the device";
    ASSERT_EQ(rig.shown.size(), 1u);
    EXPECT_EQ(rig.shown[0].Title, QStringLiteral("ВНИМАНИЕ!"));
    EXPECT_TRUE(rig.shown[0].Text.startsWith(QStringLiteral("ПОСЛЕ ПРОГРАММИРОВАНИЯ УСТРОЙСТВА ВСЕ ЕГО ПАРАМЕТРЫ")));
    EXPECT_FALSE(QFile::exists(rig.dir() + "/stored.bin")) << "declined: nothing written";
    // The page stays the page it was: the ID read and the password typed on it are still there.
    EXPECT_EQ(w.eID->text().toStdString(), "4242");
    EXPECT_TRUE(w.chPass->isChecked());
    EXPECT_EQ(w.ePass->text().toStdString(), "5678");

    rig.clearShown();
    rig.answer(TPagesRig::yes());
    w.bbNext->click();
    ASSERT_EQ(rig.shown.size(), 2u) << rig.texts().join(" | ").toStdString();
    EXPECT_EQ(rig.shown[1].Text, QStringLiteral("Программа успешно записана"));
    EXPECT_EQ(w.ActivePage(), w.tsCifProg);
    EXPECT_EQ(ReadAll(rig.dir() + "/stored.bin"), ReadAll(fw).mid(3));
    EXPECT_EQ(w.eID->text().toStdString(), "4242");
    EXPECT_EQ(rig.sim().stat("wrongpass"), 0);

    // Entering the page again starts it afresh.
    w.bbBack->click();
    w.bbNext->click();
    ASSERT_TRUE(w.IsProgPage(w.ActivePage()));
    EXPECT_TRUE(w.eID->text().isEmpty());
}

TEST(ProgPage, SizeHeaderForms)
{
    TPagesRig rig({"--id", "4242", "--store", "{dir}/stored.bin"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    const QByteArray body(700, 'b');
    struct
    {
        const char *name;
        QByteArray file;
        const char *message;
        QByteArray stored;
    } cases[] = {
        {"three bytes", QByteArray::fromHex("050000"), "Размер файла меньше 4 байт", {}},
        {"size 5", QByteArray::fromHex("05000000") + body, "Некорректный размер программы >> 5", {}},
        {".CiF", QByteArray(".CiF") + QByteArray::fromHex("BC020000") + body, "Программа успешно записана",
         QByteArray::fromHex("BC020000") + body},
        {"3CiF", QByteArray("3CiF") + body, "Программа успешно записана", QByteArray("3CiF") + body},
    };
    const QString fw = rig.firmware("start.cif", 600);
    ASSERT_TRUE(rig.enter(pmdOU, fw)) << rig.error().toStdString();
    w.bbGetID->click();
    for (const auto &c : cases) {
        QFile::remove(rig.dir() + "/stored.bin");
        w.eCifFN->setText(rig.file("case.cif", c.file));
        rig.clearShown();
        w.bbWriteClick();
        EXPECT_EQ(rig.texts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
        EXPECT_EQ(ReadAll(rig.dir() + "/stored.bin"), c.stored) << c.name;
    }
}

TEST(ProgPage, ReadBackAnsweredAndCancelled)
{
    QTemporaryDir stored;
    const QByteArray program = QByteArray(2000, 'q') + QByteArray(48, 'z');
    {
        QFile f(stored.filePath("device.bin"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(program);
    }
    TPagesRig rig({"--id", "4242", "--loader-ver", "31", "--vers-text", kVers, "--program", stored.filePath("device.bin")});
    ASSERT_TRUE(rig.ok()) << rig.sim().error().toStdString();
    TfMain &w = rig.w();
    ASSERT_TRUE(rig.enter(pmdOU)) << rig.error().toStdString();
    w.bbGetVer->click();
    QStringList shell;
    SetShellHook([&](TShellAct, const QString &p) { shell << p; });

    // Cancelled: nothing is shown, no file appears.
    rig.clearShown();
    rig.files({});
    w.bbRead->click();
    EXPECT_EQ(rig.fileQuestions(), 1);
    EXPECT_TRUE(rig.shown.empty()) << rig.texts().join(" | ").toStdString();

    const QString target = rig.dir() + "/back"; // the extension is added
    rig.files({target});
    rig.answer(TPagesRig::yes());
    w.bbRead->click();
    EXPECT_EQ(rig.texts(), QStringList{"Программа успешно считана. Открыть папку с файлом?"});
    EXPECT_TRUE(ReadAll(target + ".cif").contains(program)) << "the device's program is in the file";
    EXPECT_FALSE(QFile::exists(target + ".cif.part"));
    EXPECT_EQ(shell, QStringList{target + ".cif"});
    SetShellHook({});
}

TEST(ProgPage, VanishedFileAndASilentDevice)
{
    TPagesRig rig({"--id", "4242", "--silent-after", "6"});
    ASSERT_TRUE(rig.ok());
    TfMain &w = rig.w();
    const QString fw = rig.firmware("prog.cif", 4000);
    ASSERT_TRUE(rig.enter(pmdOU, fw)) << rig.error().toStdString();
    w.bbGetID->click();
    ASSERT_EQ(w.eID->text(), "4242");

    QFile::rename(fw, fw + ".away");
    const auto beforeWrite = rig.sim().stats();
    w.bbWriteClick();
    EXPECT_EQ(rig.texts(), QStringList{"Указанный файл не существует"});
    EXPECT_EQ(rig.sim().stats(), beforeWrite) << "no file: not a frame reached the device";
    QFile::rename(fw + ".away", fw);

    // The device falls silent in the middle of the write: an error, the window stays on its page.
    rig.clearShown();
    w.bbWriteClick();
    ASSERT_EQ(rig.shown.size(), 1u);
    EXPECT_EQ(rig.shown[0].Text, QStringLiteral("Устройство не отвечает"));
    EXPECT_EQ(w.ActivePage(), w.tsCifProg);
    EXPECT_TRUE(w.DevList().InPM());
    EXPECT_TRUE(w.bbGetID->isEnabled());

    // Letters never reach an ID field.
    w.eID->clear();
    QTest::keyClicks(w.eID, "12a3-");
    EXPECT_EQ(w.eID->text(), "123");
}
