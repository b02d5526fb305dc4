#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "uReestr3.h"

namespace {

struct TNameCase
{
    const char *name;
    TDevType type;
    TPMDevClass devClass;
};

// Names without a file behind them: the size rules see 0 bytes.
// clang-format off
const TNameCase kNameCases[] = {
    // Version tag: hardware code 30 goes by the variant lists, then the names decide.
    {"z624_v1-30(519).cif", devTSBTBU3, pmdOU},
    {"adapter_v1-30(81).cif", dev671, pmdMR},
    {"adapter_v1-30(0).cif", dev624K, pmdOU},
    {"adapter_v1-30(621).cif", dev624K, pmdOU},
    {"adapter_v1-30(622).cif", dev671, pmdMR},
    {"adapter_v2-30(406).cif", dev827LPG, pmdOU},
    {"adapter_v2-30(612).cif", dev624KPDE, pmdOU},
    {"adapter_v1-30(99999999999).cif", dev671, pmdMR},
    {"adapter_v1-52(7).cif", dev839, pmdBS},
    {"К1_v3-52(519).cif", dev839, pmdBS},
    {"adapter_v1(519).cif", dev671, pmdMR},
    {"adapter_v1-99(1).cif", dev671, pmdMR},
    {"adapter_V1-52(1).cif", dev839, pmdBS},
    {"adapter_vЗирел-52(1).cif", dev839, pmdBS},
    {"adapter_v1.2-52(1).cif", dev671, pmdMR},
    // The other hardware codes win over any name.
    {"adapter_v1-31(1).cif", dev624D1, pmdOU},
    {"adapter_v1-36(1).cif", dev624D, pmdOU},
    {"adapter_v1-37(1).cif", dev624K1ECM, pmdOU},
    {"adapter_v1-44(1).cif", dev624KCM, pmdOU},
    {"adapter_v1-62(1).cif", dev624Common, pmdOU},
    {"adapter_v1-66(1).cif", dev612MK1STM, pmdPults},
    {"adapter_v1-67(1).cif", dev827MKE3, pmdOther},
    {"adapter_v1-78(1).cif", dev803, pmd803},
    {"adapter_v1-81(1).cif", dev624STM, pmdOU},
    {"adapter_v1-85(1).cif", dev791, pmdMR},
    {"adapter_v1-86(1).cif", dev791, pmdMR},
    {"adapter_v1-128(1).cif", dev81502, pmdOther},

    // Name patterns, in their order.
    {"z612mk1_x.cif", dev612M1, pmdPults},
    {"zir612m1_x.cif", dev612M1, pmdPults},
    {"Зирел-612М1 x.cif", dev612M1, pmdPults},
    {"Зирел-612M1 x.cif", dev612M1, pmdPults},
    {"Зирел-612МК1 x.cif", dev612M1, pmdPults},
    {"z612m_x.cif", dev612M, pmdPults},
    {"Зирел-612М x.cif", dev612M, pmdPults},
    {"Зирел-612МК x.cif", dev612M, pmdPults},
    {"Зирел-612M x.cif", devNone, pmdNone},
    {"z777_x.cif", dev777, pmdPults},
    {"a777.cif", devNone, pmdNone},
    {"x\n777.cif", dev777, pmdPults},
    {"683.cif", dev683, pmdPults},
    {"z612М2_x.cif", dev612M2, pmdPults},
    {"z612M2_x.cif", devNone, pmdNone},
    {"z637_9_x.cif", dev6379, pmdBS},
    {"637-9 x.cif", dev6379, pmdBS},
    {"z637_10_x.cif", dev63710, pmdBS},
    {"z637_22 x.cif", dev63715, pmdBS},
    {"z637_18_x.cif", dev63718, pmdBS},
    {"z637-18M_x.cif", dev63723, pmdBS},
    {"z637_23_x.cif", dev63723, pmdBS},
    {"z637_18М_x.cif", devNone, pmdNone},
    {"z637_27_x.cif", dev63727, pmdBS},
    {"Z765_x.cif", dev765Slave, pmdBS},
    {"z765Master_x.cif", dev765Master, pmdBS},
    {"z839_x.cif", dev839, pmdBS},
    {"x839_x.cif", devNone, pmdNone},
    {"z637_30_x.cif", dev63730, pmdBS},
    {"z637_30_789_x.cif", dev63730Slave, pmdOther},
    {"695T_x.cif", dev695T, pmdTablo},
    {"624K1ExD002_x.cif", devK1ExD2, pmdOther},
    {"702_x.cif", dev702, pmdOther},
    {"726_x.cif", dev726, pmdOther},
    {"z827bs_01_x.cif", dev8271, pmdOther},
    {"З714-03_x.cif", dev714, pmdOther},
    {"з714-03_x.cif", dev714, pmdOther},
    {"3714-03_x.cif", devNone, pmdNone},
    {"z738_x.cif", dev738, pmdPults},
    {"z827BS_02.cif", dev738, pmdPults},
    {"z827БС x.cif", dev738, pmdPults},
    {"z827БC x.cif", devNone, pmdNone},
    {"z827вs_02.cif", devNone, pmdNone},
    {"z749_x.cif", dev749, pmdOther},
    {"z753_x.cif", dev753, pmdOther},
    {"789_x.cif", dev789, pmdOther},
    {"ADAPTER.CIF", dev671, pmdMR},
    {"791_x.cif", dev791, pmdMR},
    {"648-4-4ЦМ_x.cif", dev64844CM, pmdOU},
    {"648-4-4ЦM_x.cif", dev64844M, pmdOU},
    {"648-4-4(М)_x.cif", dev64844M, pmdOU},
    {"624Д1_x.cif", dev624D1, pmdOU},
    {"624д_x.cif", dev624D, pmdOU},
    {"К2-2Б3_x.cif", dev827LPG, pmdOU},
    {"К2-2Б3_PDE.cif", devTSBTBU3, pmdOU},
    {"827LPG_x.cif", dev827LPG, pmdOU},
    {"К2-2-autotank.cif", dev827LPG, pmdOU},
    {"К1Е(Modbus-табло)_x.cif", devK1EMBT, pmdOU},
    {"К1Е(табло)_К2.cif", dev624KCM, pmdOU},
    {"852-8_x.cif", devK1E041, pmdOU},
    {"К1Е_x.cif", dev624K, pmdOU},
    {"827БУ7_x.cif", dev827LPG, pmdOU},
    {"827бу3_x.cif", dev827LPG, pmdOU},
    {"ТСБТ-БУ3_x.cif", devTSBTBU3, pmdOU},
    {"ТСБТ-БУ3_П20.cif", dev827LPG, pmdOU},
    {"К4_PDE.cif", dev624KPDE, pmdOU},
    {"852-6_pde.cif", dev624KPDE, pmdOU},
    {"ТСБТ_x.cif", dev624KPDE, pmdOU},
    {"тсбт.cif", dev624KPDE, pmdOU},
    {"ТСБТ_АЗТ.cif", dev624K, pmdOU},
    {"К2-2Б_П20.cif", dev624K, pmdOU},
    {"TCБТ.cif", devNone, pmdNone},
    {"К1_x.cif", dev624K, pmdOU},
    {"852-7_x.cif", dev624K, pmdOU},
    {"K1_x.cif", devNone, pmdNone},
    {"827MR_x.cif", dev671, pmdMR},
    {"827МР_x.cif", dev671, pmdMR},
    {"671MR_x.cif", devNone, pmdNone},
    {"864_x.cif", dev671, pmdMR},
    {"624Т1_x.cif", dev624KCM, pmdOU},
    {"624T1_x.cif", devNone, pmdNone},
    {"firmware.cif", devNone, pmdNone},

    // Only the name part counts.
    {"/srv/fw/adapter.cif", dev671, pmdMR},
    {"/srv/adapter/firmware.cif", devNone, pmdNone},
};
// clang-format on

std::string Show(TDevType t)
{
    return DevTypeName(t).toStdString();
}
std::string Show(TPMDevClass c)
{
    return "pmd" + PMDevClassCode(c).toStdString();
}

} // namespace

