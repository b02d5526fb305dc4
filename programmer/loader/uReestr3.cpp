#include "uReestr3.h"

#include <QFileInfo>

#include <iterator>

#include "uDevTypeRules.h"

namespace {

constexpr const char *kDevTypeNames[] = {
    "devNone",     "dev64844CM", "dev64844M", "dev624D1",   "dev624D",     "devTSBTBU3",   "dev827LPG", "devK1EMBT",
    "dev624K1ECM", "dev624KCM",  "devK1E041", "dev624KPDE", "dev624K",     "dev624Common", "dev624STM", "dev612M1",
    "dev612M",     "dev777",     "dev683",    "dev612M2",   "dev738",      "dev612MK1STM", "dev6379",   "dev63710",
    "dev63715",    "dev63718",   "dev63723",  "dev63727",   "dev765Slave", "dev765Master", "dev839",    "dev63730Slave",
    "dev63730",    "dev671",     "dev695T",   "dev803",     "devK1ExD2",   "dev702",       "dev714",    "dev726",
    "dev749",      "dev753",     "dev789",    "dev8271",    "dev827MKE3",  "dev81502",     "dev791",
};
static_assert(std::size(kDevTypeNames) == dev791 + 1);

struct TClassRow
{
    TDevType first;
    TDevType last;
    TPMDevClass devClass;
};

// Ranges of ordinals, in ordinal order.
// clang-format off
constexpr TClassRow kClassOfType[] = {
    {dev64844CM, dev624STM, pmdOU},
    {dev612M1, dev612MK1STM, pmdPults},
    {dev6379, dev839, pmdBS},
    {dev63730Slave, dev63730Slave, pmdOther},
    {dev63730, dev63730, pmdBS},
    {dev671, dev671, pmdMR},
    {dev695T, dev695T, pmdTablo},
    {dev803, dev803, pmd803},
    {devK1ExD2, dev81502, pmdOther},
    {dev791, dev791, pmdMR},
};
// clang-format on

} // namespace

QString DevTypeName(TDevType devType)
{
    const auto i = static_cast<std::size_t>(devType);
    return i < std::size(kDevTypeNames) ? QString::fromLatin1(kDevTypeNames[i]) : QString::number(devType);
}

bool DevClassOfType(TDevType devType, TPMDevClass &devClass)
{
    for (const TClassRow &row : kClassOfType) {
        if (devType >= row.first && devType <= row.last) {
            devClass = row.devClass;
            return true;
        }
    }
    devClass = pmdNone;
    return false;
}

TDevType DevTypeFromFileName(const QString &fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    const TDevType byTag = DevTypeByVersionTag(name);
    return byTag != devNone ? byTag : DevTypeByNamePatterns(name, fileName);
}

bool DevTypeAndClassFromFileName(const QString &fileName, TDevType &devType, TPMDevClass &devClass)
{
    devType = DevTypeFromFileName(fileName);
    return DevClassOfType(devType, devClass);
}
