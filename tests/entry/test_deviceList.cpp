// The device list: class changes, what the versions text tells, entering on the worker thread behind the
// wait and leaving, against devsim.
#include "uDeviceClass.h"
#include "uEnterWait.h"
#include "uEntryTestLine.h"

#include <gtest/gtest.h>

namespace {

// The wait as the window would show it, with what it was asked to show.
class TRecordingWait : public TEnterWait
{
public:
    void Show(const QString &ACaption, const QString &AText) override
    {
        shown << ACaption + " / " + AText;
        TEnterWait::Show(ACaption, AText);
    }
    QStringList shown;
};

} // namespace

TEST(DeviceList, ClassChangesAndTheirEvents)
{
    TProg prog;
    TDeviceList dl(prog);
    QStringList log;
    dl.SetOnBeforeDeviceChange([&](TPMDevClass o, TPMDevClass n) { log << "before " + PMDevClassCode(o) + ">" + PMDevClassCode(n); });
    dl.SetOnAfterDeviceChange([&](TPMDevClass o, TPMDevClass n) { log << "after " + PMDevClassCode(o) + ">" + PMDevClassCode(n); });
    const TDevType k = dev624K;
    const TDevType z = dev683;
    struct
    {
        TPMDevClass devClass;
        const TDevType *type;
        QStringList events;
        TDevType typeAfter;
    } steps[] = {
        {pmdNone, nullptr, {}, devNone},
        {pmdOU, nullptr, {"before NONE>OU", "after NONE>OU"}, devNone},
        {pmdOU, nullptr, {}, devNone},
        {pmdOU, &k, {"before OU>OU", "after OU>OU"}, dev624K},
        {pmdOU, &k, {}, dev624K},
        {pmdPults, nullptr, {"before OU>KT", "after OU>KT"}, dev624K},
        {pmdPults, &z, {"before KT>KT", "after KT>KT"}, dev683},
    };
    for (const auto &s : steps) {
        log.clear();
        dl.SetCurDev(s.devClass, s.type);
        EXPECT_EQ(log, s.events) << PMDevClassCode(s.devClass).toStdString();
        EXPECT_EQ(dl.CurDev(), s.devClass);
        EXPECT_EQ(dl.CurDevType(), s.typeAfter);
    }
    EXPECT_TRUE(dl.CurDevIs({dev624K, dev683}));
    EXPECT_FALSE(dl.CurDevIs({dev624K}));
    const TDevType none = devNone;
    dl.SetCurDev(pmdPults, &none);
    EXPECT_FALSE(dl.CurDevIs({devNone})) << "an unknown type is in no set";
}

TEST(DeviceList, ConverterModeClasses)
{
    TProg prog;
    TDeviceList dl(prog);
    for (int c = pmdNone; c <= pmd803; ++c) {
        dl.SetCurDev(TPMDevClass(c));
        EXPECT_EQ(dl.NeedExtOverMode(), c == pmdOther || c == pmdBS) << c;
    }
}

TEST(DeviceList, VersionsTextGivesTypeAndLoaderVersion)
{
    struct
    {
        const char *text;
        TDevType type;
        int32_t loader;
    } cases[] = {
        {"Версия загрузчика: 1.2.3\r\nВерсия ПО: К1 5.2\r\n", dev624K, 123},
        {"версия по:z683 1.0\r\nВерсия загрузчика:2.5-beta", dev683, 25},
        {"Загрузчик 2.5\r\nz839 v2.1\r\n", dev839, kUnknownLoaderVer},              // the line with " v<digit>"
        {"z839 v2.1\r\nВерсия ПО: z683\r\nВЕРСИЯ ЗАГРУЗЧИКА: 3", dev683, 3},      // "Версия ПО:" first
        {"Версия ПО: ничего знакомого\r\nВерсия загрузчика: ...", devNone, kUnknownLoaderVer},
        {"Загрузчик 2.5", devNone, kUnknownLoaderVer},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(DevTypeFromVersions(text), c.type) << c.text;
        EXPECT_EQ(LoaderVerFromVersions(text), c.loader) << c.text;
    }
}