TEST(DevTypeFromFileName, NamesGiveTypeAndClass)
{
    for (const TNameCase &c : kNameCases) {
        const QString name = QString::fromUtf8(c.name);
        TDevType type = devNone;
        TPMDevClass devClass = pmdOther;
        const bool found = DevTypeAndClassFromFileName(name, type, devClass);
        EXPECT_EQ(Show(type), Show(c.type)) << c.name;
        EXPECT_EQ(Show(devClass), Show(c.devClass)) << c.name;
        EXPECT_EQ(found, c.type != devNone) << c.name;
        EXPECT_EQ(Show(DevTypeFromFileName(name)), Show(c.type)) << c.name;
    }
}

// The К1Е rules look at the size of the file itself, wherever it lies.
TEST(DevTypeFromFileName, FileSizeDecidesK1E)
{
    struct TSizeCase
    {
        const char *name;
        qint64 size;
        TDevType type;
    };
    const TSizeCase cases[] = {
        {"К1Е(табло)_К2.cif", 274947, dev624K1ECM},
        {"К1Е(табло)_К2.cif", 274946, dev624KCM},
        {"К1Е_x.cif", 274947, devK1E041},
        {"К1Е_x.cif", 139779, dev624K},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TSizeCase &c : cases) {
        const QString path = dir.filePath(QString::fromUtf8(c.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_TRUE(file.resize(c.size));
        file.close();
        EXPECT_EQ(Show(DevTypeFromFileName(path)), Show(c.type)) << c.name << " " << c.size;
    }
}
