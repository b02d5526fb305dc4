#include "uWizardRules.h"

#include <QFile>
#include <QTemporaryDir>

#include "uQtPrint.h"

#include <gtest/gtest.h>

TEST(WizardRules, TitleDropsTheRevisionTagOnly)
{
    struct TCase
    {
        const char *file;
        const char *title;
    };
    const TCase cases[] = {
        {"/fw/К1_x r20240115-123.cif", "Программатор - К1_x"}, // " r" + twelve characters go
        {"/fw/К r20240115-123.cif", "Программатор - К"},
        {"/fw/ r20240115-12.cif", "Программатор -  r20240115-12"}, // 13 characters stay whole
        {"/fw/К1_x r20240115-12.cif", "Программатор - К1_x r20240115-12"},
        {"/fw/К1_x q20240115-123.cif", "Программатор - К1_x q20240115-123"},
        {"/fw/К1_xr20240115-1234.cif", "Программатор - К1_xr20240115-1234"},
        {"/fw/v1.2.К1.cif", "Программатор - v1.2.К1"},
        {"", "Программатор"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(WindowTitle(FileTitleName(QString::fromUtf8(c.file))), QString::fromUtf8(c.title)) << c.file;
}

TEST(WizardRules, ConverterCaptionAndTick)
{
    EXPECT_EQ(OverModeCaption(pmdOU, dev63730Slave), "Через \"Зирел-637-30\"");
    EXPECT_EQ(OverModeCaption(pmdOther, dev789), "Через \"Зирел-637-30\"");
    EXPECT_EQ(OverModeCaption(pmdOther, devNone), "Через \"Зирел-738\" / \"637-30\"");
    EXPECT_EQ(OverModeCaption(pmdBS, devNone), "Через \"Зирел-738\"");
    EXPECT_FALSE(OverModeVisible(pmd803));
    EXPECT_TRUE(OverModeVisible(pmdOther));
    EXPECT_TRUE(OverModeTickedByType(dev827MKE3));
    EXPECT_FALSE(OverModeTickedByType(dev789));
}

TEST(WizardRules, FileOfAnotherClassGivesNoType)
{
    EXPECT_EQ(DevTypeForClass("/fw/К1_x.cif", pmdOU), dev624K);
    EXPECT_EQ(DevTypeForClass("/fw/К1_x.cif", pmdMR), devNone);
    EXPECT_EQ(DevTypeForClass("/fw/firmware.cif", pmdOU), devNone);
    EXPECT_EQ(DevTypeForClass("", pmdOU), devNone);
}

TEST(WizardRules, ProgrammingPageChoice)
{
    EXPECT_EQ(ChooseProgPage(true, pmdBSx2, devNone), TProgPage::Multi);
    EXPECT_EQ(ChooseProgPage(false, pmdOU, devNone), TProgPage::Single);
    EXPECT_EQ(ChooseProgPage(false, pmdBSx2, dev64844M), TProgPage::Single);
    EXPECT_EQ(ChooseProgPage(false, pmdBSx2, dev63718), TProgPage::Single);
    EXPECT_EQ(ChooseProgPage(false, pmdBSx2, devNone), TProgPage::TwoProc);
    EXPECT_TRUE(SchemeShown(pmdBSx2, dev63718));
    EXPECT_FALSE(SchemeShown(pmdBS, dev63718));
}

TEST(WizardRules, FileLabelAndWriteButton)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("К1_x.cif");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const TFileLabel there = FileLabelFor(file);
    EXPECT_EQ(there.Text, file);
    EXPECT_TRUE(there.Exists);
    EXPECT_FALSE(there.Centred);
    const TFileLabel missing = FileLabelFor(dir.filePath("gone.cif"));
    EXPECT_EQ(missing.Text, "- не найден -");
    EXPECT_FALSE(missing.Exists);
    EXPECT_TRUE(missing.Centred);
    EXPECT_EQ(FileLabelFor(QString()).Text, "- не выбран -");
    EXPECT_FALSE(FileLabelFor(dir.path()).Exists) << "a folder is no firmware file";
}

TEST(WizardRules, PortRateAndLoaderVersionAndTimeout)
{
    EXPECT_EQ(OpeningBaudRate(230400), 4800u);
    EXPECT_EQ(OpeningBaudRate(115200), 115200u);
    EXPECT_EQ(OpeningBaudRate(9600), 9600u);
    EXPECT_FALSE(PassPanelForLoader(66));
    EXPECT_TRUE(PassPanelForLoader(67));

    struct TCase
    {
        const char *text;
        bool ok;
        int32_t value;
    };
    const TCase cases[] = {{"-1", true, -1}, {"0", true, 0}, {" 1500 ", true, 1500}, {"-2", false, 0},
                           {"abc", false, 0}, {"", false, 0}, {"99999999999", false, 0}, {"1.5", false, 0}};
    for (const TCase &c : cases) {
        int32_t v = 12345;
        EXPECT_EQ(ParseAnswerTimeout(QString::fromUtf8(c.text), v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : 12345) << c.text;
    }
    EXPECT_EQ(SecondProcessorID("4294967290"), "4294967320") << "summed in 64 bits";
    EXPECT_EQ(SecondProcessorID("x"), "");
}