TEST(DeviceList, EntersBehindTheWaitRefinesTheTypeLeavesAndReenters)
{
    TEntryTestLine line({"working", "--class", "OU", "--accept", "X2", "--id", "4660", "--loader-ver", "31", "--vers-text",
                         "Версия загрузчика: 1.2.3\\r\\nВерсия ПО: К1 5.2"});
    ASSERT_TRUE(line.ok());
    TDeviceList dl(line.prog);
    TRecordingWait wait;
    dl.SetWait(&wait);
    dl.SetComPort(&line.port);
    dl.SetCurDev(pmdOU);
    EXPECT_EQ(dl.LoaderVer(), kUnknownLoaderVer) << "outside programming mode";
    EXPECT_EQ(dl.EnterProgramMode(4660, "77"), QString());
    EXPECT_EQ(wait.shown, QStringList{"Переход в режим программирования / Пожалуйста, подождите..."});
    EXPECT_TRUE(dl.InPM());
    EXPECT_EQ(dl.CurDevType(), dev624K);
    EXPECT_EQ(dl.LoaderVer(), 123);
    EXPECT_EQ(dl.LastID(), 4660);
    EXPECT_EQ(dl.LastPass(), "77");

    EXPECT_EQ(dl.LeaveProgramMode(), QString());
    EXPECT_FALSE(dl.InPM());
    EXPECT_TRUE(line.prog.SpeedIsSet());
    EXPECT_EQ(dl.CurDevType(), devNone);
    EXPECT_EQ(dl.LoaderVer(), kUnknownLoaderVer);
    EXPECT_EQ(line.sim->stat("cmd0E"), 1);

    // The backup flow re-enters with what the last entry used; the device now sits in its loader.
    EXPECT_EQ(dl.EnterProgramMode(dl.LastID(), dl.LastPass()), QString());
    EXPECT_TRUE(dl.InPM());
    EXPECT_EQ(dl.AutoProgMode().DevID(), 0) << "with the ID known only the versions were asked";
}

TEST(DeviceList, FailedEntryStaysOutOfProgrammingMode)
{
    TEntryTestLine line({"working", "--class", "TABLO", "--accept", "none"});
    ASSERT_TRUE(line.ok());
    TDeviceList dl(line.prog);
    dl.SetComPort(&line.port);
    dl.SetCurDev(pmdTablo);
    TEnterItemList &list = dl.AutoProgMode().EnterList();
    list.Prepare(TPMDevClasses{pmdTablo});
    list.Clear();
    list.Add(eikPlain, "9600-8-N-1", EnterCommandText("X2"), 0);
    EXPECT_EQ(dl.EnterProgramMode(0, QString()), QString::fromUtf8("Устройство не отвечает"));
    EXPECT_FALSE(dl.InPM());
    EXPECT_EQ(dl.LoaderVer(), kUnknownLoaderVer);
}

TEST(DeviceList, LeavingByPowerCycleOrByTheLeaveFrame)
{
    const TDevType z683 = dev683;
    const TDevType k = dev624K;
    const QString powerCycle = "Для вывода устройства из режима программирования отключите его питание на 30 секунд";
    struct
    {
        const char *what;
        TPMDevClass devClass;
        const TDevType *type;
        QString result;
        QStringList info;
        bool inPM;
        TDevType typeAfter;
    } cases[] = {
        {"two processors", pmdBSx2, nullptr, "", {powerCycle}, false, devNone},
        {"type 683", pmdPults, &z683, "", {powerCycle}, false, devNone},
        {"leave frame not written", pmdOU, &k, "Ошибка записи в COM-порт", {}, true, dev624K},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TProg prog;
        TMyComPort closed;
        TDeviceList dl(prog);
        dl.SetComPort(&closed);
        QStringList info;
        dl.SetOnInfo([&info](const QString &t) { info << t; });
        // The network entry puts any class's list into programming mode without a line.
        dl.SetCurDev(pmd803);
        dl.SetNetworkEntry([] { return QString(); });
        ASSERT_EQ(dl.EnterProgramMode(1, QString()), QString());
        dl.SetCurDev(c.devClass, c.type);
        EXPECT_EQ(dl.LeaveProgramMode(), c.result);
        EXPECT_EQ(info, c.info);
        EXPECT_EQ(dl.InPM(), c.inPM);
        EXPECT_EQ(dl.CurDevType(), c.typeAfter);
    }
}

TEST(DeviceList, NetworkClassGoesThroughTheNetworkEntry)
{
    TProg prog;
    TDeviceList dl(prog);
    TRecordingWait wait;
    dl.SetWait(&wait);
    dl.SetCurDev(pmd803);
    dl.SetNetworkEntry([] { return QStringLiteral("Устройства не обнаружены"); });
    prog.SetSpeedIsSet(true);
    EXPECT_EQ(dl.EnterProgramMode(0, QString()), "Устройства не обнаружены");
    EXPECT_FALSE(prog.SpeedIsSet()) << "a new entry negotiates the speed anew";
    EXPECT_FALSE(dl.InPM());
    EXPECT_TRUE(wait.shown.isEmpty()) << "no entry thread, no wait window";
}
