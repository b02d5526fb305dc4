// The version report's HTML, the proposed read-back name, the comparison and the build line.
#include "uBuildInfo.h"
#include "uFileCompare.h"
#include "uVerReport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

TEST(ProposedFileName, FromTheVersionText)
{
    struct
    {
        const char *name;
        const char *text;
        const char *proposed;
    } cases[] = {
        {"program version up to the point",
         "Версия загрузчика: 2.5\r\nВерсия ПО: ZR-637 v2-14(3) r7a.hex\r\nID: 5", "ZR-637 v2-14(3) r7a.cif"},
        {"settings in brackets, slash turned blank",
         "Версия ПО: ZR-637 v2-14(3) r7a.hex\r\nНастройки: AZS/12 new", "ZR-637 [AZS 12 new] v2-14(3) r7a.cif"},
        {"no settings line", "Версия ПО: Pult v1-2(3)", "Pult v1-2(3).cif"},
        {"no version mark: settings not used", "Версия ПО: Pult\r\nНастройки: X", "Pult.cif"},
        {"forbidden characters", "Версия ПО: a:b*c?\"d<e>f|g\\h", "a b c  d e f g h.cif"},
        {"version mark without a program line", "Плата БС-2 v3-10(12) r9\r\nСерия: 7", "Плата БС-2 v3-10(12) r9.cif"},
        {"mark line later in the text", "Загрузчик\r\nБлок v1-1(1)\r\n", "Блок v1-1(1).cif"},
        {"nothing known", "Загрузчик: 25\r\nПрограмма: 10", ""},
        {"empty", "", ""},
        {"lone line feeds", "Версия ПО: A v1-2(3)\nНастройки: S\n", "A [S] v1-2(3).cif"},
        {"binary bytes", "Версия ПО: A\x01\x02" "B v1-2(3)", "A  B v1-2(3).cif"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProposedFileName(QString::fromUtf8(c.text)), QString::fromUtf8(c.proposed)) << c.name;
}

TEST(VerReportHtml, RowsByLineKind)
{
    const QString html = VerReportHtml("!Не отдавать клиенту\r\nЗагрузчик\r\na:b:c\r\n<i>x</i>: 1", false);
    EXPECT_TRUE(html.contains("<tr><td style=\"background: WhiteSmoke; color: red;\" colspan=2 align=center>"
                              "<b>!Не отдавать клиенту</b></td></tr>"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<tr><td style=\"background: White\" colspan=2 align=center>Загрузчик</td></tr>"));
    EXPECT_TRUE(html.contains("<tr><td style=\"background: WhiteSmoke\">a</td><td style=\"background: WhiteSmoke\">b:c</td></tr>"));
    EXPECT_TRUE(html.contains("<td style=\"background: White\">&lt;i&gt;x&lt;/i&gt;</td><td style=\"background: White\"> 1</td>"))
        << "the device's text is never markup";
    EXPECT_TRUE(html.startsWith("<head>"));
    EXPECT_TRUE(html.contains("<table cellspacing=\"0\""));
    EXPECT_FALSE(html.contains("<img"));
}

TEST(VerReportHtml, StampBelowTheTable)
{
    const QString html = VerReportHtml("a: 1", true);
    const qsizetype table = html.indexOf("</table>");
    const qsizetype img = html.indexOf("<p align=right><img src=\"stamp\"/></p>");
    ASSERT_GE(table, 0);
    EXPECT_GT(img, table);
    EXPECT_EQ(VerReportHtml("", false).count("<tr>"), 0);
    EXPECT_EQ(VersLines("a\r\nb\r\n"), (QStringList{"a", "b"}));
}

TEST(VerReport, NotForCustomerInAnyCase)
{
    EXPECT_TRUE(IsNotForCustomer("Версия ПО: x\r\n!НЕ ОТДАВАТЬ КЛИЕНТУ"));
    EXPECT_FALSE(IsNotForCustomer("Версия ПО: x"));
}

TEST(CompareFiles, Outcomes)
{
    QTemporaryDir dir;
    auto put = [&](const char *name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    };
    const QString a = put("a.bin", "abc");
    const QString b = put("b.bin", "abcd");
    const QString c = put("c.bin", "abd");
    TCompareOutcome o;
    EXPECT_EQ(CompareFiles(a, a, o), QString());
    EXPECT_EQ(CompareOutcomeText(o), QStringLiteral("Файлы идентичны"));
    EXPECT_EQ(CompareFiles(a, b, o), QString());
    EXPECT_EQ(CompareOutcomeText(o), QStringLiteral("Файлы различны"));
    EXPECT_EQ(CompareFiles(a, c, o), QString());
    EXPECT_EQ(o, TCompareOutcome::Different);
    EXPECT_NE(CompareFiles(a, dir.filePath("gone"), o), QString());
    EXPECT_EQ(CompareOutcomeText(o), QStringLiteral("Сравнение не произведено"));
}

TEST(BuildInfo, LinkTimeInTheWorkshopsZone)
{
    const TBuildInfo b{QDateTime(QDate(2026, 12, 31), QTime(22, 30), Qt::UTC), "2026-12-30 10:00:00 +0000", 42,
                       "abc1234"};
    EXPECT_EQ(BuildInfoText(b), QStringLiteral("Build: 2027-01-01 01:30 +0300\r\nCommit: 2026-12-30 10:00:00 +0000\r\n"
                                               "Revision: 42\r\nHash: abc1234"));
    const TBuildInfo now = CurrentBuildInfo(QCoreApplication::applicationFilePath());
    EXPECT_GT(now.Revision, 0) << "the build records its commit";
    EXPECT_GE(now.Hash.size(), 7);
}
