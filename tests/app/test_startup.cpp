#include "uStartup.h"

#include "uCodePage.h"

#include "uQtPrint.h"

#include <gtest/gtest.h>

namespace {

struct TCmdCase
{
    QStringList args;
    TStartAction action;
    const char *file;
};

} // namespace

TEST(Startup, CommandLineTable)
{
    const TCmdCase cases[] = {
        {{}, TStartAction::Normal, ""},
        {{"-regExt"}, TStartAction::RegExt, ""},
        {{"-REGEXT"}, TStartAction::RegExt, ""},
        {{"-regext2"}, TStartAction::RegExt2, ""},
        {{"-regExt", "x.cif"}, TStartAction::Normal, ""},
        {{"-cif", "/fw/К1_x.cif"}, TStartAction::Normal, "/fw/К1_x.cif"},
        {{"-CIF", "/fw/a.bin"}, TStartAction::Normal, "/fw/a.bin"},
        {{"/fw/a.CIF"}, TStartAction::Normal, "/fw/a.CIF"},
        {{"/fw/a.cif.bak"}, TStartAction::Normal, ""},
        {{"/fw/a.jtag"}, TStartAction::Normal, ""},
        {{"-cif", "a.cif", "b.cif"}, TStartAction::Normal, ""},
        {{"a.cif", "b.cif"}, TStartAction::Normal, ""},
        {{"-cif"}, TStartAction::Normal, ""},
    };
    for (const TCmdCase &c : cases) {
        const TCmdLine r = ParseCommandLine(c.args);
        EXPECT_EQ(int(r.Action), int(c.action)) << c.args.join(' ').toStdString();
        EXPECT_EQ(r.CifFile, QString::fromUtf8(c.file)) << c.args.join(' ').toStdString();
    }
}

TEST(Startup, HandoverTextIsEightBitZeroTerminatedAndParsesBack)
{
    const QByteArray text = HandoverText(QStringLiteral("/fw/Прошивка К1.cif"));
    EXPECT_EQ(text, QByteArray("-cif /fw/\xcf\xf0\xee\xf8\xe8\xe2\xea\xe0 \xca" "1.cif") + '\0');

    struct TCase
    {
        QByteArray data;
        bool taken;
        const char *file;
    };
    const TCase cases[] = {
        {text, true, "/fw/Прошивка К1.cif"},
        {QByteArray("  -CIF  /fw/a.cif   \0garbage", 28), true, "/fw/a.cif"},
        {QByteArray("-cif /fw/a.cif\t \r\n"), true, "/fw/a.cif"},
        {QByteArray("-cif"), false, ""},
        {QByteArray("-open /fw/a.cif"), false, ""},
        {QByteArray(), false, ""},
    };
    for (const TCase &c : cases) {
        QString file;
        EXPECT_EQ(ParseHandover(c.data, file), c.taken) << c.data.toStdString();
        if (c.taken) {
            EXPECT_EQ(file, QString::fromUtf8(c.file));
        }
    }
}
